/*
 * Checks what a CBatch copies from its image source, what it asks the source for later, and what
 * it does without one. Job fields are copied on construction, while RIP blocks are fetched through
 * the shared source. The last tests cover the files tied to a batch: its trigger file, and a job
 * file that goes when the source loses its last owner.
 */
#include "Lumo/jobs/CBatch.h"

#include "Lumo/jobs/CImageSource.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace
{
// A source with a RIP block, as the spool kinds have.
class RipSource : public CImageSource
{
public:
    RipSource(const QString& path, QByteArray rip) : CImageSource(path), m_rip(std::move(rip)) {}
    // Returns the full length in any case and copies when the buffer can hold it all, so a caller
    // can ask with null first and then allocate.
    int GetRipData(void* buffer, int size) override
    {
        if (buffer && size >= m_rip.size())
            std::memcpy(buffer, m_rip.constData(), static_cast<size_t>(m_rip.size()));
        return static_cast<int>(m_rip.size());
    }

private:
    QByteArray m_rip;
};

TEST(Batch, ByNameHasANewJobIdAndNothingElse)
{
    CBatch a("Batch1");
    CBatch b("Batch1");
    EXPECT_EQ(a.name, "Batch1");
    EXPECT_FALSE(a.jobId.IsNull());
    // Equal names do not make equal batches; the job id tells them apart.
    EXPECT_NE(a.jobId, b.jobId);
    EXPECT_EQ(a.state, ItemQueued);
    EXPECT_FALSE(a.current);
    EXPECT_EQ(a.source, nullptr);
    EXPECT_EQ(a.GetRipData(nullptr, 0), 0);
    EXPECT_EQ(a.GetRipData2(nullptr, 0), 0);

    // Made from no source but with a name: the same as a batch made by name.
    const CString given = "Hot: loose";
    CBatch c(nullptr, &given);
    EXPECT_EQ(c.name, given);
    EXPECT_FALSE(c.jobId.IsNull());
    EXPECT_EQ(c.GetRipData(nullptr, 0), 0);
}

TEST(Batch, CopiesTheJobHeaderOfItsSource)
{
    auto source = std::make_shared<CImageSource>("/jobs/@order.zqm");
    // The id and the first three texts have distinct values, so a mix-up between them would show.
    source->jobId = Guid(0x01020304, 5, 6, {7, 8, 9, 10, 11, 12, 13, 14});
    source->jobValue = 42;
    source->jobText1 = "first";
    source->jobText2 = "note";
    source->jobText3 = "second";
    source->jobValue64 = 0x1122334455667788ull;
    source->jobText4 = "Order 17";
    source->jobName = "Order 17";

    CBatch batch(source);
    EXPECT_EQ(batch.source, source);
    EXPECT_EQ(batch.jobId, source->jobId);
    EXPECT_EQ(batch.jobValue, 42);
    EXPECT_EQ(batch.jobText1, "first");
    EXPECT_EQ(batch.jobText2, "note");
    EXPECT_EQ(batch.jobText3, "second");
    EXPECT_EQ(batch.jobValue64, 0x1122334455667788ull);
    EXPECT_EQ(batch.jobText4, "Order 17");
    EXPECT_EQ(batch.name, "Order 17") << "the job name when none is given";

    const CString given = "Hot: Order 17";
    // A given name wins over the job name of the source.
    EXPECT_EQ(CBatch(source, &given).name, given);
}

TEST(Batch, RipBlocksFollowTheLengthProtocol)
{
    auto source = std::make_shared<RipSource>("/jobs/job.spl", QByteArray("RIPDATA"));
    CBatch batch(source);
    // Zeroed, so the check after the call with 6 bytes, one short of the 7 needed, proves that
    // nothing was written.
    char buffer[16] = {};
    EXPECT_EQ(batch.GetRipData(nullptr, 0), 7);
    EXPECT_EQ(batch.GetRipData(buffer, 6), 7) << "too small: the length only";
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(batch.GetRipData(buffer, 16), 7);
    // The block has no terminator, so the length is passed along.
    EXPECT_EQ(std::string(buffer, 7), "RIPDATA");
    char second[8] = {};
    // A buffer of exactly 7 bytes is large enough.
    EXPECT_EQ(batch.GetRipData2(second, 7), 7) << "the second block answers the source's first";
    EXPECT_EQ(std::string(second, 7), "RIPDATA");
}

TEST(Batch, DeleteTriggerFileOnce)
{
    QTemporaryDir dir;
    const QString trigger = dir.filePath("go.txt");
    {
        // The inner scope closes the file before the batch tries to delete it.
        QFile f(trigger);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    CBatch none("plain");
    none.DeleteTriggerFile(); // nothing to delete
    EXPECT_TRUE(QFile::exists(trigger));

    CBatch batch("hot");
    batch.triggerPath = trigger;
    batch.DeleteTriggerFile();
    EXPECT_FALSE(QFile::exists(trigger));
    // The cleared path is what turns the second call below into a no-op, which spares the new
    // file.
    EXPECT_TRUE(batch.triggerPath.isEmpty());
    {
        QFile f(trigger); // a new trigger file of the same name belongs to the next batch
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    batch.DeleteTriggerFile();
    EXPECT_TRUE(QFile::exists(trigger));
}

TEST(Batch, OperatorBatchNamesCountUp)
{
    const CString first = CBatch::NextOperatorBatchName("Batch");
    ASSERT_TRUE(first.startsWith("Batch"));
    // Skips the five letters of "Batch". The number is compared with its successor, not with 1,
    // because the counter outlives a single call and may have been used before.
    const int n = first.mid(5).toInt();
    EXPECT_GE(n, 1);
    EXPECT_EQ(CBatch::NextOperatorBatchName("Batch"), "Batch" + QString::number(n + 1));
}

TEST(Batch, KeepsItsSourceAlive)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("@job.zqm");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto source = std::make_shared<CImageSource>(path);
    // Both marks are set before the batch takes its share, and the file still stays while an owner
    // is left.
    source->SetDeleteAfterPrint();
    source->SetPrinted();
    auto batch = std::make_shared<CBatch>(source);
    source.reset();
    EXPECT_TRUE(QFile::exists(path)) << "the batch still holds the source";
    // Drops the last reference to the source, and with it the file.
    batch.reset();
    EXPECT_FALSE(QFile::exists(path));
}
} // namespace
