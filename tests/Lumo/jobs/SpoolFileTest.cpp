/*
 * Writes spool jobs into a temporary folder and checks what ReadSpoolFile makes of them. A
 * SpoolJobFixture describes the job, WriteFlatJob stores it as the header file order.spl with
 * optional page files beside it, and ReadSpoolFile returns a source and a list of page images.
 * Page data and previews are fetched from disk when a test asks a page for them, so several tests
 * rewrite or delete files after the read. A refused job shows as a null source, with no images
 * where that is checked.
 */
#include "Lumo/jobs/CImageFileScriptSpool2.h"
#include "Lumo/jobs/CImageSourceScriptSpool2.h"
#include "Lumo/jobs/ReadSpoolFile.h"
#include "Ostra/Archive.h"
#include "Ostra/ComError.h"
#include "imaging/Bitmap.h"
#include "support/SpoolJobFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace
{

QByteArray PngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The data of a page's part through OpenPageData, or a null array when there is none.
QByteArray PageData(CImageFileScriptSpool& page, int part, int* length = nullptr)
{
    // Starts at -1 so that a caller asking for the length can tell that OpenPageData wrote none.
    int size = -1;
    std::unique_ptr<Archive> data(page.OpenPageData(&size, part));
    if (length)
        *length = size;
    if (!data)
        return QByteArray();
    QByteArray bytes = ReadArchiveBytes(*data, size);
    // The page takes the archive back here; release() gives up the unique_ptr's claim, so the
    // archive is not deleted a second time on return.
    page.ClosePageData(data.release());
    // Reading zero bytes may yield a null array. It becomes an empty one, because null is kept for
    // "no data at all".
    return bytes.isNull() ? QByteArray("") : bytes;
}

// A cut line told apart from others by its x; the single position 1.5 is enough to show that the
// list of cuts is read.
SpoolJobFixture::Line Line(double x, BYTE joined)
{
    SpoolJobFixture::Line line;
    line.x = x;
    line.positions = {1.5f};
    line.joined = joined;
    return line;
}

class SpoolFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The job's folder lies one level below the temporary root, so a prefix such as
        // "../outside" still names a place inside the temporary directory.
        ASSERT_TRUE(QDir(root.path()).mkdir("jobs"));
        folder = root.filePath("jobs");
        path = folder + "/order.spl";
    }

    // Writes the fixture to path and reads it back. With withPageFiles false only the header is
    // written, and the test makes the page files itself.
    JobFileContents Read(SpoolJobFixture& fixture, bool withPageFiles = true)
    {
        EXPECT_TRUE(fixture.WriteFlatJob(path, withPageFiles));
        return ReadSpoolFile(path);
    }

    // Null when i is outside the list, since value() then gives a null pointer, and also when the
    // image is of another class.
    static std::shared_ptr<CImageFileScriptSpool2> Page(const JobFileContents& contents, int i)
    {
        return std::dynamic_pointer_cast<CImageFileScriptSpool2>(contents.images.value(i));
    }

    QTemporaryDir root;
    QString folder;
    QString path;
};

TEST(SpoolPageFileNames, FollowTheHeaderFileAndThePrefix)
{
    // Index and part count from 0 but are written from 1: index 11 with part 2 gives
    // "job-12^3.spl". Part -1 means the whole page and adds no "^" suffix. The header's folder is
    // kept as written up to its last separator or drive colon, while a backslash in the prefix
    // becomes a slash.
    const struct
    {
        const char* header;
        const char* prefix;
        int index;
        int part;
        const char* expected;
    } cases[] = {
        {"C:\\jobs\\order.spl", "p", 0, -1, "C:\\jobs\\p1.spl"},
        {"C:\\jobs\\order.spl", "p", 1, -1, "C:\\jobs\\p2.spl"},
        {"C:\\jobs\\order.spl", "p", 0, 0, "C:\\jobs\\p1^1.spl"},
        {"/srv/hot/order.spl", "job-", 11, 2, "/srv/hot/job-12^3.spl"},
        {"order.spl", "p", 0, -1, "p1.spl"},
        {"/order.spl", "p", 0, -1, "/p1.spl"},
        {"C:order.spl", "p", 0, -1, "C:p1.spl"},
        {"/srv/hot/order.spl", "", 4, -1, "/srv/hot/5.spl"},
        {"C:\\jobs\\order.spl", "pages\\p", 0, -1, "C:\\jobs\\pages/p1.spl"},
        {"/srv/hot/order.spl", "pages/p", 0, 1, "/srv/hot/pages/p1^2.spl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CImageFileScriptSpool2::PageFileName(CImageFileScriptSpool2::PageFileBase(c.header, c.prefix, c.index), c.part),
                  QString(c.expected))
            << c.header << " " << c.prefix << " " << c.index << " " << c.part;
}

TEST_F(SpoolFileTest, ReadsPagesAndOpensTheirPageFiles)
{
    SpoolJobFixture job;
    job.schema = 0x0200;
    job.ripData = "RIPDATA-0123456789";
    job.pages[0].name = "Front";
    job.pages[0].copies = 4;
    job.pages[0].spool = "page one data";
    // Stored in files of their own, next to the one for the whole page; by the naming rule part 0
    // of this page is "p1^1.spl".
    job.pages[0].parts = {{0, "first part"}, {1, "second part"}};
    SpoolJobFixture::Page back;
    back.name = "Back";
    back.alignment = 7;
    back.spool = "page two";
    job.pages << back;

    const JobFileContents contents = Read(job);
    ASSERT_TRUE(contents.IsJob());
    ASSERT_EQ(contents.images.size(), 2);
    auto source = std::dynamic_pointer_cast<CImageSourceScriptSpool2>(contents.source);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetPath(), path);
    EXPECT_EQ(source->GetSpoolPageBase(), "p");
    EXPECT_EQ(source->jobName, job.jobName);
    EXPECT_EQ(source->jobText3, job.secondText);
    // A null buffer asks for the length only, here 18 bytes.
    EXPECT_EQ(source->GetRipData(nullptr, 0), job.ripData.size());

    const auto front = Page(contents, 0);
    ASSERT_TRUE(front);
    EXPECT_EQ(front->GetKind(), CImageFileScript::KindSpool);
    EXPECT_EQ(front->GetName(), "Front");
    EXPECT_EQ(front->printerName, job.printerName);
    EXPECT_EQ(front->jobNote, job.jobNote);
    EXPECT_EQ(front->copies, 4);
    // The base has neither part suffix nor extension; those are added when a particular part is
    // opened.
    EXPECT_EQ(front->pageFileBase, folder + "/p1");
    EXPECT_EQ(Page(contents, 1)->pageFileBase, folder + "/p2");
    EXPECT_EQ(Page(contents, 1)->alignment, 7);

    // Every page file starts with the RIP data, which is skipped.
    int length = 0;
    EXPECT_EQ(PageData(*front, -1, &length), "page one data");
    // The 13 bytes of "page one data" alone; the 18 bytes of RIP data in front are not counted.
    EXPECT_EQ(length, 13);
    EXPECT_EQ(PageData(*front, 0), "first part");
    EXPECT_EQ(PageData(*front, 1), "second part");
    EXPECT_TRUE(PageData(*front, 2).isNull());
    EXPECT_EQ(PageData(*Page(contents, 1), -1), "page two");
}

TEST_F(SpoolFileTest, GivesNoDataForPageFilesShorterThanTheRipData)
{
    SpoolJobFixture job;
    job.ripData = "0123456789";
    // Without page files, so the loop below decides exactly what p1.spl holds when the page opens
    // it.
    const JobFileContents contents = Read(job, false);
    ASSERT_TRUE(contents.IsJob());
    const auto page = Page(contents, 0);
    const QString file = folder + "/p1.spl";
    const struct
    {
        QByteArray content;
        QByteArray data; // null: none
    } cases[] = {
        {"", {}}, {"012345678", {}}, {"0123456789", ""}, {"0123456789+", "+"},
    };
    for (const auto& c : cases)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        int length = -1;
        const QByteArray data = PageData(*page, -1, &length);
        // Compared separately because QByteArray treats a null and an empty array as equal, so the
        // next check alone would not tell "no data" from "no bytes".
        EXPECT_EQ(data.isNull(), c.data.isNull()) << c.content.constData();
        EXPECT_EQ(data, c.data);
        if (!c.data.isNull())
            EXPECT_EQ(length, c.data.size());
    }
    QFile::remove(file);
    EXPECT_TRUE(PageData(*page, -1).isNull());
}

TEST_F(SpoolFileTest, ReadsCutLinesOfBothRecordMajors)
{
    SpoolJobFixture job;
    job.schema = 0x0200;
    job.pages[0].schema = 0x0100;
    // Both lines ask for joined, yet the page is a major 1 record, so the value cannot come back
    // from the file.
    job.pages[0].cutLines = {Line(1, 1), Line(2, 1)};
    SpoolJobFixture::Page later;
    // The high byte is the major, so 0x0201 is read by the same rules as 0x0200, joined byte
    // included.
    later.schema = 0x0201;
    later.cutLines = {Line(3, 1), Line(4, 0)};
    later.preview = "preview bytes";
    job.pages << later;
    SpoolJobFixture::Page none;
    none.name = "after";
    job.pages << none;

    const JobFileContents contents = Read(job);
    ASSERT_EQ(contents.images.size(), 3);
    const auto one = Page(contents, 0);
    ASSERT_EQ(one->cutLines.size(), 2);
    EXPECT_FALSE(one->cutLines[0].joined); // major 1 carries no joined byte
    // Shows that nothing extra was consumed after the first line; reading a joined byte there
    // would shift this one.
    EXPECT_EQ(one->cutLines[1].x, 2);
    EXPECT_TRUE(one->cutLineFlag);
    const auto two = Page(contents, 1);
    ASSERT_EQ(two->cutLines.size(), 2);
    EXPECT_TRUE(two->cutLines[0].joined);
    EXPECT_FALSE(two->cutLines[1].joined);
    EXPECT_EQ(two->cutLines[1].x, 4);
    EXPECT_EQ(two->cutLines[1].cuts.positions, (QList<float>{1.5f}));
    EXPECT_EQ(Page(contents, 2)->GetName(), "after");
    EXPECT_TRUE(Page(contents, 2)->cutLines.isEmpty());
}

TEST_F(SpoolFileTest, FollowsThePageTableInItsOrder)
{
    SpoolJobFixture job;
    // The records lie in the file in reverse, so the expected names come out right only if the
    // page table is followed instead of the storage order.
    job.recordsReversed = true;
    for (const char* name : {"second", "third"})
    {
        SpoolJobFixture::Page page;
        page.name = name;
        job.pages << page;
    }
    const JobFileContents contents = Read(job);
    ASSERT_EQ(contents.images.size(), 3);
    EXPECT_EQ(contents.images[0]->GetName(), "Page 1");
    EXPECT_EQ(contents.images[1]->GetName(), "second");
    EXPECT_EQ(contents.images[2]->GetName(), "third");
    // The page file number follows the place in the table: index 2 gives p3, wherever the record
    // is stored.
    EXPECT_EQ(Page(contents, 2)->pageFileBase, folder + "/p3");
}

TEST_F(SpoolFileTest, LoadsThePreviewFromTheHeaderFile)
{
    SpoolJobFixture job;
    job.pages[0].preview = PngBytes(40, 25);
    SpoolJobFixture::Page second;
    second.preview = PngBytes(8, 9);
    job.pages << second;
    SpoolJobFixture::Page damaged;
    // The stated length is right, so the job is accepted; the content is first looked at when the
    // preview is loaded.
    damaged.preview = "garbage";
    job.pages << damaged;
    const JobFileContents contents = Read(job);
    ASSERT_EQ(contents.images.size(), 3);

    std::unique_ptr<Bitmap> preview = contents.images[0]->LoadPreviewBitmap();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Size(), QSize(40, 25));
    preview = contents.images[1]->LoadPreviewBitmap();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Size(), QSize(8, 9));
    EXPECT_THROW(contents.images[2]->LoadPreviewBitmap(), ComError);
    // Load turns the same damage into a false result, where LoadPreviewBitmap throws.
    EXPECT_FALSE(contents.images[2]->Load(nullptr));

    // The header file gone or replaced by a shorter one: no preview, nothing read past its end.
    const auto page = Page(contents, 1);
    QFile file(path);
    // ReadWrite keeps the content; opening with WriteOnly alone would empty the file before
    // resize() could shorten it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Cuts the file 10 bytes into the second page's PNG, so the preview's start is still inside
    // the file but its end is not.
    ASSERT_TRUE(file.resize(page->previewPosition + 10));
    file.close();
    EXPECT_FALSE(page->LoadPreviewBitmap());
    QFile::remove(path);
    EXPECT_FALSE(contents.images[0]->LoadPreviewBitmap());
}

TEST_F(SpoolFileTest, RefusesPrefixesThatReachOutsideTheFolder)
{
    // Page files that a hostile prefix would name, outside and below the job's folder.
    QDir(root.path()).mkdir("jobs/sub");
    // These files exist, so a refusal below cannot be put down to a missing file. With index 0,
    // "../outside" would name outside1.spl.
    for (const QString& name : {root.filePath("outside1.spl"), folder + "/sub/p1.spl"})
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIP-SETUPsecret");
    }
    // A ".." step is refused wherever it leads: "sub\..\p" would end in the job's own folder and
    // is still turned down. Drive letters, leading separators of both kinds and a bare colon are
    // refused too.
    for (const char* prefix : {"../outside", "..", "sub/../../outside", "sub\\..\\p", "C:p", "/tmp/p", "\\p", ":"})
    {
        SpoolJobFixture job;
        job.pagePrefix = prefix;
        EXPECT_TRUE(job.WriteFlatJob(path, false));
        const JobFileContents contents = ReadSpoolFile(path);
        EXPECT_FALSE(contents.source) << prefix;
        EXPECT_TRUE(contents.images.isEmpty()) << prefix;
    }
}

TEST_F(SpoolFileTest, PageFilesMayLieInAFolderBelowTheHeader)
{
    // Both separators are accepted below the folder. In "a..b" the dots are part of a name and not
    // a step upwards, so a plain search for ".." would refuse too much.
    for (const char* prefix : {"sub/p", "sub\\p", "a..b", "pages/of/job-"})
    {
        SCOPED_TRACE(prefix);
        SpoolJobFixture job;
        job.pagePrefix = prefix;
        job.pages[0].spool = "page data";
        const JobFileContents contents = Read(job);
        ASSERT_TRUE(contents.IsJob());
        EXPECT_EQ(PageData(*Page(contents, 0), -1), QByteArray("page data"));
    }
}

TEST_F(SpoolFileTest, RefusesJobsThatCannotBeTrusted)
{
    // Each case spoils one thing in an otherwise valid job. The stated counts and lengths replace
    // the written numbers without changing the data, and those near 0x7FFFFFFF would overflow a
    // signed 32-bit sum of position and length.
    const struct
    {
        const char* what;
        std::function<void(SpoolJobFixture&)> change;
    } cases[] = {
        {"major 3", [](SpoolJobFixture& j) { j.schema = 0x0300; }},
        {"print kind", [](SpoolJobFixture& j) { j.kind = "<print>"; }},
        {"other magic", [](SpoolJobFixture& j) { j.magic = "@bqz@"; }},
        {"check word off by one", [](SpoolJobFixture& j) { j.checkWordOffset = 1; }},
        {"page record of major 3", [](SpoolJobFixture& j) { j.pages[0].schema = 0x0300; }},
        {"negative page count", [](SpoolJobFixture& j) { j.statedPageCount = -5; }},
        {"page count beyond the file", [](SpoolJobFixture& j) { j.statedPageCount = 0x40000000; }},
        {"RIP data longer than the file", [](SpoolJobFixture& j) { j.statedRipLength = 0x7FFFFF00; }},
        {"offset before the start", [](SpoolJobFixture& j) { j.offsetOverrides = {{0, -4}}; }},
        {"offset beyond the end", [](SpoolJobFixture& j) { j.offsetOverrides = {{0, 0x7FFFFFF0}}; }},
        {"preview longer than the file", [](SpoolJobFixture& j) { j.pages[0].statedPreviewLength = 0x7FFFFFFF; }},
        {"negative preview length", [](SpoolJobFixture& j) { j.pages[0].statedPreviewLength = -20; }},
        {"negative cut-line count", [](SpoolJobFixture& j) { j.pages[0].statedCutLineCount = -1; }},
        {"cut-line count beyond the file", [](SpoolJobFixture& j) { j.pages[0].statedCutLineCount = 0x01000000; }},
    };
    for (const auto& c : cases)
    {
        SpoolJobFixture job;
        c.change(job);
        const JobFileContents contents = Read(job);
        // Both are checked because a refusal must not leave a half-read job behind.
        EXPECT_FALSE(contents.source) << c.what;
        EXPECT_TRUE(contents.images.isEmpty()) << c.what;
    }

    EXPECT_FALSE(ReadSpoolFile(folder + "/absent.spl").source);
    EXPECT_FALSE(ReadSpoolFile(folder).source); // a folder is no file
    EXPECT_FALSE(ReadSpoolFile(QString()).source);
}

TEST_F(SpoolFileTest, RefusesHeaderFilesCutAnywhere)
{
    SpoolJobFixture job;
    job.schema = 0x0200;
    job.pages[0].schema = 0x0200;
    job.pages[0].preview = "pv";
    job.pages[0].cutLines = {Line(1, 1)};
    // The whole header has to be accepted first; otherwise the refusals below would prove nothing
    // about the cuts.
    ASSERT_TRUE(Read(job).IsJob());
    const QByteArray header = job.FlatHeaderBytes();
    // Runs from 0 to one byte short of the whole header, so cuts also fall inside the preview and
    // the cut line.
    for (int length = 0; length < header.size(); ++length)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(header.left(length));
        f.close();
        EXPECT_FALSE(ReadSpoolFile(path).source) << length;
    }
}

} // namespace
