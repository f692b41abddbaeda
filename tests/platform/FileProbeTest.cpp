/*
 * Exercises the check that a file can be opened while nobody else writes to it, using real files
 * in a temporary folder. The tests give a file a chosen modification time, look at it through a
 * probe and count the looks until it is accepted. With Leases::Take a settled file without a
 * writer is free at the first look; with Leases::None a second look must find it unchanged.
 * Refusals leave their reason in GetLastError. The last test swaps the process-wide probe for a
 * fake and back.
 */
#include "platform/FileProbe.h"
#include "platform/LeaseFileProbe.h"
#include "platform/ProbedFile.h"
#include "platform/Win32Error.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

class FileProbeTest : public ::testing::Test
{
protected:
    // A file last written an hour ago, so that its first look counts as settled.
    QString settledFile(const QString& name, const QByteArray& data)
    {
        const QString p = dir.path() + QLatin1Char('/') + name;
        QFile f(p);
        // EXPECT, not ASSERT: a failing ASSERT returns without a value, which a function returning
        // a path cannot do.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.flush(); // else the close would write, and stamp the file now
        EXPECT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        return p;
    }

    QTemporaryDir dir;
};

constexpr LeaseFileProbe::Leases kBothWays[] = {LeaseFileProbe::Leases::Take, LeaseFileProbe::Leases::None};

// Looks at p until the probe answers, at most a few times; the looks it took (0 when never free).
int LooksUntilFree(LeaseFileProbe& probe, const QString& p)
{
    // There is no wait between looks, so a count of 2 comes from comparing looks and not from time
    // passing.
    for (int look = 1; look <= 3; ++look)
        if (probe.CanOpenWithNoWriter(p))
            return look;
    return 0;
}

TEST_F(FileProbeTest, FileHeldUnderFlockIsBusy)
{
    for (const auto leases : kBothWays) {
        SCOPED_TRACE(int(leases));
        LeaseFileProbe probe(2000, leases);
        const QString p = settledFile("held.jpg", "data");
        // flock locks belong to the open file description, so this one stands against another open
        // even within the same process.
        const int writer = ::open(QFile::encodeName(p).constData(), O_RDWR);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::flock(writer, LOCK_EX), 0);

        EXPECT_FALSE(probe.CanOpenWithNoWriter(p));
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        // Looking again does not free a held file, even in the mode where an earlier look counts.
        EXPECT_FALSE(probe.CanOpenWithNoWriter(p));

        ::flock(writer, LOCK_UN);
        ::close(writer);
        // Refused looks do not count towards acceptance: without leases two more are needed after
        // the writer has gone.
        EXPECT_EQ(LooksUntilFree(probe, p), leases == LeaseFileProbe::Leases::Take ? 1 : 2);
    }
}

TEST_F(FileProbeTest, WriterWithoutALockKeepsTheFileBusyPastTheSettleTime)
{
    // A copy that stalls: its writer holds the file open, takes no lock and writes nothing more.
    LeaseFileProbe probe;
    const QString p = settledFile("stalled.jpg", "the first half");
    // Opening without O_TRUNC changes neither contents nor time, so the file still looks an hour
    // old and only the open writer can make it busy.
    const int writer = ::open(QFile::encodeName(p).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(writer, 0);
    // Three looks, because judging by unchanged size and time alone would let the file through at
    // the second.
    for (int look = 0; look < 3; ++look) {
        EXPECT_FALSE(probe.CanOpenWithNoWriter(p));
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
    ::close(writer);
    EXPECT_TRUE(probe.CanOpenWithNoWriter(p));
}

TEST_F(FileProbeTest, FileThatKeepsChangingIsBusyUntilItStops)
{
    for (const auto leases : kBothWays) {
        SCOPED_TRACE(int(leases));
        // A settle time of 0 takes the file's age out of the decision.
        LeaseFileProbe probe(0, leases);
        const QString p = settledFile("growing.jpg", "first");
        EXPECT_EQ(LooksUntilFree(probe, p), leases == LeaseFileProbe::Leases::Take ? 1 : 2);
        {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("more"); // a writer that takes no lock, as a copy arriving would
        }
        // With a lease the writer has gone, so the file is whole; without one, only a look that
        // sees no change tells.
        EXPECT_EQ(LooksUntilFree(probe, p), leases == LeaseFileProbe::Leases::Take ? 1 : 2);
    }
}

TEST_F(FileProbeTest, NewFileMustSettleBeforeItCounts)
{
    for (const auto leases : kBothWays) {
        SCOPED_TRACE(int(leases));
        LeaseFileProbe probe(60 * 1000, leases);
        const QString p = dir.path() + "/new.jpg";
        {
            QFile f(p);
            // WriteOnly truncates and stamps the file anew, so the second pass does not inherit
            // the old time set by the first.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("just written");
        }
        EXPECT_EQ(LooksUntilFree(probe, p), 0) << "written less than the settle time ago";
        {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // 120 s back against a settle time of 60 s.
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-120), QFileDevice::FileModificationTime));
        }
        EXPECT_EQ(LooksUntilFree(probe, p), leases == LeaseFileProbe::Leases::Take ? 1 : 2);
    }
}

TEST_F(FileProbeTest, FileFromTheFutureCountsOnceItStaysTheSame)
{
    LeaseFileProbe probe;
    const QString p = settledFile("camera.jpg", "clock ahead");
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600), QFileDevice::FileModificationTime));
    }
    // A time 3600 s ahead gives no usable age. The first look is refused, and the second accepts
    // the file because it stayed the same.
    EXPECT_EQ(LooksUntilFree(probe, p), 2);
}

TEST_F(FileProbeTest, TheOpenFileReadsItsHeadAndBeyondFromOneDescriptor)
{
    QByteArray data(3 * ProbedFile::kHeadSize + 17, '\0');
    // The i / 251 term keeps the pattern from repeating every 256 bytes: index 0 gives 0, index
    // 256 gives 1793, which is 1 as a byte. A read from a wrong offset therefore shows.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 251);
    const QString p = settledFile("big.bin", data);
    LeaseFileProbe probe;
    const std::unique_ptr<ProbedFile> file = probe.OpenWithNoWriter(p);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), data.size());
    EXPECT_EQ(file->Head(), data.left(ProbedFile::kHeadSize));
    // Inside the head, five bytes either side of its end, beyond it, and 20 bytes asked where 7
    // remain; read and mid both stop at the end.
    const struct
    {
        qint64 at;
        qint64 length;
    } reads[] = {{0, 16}, {ProbedFile::kHeadSize - 5, 10}, {ProbedFile::kHeadSize + 100, 300}, {data.size() - 7, 20}};
    for (const auto& r : reads) {
        ASSERT_TRUE(file->seek(r.at));
        EXPECT_EQ(file->read(r.length), data.mid(int(r.at), int(r.length))) << r.at;
    }
    const std::unique_ptr<ProbedFile> small = ProbedFile::Open(settledFile("small.bin", "tiny"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->Head(), QByteArray("tiny"));
    // Fetching the head must leave the read position at the start, or this would come back empty.
    EXPECT_EQ(small->readAll(), QByteArray("tiny"));
    EXPECT_EQ(ProbedFile::Open(dir.path() + "/missing"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileProbeTest, MissingFilesAndFolders)
{
    LeaseFileProbe probe;
    EXPECT_FALSE(probe.CanOpenWithNoWriter(dir.path() + "/missing"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(probe.CanOpenWithNoWriter(dir.path()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(FileProbeInstall, TestsCanReplaceTheProbe)
{
    struct Fake : FileProbe
    {
        bool CanOpenWithNoWriter(const QString& path) override { return path == "free"; }
    } fake;
    FileProbe& real = FileProbe::Current();
    {
        // The fake is declared before this object and so outlives its installation.
        FileProbe::Scoped scoped(&fake);
        EXPECT_EQ(&FileProbe::Current(), &fake);
        EXPECT_TRUE(FileProbe::Current().CanOpenWithNoWriter("free"));
        EXPECT_FALSE(FileProbe::Current().CanOpenWithNoWriter("busy"));
    }
    EXPECT_EQ(&FileProbe::Current(), &real);
}

} // namespace
