/*
 * Checks how a job file is recognised, from the check word up to the choice between readers.
 * JobFileFixture writes files that are sound or damaged in one place, and OpenJobFile passes the
 * path to the reader installed for each kind until one returns a source with images. The readers
 * are process-wide, so the tests replace them through ScopedReader, which puts the previous ones
 * back. A cut-down print reader and a few that only note their call stand in for the real ones and
 * pass results to the tests through globals.
 */
#include "Lumo/jobs/CompoundJobFile.h"
#include "Lumo/jobs/JobFileOpening.h"
#include "Lumo/jobs/JobHeader.h"
#include "Lumo/jobs/OpenJobFile.h"
#include "Ostra/Archive.h"
#include "Ostra/ArchiveMemory.h"
#include "platform/CompoundFileWriter.h"
#include "platform/Storage.h"
#include "support/JobFileFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace
{

// Stand-ins for a source and its images. These tests only look at whether a file is taken, never
// inside what is returned, so the pointers own nothing and are never followed.
JobFileContents Taken(int images)
{
    static int anchor;
    JobFileContents contents;
    // The aliasing constructor with an empty owner gives a pointer that is not null but has no
    // reference count and no deleter. A check for a source succeeds, and nothing is freed when the
    // contents go.
    contents.source = std::shared_ptr<CImageSource>(std::shared_ptr<void>(), reinterpret_cast<CImageSource*>(&anchor));
    for (int i = 0; i < images; ++i)
        contents.images.append(nullptr);
    return contents;
}

// The installed reader can only return JobFileContents, so it leaves the header it read here for
// the test to look at.
JobHeader g_lastHeader;

// A "<print>" reader of majors 2 to 4 cut down to what all readers share: the opening, the header
// block, the image count, the check word. Each image stands for one record it does not read.
JobFileContents ReadSharedPartsOfPrintJob(const CString& path)
{
    try
    {
        CompoundJobFile job;
        if (!job.Open(path, kJobKindPrint))
            return {};
        const int major = SchemaMajor(job.Schema());
        if (major < 2 || major > 4)
            return {};
        JobHeader header;
        // The order is fixed by the stream: Open has consumed the opening, the header block comes
        // next and the image count follows it.
        header.Read(job.Header());
        LONG count = 0;
        job.Header().ReadInt32(count);
        // A count of 0 passes here and gives a source without images, which OpenJobFile then does
        // not accept as a job. The upper bound keeps a damaged count from filling the list.
        if (!header.IsValid() || count < 0 || count > 64)
            return {};
        g_lastHeader = header;
        return Taken(count);
    }
    catch (const Archive::Exception&)
    {
        return {};
    }
}

// Installs a reader for the length of a test and puts the previous one back.
class ScopedReader
{
public:
    // SetJobFileReader installs the new reader and returns the old one, so a single call both
    // replaces and remembers. Objects for the same kind may be nested, as they are undone in
    // reverse order.
    ScopedReader(JobFileKind kind, JobFileReader reader) : m_kind(kind), m_previous(SetJobFileReader(kind, reader)) {}
    ~ScopedReader() { SetJobFileReader(m_kind, m_previous); }

private:
    JobFileKind m_kind;
    JobFileReader m_previous;
};

// Gives the bytes a fixture puts after the header block, where the print reader expects its image
// count.
QByteArray ImageCount(LONG count)
{
    return JobFileFixture::Bytes([count](Archive& ar) { ar.WriteInt32(count); });
}

TEST(HeaderCheckValue, SumsTheIdWordsAndFoldsInTheKey)
{
    const Guid zero;
    const Guid ones(0xFFFFFFFFu, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    // Split into 16-bit words, with the last eight bytes taken as little-endian pairs, this id
    // holds the numbers 1 to 8 once each, so a word left out or read in the wrong byte order
    // changes the sum of 36.
    const Guid mixed(0x00020001u, 0x0003, 0x0004, {5, 0, 6, 0, 7, 0, 8, 0});
    // The expected value is the sum of the id's eight words, combined by exclusive or with both
    // halves of the key and cut to 16 bits. A zero id with key 0x00010002 gives 1 ^ 2 = 3, and
    // eight words of 0xFFFF add up to 0x7FFF8, of which 0xFFF8 stays.
    const struct
    {
        Guid id;
        LONG key;
        WORD expected;
    } cases[] = {
        {zero, 0, 0},
        {zero, 65537, 0},           // 1 ^ 65537 leaves nothing in the low half
        {zero, 0x00010002, 3},
        {zero, -1, 0},              // 0xFFFF ^ 0xFFFFFFFF
        {ones, 0, 0xFFF8},          // 8 x 0xFFFF carries out of 16 bits; the low half stays
        {mixed, 0, 36},             // 1 + 2 + ... + 8
        {mixed, 0x00400000, 36 ^ 0x40},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(HeaderCheckValue(c.id, c.key), c.expected) << c.id.ToString().toStdString() << " " << c.key;
        // The fixture has its own calculation. It is held to the same table, because the files it
        // writes are only sound if their check word is right.
        EXPECT_EQ(JobFileFixture::CheckValue(c.id, c.key), c.expected) << "fixture";
    }
}

// Writes a fixture to a file and asks OpenJobFile whether it is a job. SetUp prepares a sound job
// with two images, which each test copies and damages as it needs.
class JobFileRecognition : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("job.zqm");
        job.afterHeaderBlock = ImageCount(2);
    }

    bool IsTaken(const JobFileFixture& fixture)
    {
        EXPECT_EQ(fixture.WriteCompound(path), S_OK);
        return OpenJobFile(path).IsJob();
    }

    QTemporaryDir dir;
    QString path;
    JobFileFixture job;
    ScopedReader reader{JobFileKind::PrintJob, ReadSharedPartsOfPrintJob};
    // The two spool kinds get no reader, so a file can only be taken by the print reader above.
    // The members restore all three when the test ends.
    ScopedReader noFlat{JobFileKind::SpoolFile, nullptr};
    ScopedReader noSpool{JobFileKind::SpoolJob, nullptr};
};

TEST_F(JobFileRecognition, TakesASoundJobAndReadsItsHeader)
{
    // Cleared so that a header left by an earlier test cannot satisfy the checks below.
    g_lastHeader = JobHeader();
    ASSERT_EQ(job.WriteCompound(path), S_OK);
    const JobFileContents contents = OpenJobFile(path);
    ASSERT_TRUE(contents.IsJob());
    EXPECT_EQ(contents.images.size(), 2);
    EXPECT_EQ(g_lastHeader.jobId, job.jobId);
    EXPECT_EQ(g_lastHeader.jobValue, job.jobKey);
    // The numbers of the texts do not follow the fixture's order: secondText arrives in jobText3
    // and jobNote in jobText2.
    EXPECT_EQ(g_lastHeader.jobText1, job.firstText);
    EXPECT_EQ(g_lastHeader.jobText3, job.secondText);
    EXPECT_EQ(g_lastHeader.jobValue64, job.jobValue);
    EXPECT_EQ(g_lastHeader.jobText2, job.jobNote);
    EXPECT_EQ(g_lastHeader.jobText4, job.jobName);
}

TEST_F(JobFileRecognition, TakesOrRefusesByOpeningCheckWordAndContainer)
{
    // Each case changes one thing in a sound job. The major is the high byte of the schema, so
    // 0x02FF is still major 2, while 0x0002 is major 0 with minor 2. The last two cases fail in
    // different places: a count of 0 gives a source without images, and a missing count makes the
    // reader run into the end of the stream.
    const struct
    {
        const char* what;
        std::function<void(JobFileFixture&)> change;
        bool taken;
    } cases[] = {
        {"sound", [](JobFileFixture&) {}, true},
        {"other minor", [](JobFileFixture& f) { f.schema = 0x02FF; }, true},
        {"major 4", [](JobFileFixture& f) { f.schema = 0x0400; }, true},
        {"header stream named in other case", [](JobFileFixture& f) { f.headerStream = "@HEADER"; }, true},
        {"text in 16-bit form", [](JobFileFixture& f) { f.jobName = QString::fromUtf8("Bestellung \u20AC"); }, true},
        {"magic with other letters", [](JobFileFixture& f) { f.magic = "@bqy@"; }, false},
        {"magic with other fifth byte", [](JobFileFixture& f) { f.magic = "@bqx#"; }, false},
        {"magic cut short", [](JobFileFixture& f) { f.magic = "@bq"; }, false},
        {"kind in capitals", [](JobFileFixture& f) { f.kind = "<PRINT>"; }, false},
        {"other kind", [](JobFileFixture& f) { f.kind = "<spool>"; }, false},
        {"major 5", [](JobFileFixture& f) { f.schema = 0x0500; }, false},
        {"major 0", [](JobFileFixture& f) { f.schema = 0x0002; }, false},
        {"check word one above", [](JobFileFixture& f) { f.checkWordOffset = 1; }, false},
        {"check word one below", [](JobFileFixture& f) { f.checkWordOffset = -1; }, false},
        {"no header stream", [](JobFileFixture& f) { f.headerStream.clear(); }, false},
        {"header is a storage", [](JobFileFixture& f) { f.headerStream.clear(); f.storages << "@Header"; }, false},
        {"no images", [](JobFileFixture& f) { f.afterHeaderBlock = ImageCount(0); }, false},
        {"no image count", [](JobFileFixture& f) { f.afterHeaderBlock.clear(); }, false},
    };
    for (const auto& c : cases)
    {
        // A fresh copy for every case keeps one change from carrying over into the next.
        JobFileFixture fixture = job;
        c.change(fixture);
        EXPECT_EQ(IsTaken(fixture), c.taken) << c.what;
    }
}

TEST_F(JobFileRecognition, RefusesHeadersCutAnywhere)
{
    const QByteArray header = job.HeaderBytes();
    // The container and its "@Images" storage are sound each time, so the refusal can only come
    // from the cut header. The full length is left out because that file would be taken.
    for (int length = 0; length < header.size(); ++length)
    {
        CompoundFileWriter writer;
        ASSERT_EQ(writer.Create(path), S_OK);
        ASSERT_EQ(writer.WriteStream("@Header", header.left(length)), S_OK);
        ASSERT_EQ(writer.CreateStorage("@Images"), S_OK);
        ASSERT_EQ(writer.Close(), S_OK);
        EXPECT_FALSE(OpenJobFile(path).IsJob()) << length;
    }
}

TEST_F(JobFileRecognition, RefusesFilesThatAreNoCompoundJobs)
{
    EXPECT_FALSE(OpenJobFile(dir.filePath("absent.zqm")).IsJob());
    EXPECT_FALSE(OpenJobFile(QString()).IsJob());
    ASSERT_TRUE(job.WriteFlat(path)); // the right bytes, but not inside a compound file
    EXPECT_FALSE(OpenJobFile(path).IsJob());
}

TEST(CompoundJobFileTest, LeavesTheHeaderAfterTheOpeningAndGivesTheRoot)
{
    QTemporaryDir dir;
    JobFileFixture job;
    job.afterHeaderBlock = ImageCount(3);
    ASSERT_EQ(job.WriteCompound(dir.filePath("job.zqm")), S_OK);
    CompoundJobFile file;
    ASSERT_TRUE(file.Open(dir.filePath("job.zqm"), kJobKindPrint));
    EXPECT_EQ(file.Schema(), 0x0200);
    EXPECT_TRUE(file.Root()->HasStorage("@Images"));
    JobHeader header;
    header.Read(file.Header());
    EXPECT_TRUE(header.IsValid());
    LONG count = 0;
    file.Header().ReadInt32(count);
    EXPECT_EQ(count, 3);
    // The count was the last thing in the stream. Running into the end here shows that the opening
    // and the header block consumed exactly their own bytes.
    EXPECT_THROW(file.Header().ReadInt32(count), Archive::EndOfFile);
    // The same object can be opened again, and a sound file is still refused when it is asked for
    // as another kind.
    EXPECT_FALSE(file.Open(dir.filePath("job.zqm"), kJobKindSpool));
}

TEST(JobFileOpeningTest, ReadsTheOpeningOfAFlatFile)
{
    JobFileFixture spool;
    spool.kind = "<spool>";
    spool.schema = 0x0201;
    QByteArray bytes = spool.HeaderBytes();
    ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
    WORD schema = 0;
    ASSERT_TRUE(ReadJobFileOpening(ar, kJobKindSpool, schema));
    EXPECT_EQ(schema, 0x0201);
    EXPECT_EQ(SchemaMajor(schema), 2);
    JobHeader header;
    header.Read(ar);
    EXPECT_TRUE(header.IsValid());
    EXPECT_EQ(header.jobText4, spool.jobName);

    // A header that ends inside the block leaves what was there untouched.
    QByteArray cut = bytes.left(bytes.size() - 1);
    // One byte is missing at the very end, so the opening still reads and only the header block
    // runs short.
    ArchiveMemory shortAr(cut.data(), static_cast<unsigned>(cut.size()));
    ASSERT_TRUE(ReadJobFileOpening(shortAr, kJobKindSpool, schema));
    JobHeader partial;
    partial.jobText4 = "kept";
    EXPECT_THROW(partial.Read(shortAr), Archive::EndOfFile);
    EXPECT_EQ(partial.jobText4, "kept");
}

// Readers that note the order they were asked in.
std::vector<int> g_asked;
// The answers are globals because the installed readers are plain functions that receive nothing
// but the path.
JobFileContents PrintAnswer, FlatAnswer, SpoolAnswer;
JobFileContents AskPrint(const CString&) { g_asked.push_back(0); return PrintAnswer; }
JobFileContents AskFlat(const CString&) { g_asked.push_back(1); return FlatAnswer; }
JobFileContents AskSpool(const CString&) { g_asked.push_back(2); return SpoolAnswer; }
JobFileContents Raise(const CString&) { g_asked.push_back(-1); throw Archive::EndOfFile(); }

TEST(OpenJobFileTest, TriesPrintThenFlatSpoolThenCompoundSpool)
{
    ScopedReader print(JobFileKind::PrintJob, AskPrint);
    ScopedReader flat(JobFileKind::SpoolFile, AskFlat);
    ScopedReader spool(JobFileKind::SpoolJob, AskSpool);
    // Each case lists what the three readers answer and which of them must have been asked. Asking
    // stops at the first answer that has images, so with Taken(1) in front the other two are never
    // called.
    const struct
    {
        JobFileContents print, flat, spool;
        std::vector<int> asked;
        int images; // of the result; 0 for the empty result
    } cases[] = {
        {Taken(1), Taken(2), Taken(3), {0}, 1},
        {{}, Taken(2), Taken(3), {0, 1}, 2},
        {{}, {}, Taken(3), {0, 1, 2}, 3},
        {Taken(0), {}, Taken(3), {0, 1, 2}, 3}, // a source without images is no job
        {{}, {}, {}, {0, 1, 2}, 0},
    };
    for (const auto& c : cases)
    {
        PrintAnswer = c.print;
        FlatAnswer = c.flat;
        SpoolAnswer = c.spool;
        g_asked.clear();
        const JobFileContents result = OpenJobFile("/jobs/order.zqm");
        EXPECT_EQ(g_asked, c.asked);
        EXPECT_EQ(result.images.size(), c.images);
        // An empty result has no source either, so callers cannot mistake it for a job that merely
        // lacks pages.
        EXPECT_EQ(result.source != nullptr, c.images > 0);
    }

    // A reader that raises counts as "not this kind"; the next one is still asked.
    SpoolAnswer = Taken(1);
    // This replaces AskPrint only until the end of the test; on the way out AskPrint is put back
    // first and the original reader after it.
    ScopedReader raising(JobFileKind::PrintJob, Raise);
    ScopedReader none(JobFileKind::SpoolFile, nullptr);
    g_asked.clear();
    EXPECT_TRUE(OpenJobFile("/jobs/order.zqm").IsJob());
    // The -1 comes from the raising reader. There is no 1, because a kind without a reader is
    // passed over.
    EXPECT_EQ(g_asked, (std::vector<int>{-1, 2}));
}

} // namespace
