/*
 * Checks ReadSpoolJob on jobs stored as one compound file, job.zqm, written by SpoolJobFixture.
 * The "@Header" stream yields the source and the list of pages, while printer data and previews
 * sit in streams that a page opens on request. The tests cover the fields read, the RIP data
 * calls, part and preview streams, and headers that must be refused. Refusal shows as a null
 * source.
 */
#include "Lumo/jobs/CImageFileScriptSpool1.h"
#include "Lumo/jobs/CImageSourceScriptSpool.h"
#include "Lumo/jobs/ReadSpoolJob.h"
#include "Ostra/Archive.h"
#include "imaging/Bitmap.h"
#include "imaging/JobImagesWriter.h"
#include "platform/CompoundFileWriter.h"
#include "support/SpoolJobFixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace
{

// A preview in the bitmap stream form that clients store in "Preview".
QByteArray PreviewBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns one.
    EXPECT_EQ(JobImagesWriter::PictureStreamBytes(image, bytes), S_OK);
    return bytes;
}

// The numeric fields hold different values, so a reader that swaps two of them, say width and
// height, fails the comparison.
SpoolJobFixture::Line CutLineWith(double x, QList<float> positions)
{
    SpoolJobFixture::Line line;
    line.units = 4;
    line.x = x;
    line.y = 50;
    line.width = 100;
    line.height = 150;
    line.rotation = 0.25;
    line.direction = 2;
    line.positions = positions;
    return line;
}

class SpoolJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("job.zqm");
    }

    JobFileContents Read(SpoolJobFixture& fixture)
    {
        EXPECT_EQ(fixture.WriteCompoundJob(path), S_OK);
        return ReadSpoolJob(path);
    }

    // Null for an index outside the list or an image of another class, which the tests check
    // before using the page.
    static std::shared_ptr<CImageFileScriptSpool1> Page(const JobFileContents& contents, int i)
    {
        return std::dynamic_pointer_cast<CImageFileScriptSpool1>(contents.images.value(i));
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(SpoolJobTest, ReadsPagesWithAndWithoutCutLines)
{
    SpoolJobFixture job;
    // The first page has no cut lines, so no flag byte: the next record must follow at once.
    job.pages[0].name = "Sheet A";
    job.pages[0].copies = 2;
    job.pages[0].alignment = 5;
    SpoolJobFixture::Page cut;
    cut.name = "Sheet B";
    cut.width = 8.5;
    cut.height = 11;
    // The second line has no positions, which covers an empty list as the last item of a record
    // that is followed by another.
    cut.cutLines = {CutLineWith(25, {10.f, 20.5f}), CutLineWith(75, {})};
    job.pages << cut;
    SpoolJobFixture::Page unflagged = cut;
    unflagged.name = "Sheet C";
    // The flag is 0 although a line follows, to show that the flag does not decide whether lines
    // are read.
    unflagged.cutLineFlag = 0;
    unflagged.cutLines = {CutLineWith(1, {3.f})};
    job.pages << unflagged;

    const JobFileContents contents = Read(job);
    ASSERT_TRUE(contents.IsJob());
    ASSERT_EQ(contents.images.size(), 3);
    EXPECT_EQ(contents.source->jobName, job.jobName);
    EXPECT_EQ(contents.source->jobId, job.jobId);
    EXPECT_EQ(contents.source->jobText1, job.firstText);
    EXPECT_EQ(contents.source->jobValue64, job.jobValue);

    const auto a = Page(contents, 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetKind(), CImageFileScript::KindSpool);
    EXPECT_EQ(a->GetName(), "Sheet A");
    // Item keys count from 0, unlike the page files of flat jobs, whose numbers start at 1.
    EXPECT_EQ(a->itemKey, "Page0");
    EXPECT_EQ(a->printerName, job.printerName);
    EXPECT_EQ(a->jobName, job.jobName);
    EXPECT_EQ(a->jobNote, job.jobNote);
    EXPECT_EQ(a->copies, 2);
    EXPECT_EQ(a->alignment, 5);
    EXPECT_FLOAT_EQ(a->width, 6);
    EXPECT_FALSE(a->cutLineFlag);
    EXPECT_TRUE(a->cutLines.isEmpty());
    EXPECT_TRUE(a->indexText.isEmpty());
    EXPECT_FALSE(a->OpenForRender(-1)); // spool pages are sent, never rendered

    const auto b = Page(contents, 1);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->itemKey, "Page1");
    EXPECT_FLOAT_EQ(b->height, 11);
    EXPECT_TRUE(b->cutLineFlag);
    ASSERT_EQ(b->cutLines.size(), 2);
    const CutLine& line = b->cutLines[0];
    EXPECT_EQ(line.units, 4);
    EXPECT_EQ(line.x, 25);
    EXPECT_EQ(line.y, 50);
    EXPECT_EQ(line.width, 100);
    EXPECT_EQ(line.height, 150);
    EXPECT_EQ(line.rotation, 0.25);
    EXPECT_EQ(line.cuts.direction, 2);
    EXPECT_EQ(line.cuts.positions, (QList<float>{10.f, 20.5f}));
    EXPECT_FALSE(line.joined); // compound records carry no joined byte
    EXPECT_TRUE(b->cutLines[1].cuts.positions.isEmpty());

    const auto c = Page(contents, 2);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->itemKey, "Page2");
    // Flag and list are kept independently: the flag is off and the one line is still there.
    EXPECT_FALSE(c->cutLineFlag);
    EXPECT_EQ(c->cutLines.size(), 1);
}

TEST_F(SpoolJobTest, KeepsTheRipDataAndAnswersItsProtocol)
{
    SpoolJobFixture job;
    // The length is given because the data starts with a zero byte; without it the array would end
    // there and be empty.
    job.ripData = QByteArray("\x00\x1BRIP\xFF", 6);
    const JobFileContents contents = Read(job);
    ASSERT_TRUE(contents.IsJob());
    auto source = std::dynamic_pointer_cast<CImageSourceScriptSpool>(contents.source);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetRipLength(), 6);
    EXPECT_EQ(source->GetRipData(nullptr, 0), 6);
    // One byte less than the 6 needed. The call still returns 6, so a caller can learn the size
    // and try again with a larger buffer.
    char small[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(source->GetRipData(small, 5), 6);
    EXPECT_EQ(QByteArray(small, 5), QByteArray(5, 'x')); // too small: nothing copied
    char buffer[8] = {};
    EXPECT_EQ(source->GetRipData(buffer, 8), 6);
    EXPECT_EQ(QByteArray(buffer, 6), job.ripData);
    EXPECT_EQ(source->GetRipData2(buffer, 8), 0);

    // No block for a length of 0 or below.
    for (LONG length : {0, -1, -100000})
    {
        SpoolJobFixture none;
        none.ripData.clear();
        none.statedRipLength = length;
        const JobFileContents read = Read(none);
        ASSERT_TRUE(read.IsJob()) << length;
        EXPECT_EQ(read.source->GetRipData(nullptr, 0), 0);
    }

    // Without pages the block is still read, but it is no job.
    SpoolJobFixture empty;
    // The source is still filled in, so a caller has to ask IsJob() and cannot rely on a non-null
    // source alone.
    empty.pages.clear();
    const JobFileContents read = Read(empty);
    ASSERT_TRUE(read.source);
    EXPECT_FALSE(read.IsJob());
    EXPECT_EQ(read.source->GetRipData(nullptr, 0), empty.ripData.size());
}

TEST_F(SpoolJobTest, OpensThePrinterDataOfEachPart)
{
    SpoolJobFixture job;
    job.pages[0].spool = "whole page";
    // Part 1 is left out on purpose: parts are found by number, and a gap must not make part 2
    // answer for it.
    job.pages[0].parts = {{0, "part zero"}, {2, "part two!"}};
    SpoolJobFixture::Page second;
    // More than 65535 bytes, so a length squeezed into 16 bits would show.
    second.spool = QByteArray(70000, 's');
    job.pages << second;
    const JobFileContents contents = Read(job);
    ASSERT_TRUE(contents.IsJob());

    const struct
    {
        int page;
        int part;
        QByteArray data; // null: no such stream
    } cases[] = {
        {0, -1, "whole page"}, {0, 0, "part zero"}, {0, 2, "part two!"}, {0, 1, {}},
        {1, -1, second.spool}, {1, 0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.page << " " << c.part);
        const auto page = Page(contents, c.page);
        // A value no stream can have. It must still be there after a failed open, which shows that
        // the length is left alone when there is no stream.
        int length = -7;
        std::unique_ptr<Archive> data(page->OpenPageData(&length, c.part));
        if (c.data.isNull())
        {
            EXPECT_FALSE(data);
            EXPECT_EQ(length, -7);
            continue;
        }
        ASSERT_TRUE(data);
        EXPECT_EQ(length, c.data.size());
        EXPECT_EQ(ReadArchiveBytes(*data, length), c.data);
        // Ownership goes back to the page; release() keeps the unique_ptr from deleting the
        // archive as well.
        page->ClosePageData(data.release());
    }
    EXPECT_EQ(CImageFileScriptSpool1::SpoolStreamName(-1), "Spool");
    // The part number is used as it is, while the flat job's page files add one: part 2 is
    // "Spool#2" here and "^3" there.
    EXPECT_EQ(CImageFileScriptSpool1::SpoolStreamName(2), "Spool#2");
}

TEST_F(SpoolJobTest, LoadsThePreviewStream)
{
    SpoolJobFixture job;
    job.pages[0].preview = PreviewBytes(30, 20);
    job.pages << SpoolJobFixture::Page(); // without a preview stream
    SpoolJobFixture::Page damaged;
    damaged.preview = "not a picture";
    job.pages << damaged;
    const JobFileContents contents = Read(job);
    ASSERT_EQ(contents.images.size(), 3);

    std::unique_ptr<Bitmap> preview = contents.images[0]->LoadPreviewBitmap();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Size(), QSize(30, 20));
    EXPECT_FALSE(contents.images[1]->LoadPreviewBitmap());
    // A damaged picture gives null here, the same as a missing one, whereas a page of a flat job
    // throws ComError.
    EXPECT_FALSE(contents.images[2]->LoadPreviewBitmap());
    EXPECT_TRUE(contents.images[0]->Load(nullptr));
}

TEST_F(SpoolJobTest, RefusesJobsThatCannotBeTrusted)
{
    // One change per case to a valid job. Major 2 is refused for both the job and its page
    // records, although flat jobs accept it. Stated counts and lengths differ from what is really
    // written, so the reader has to hold them against the stream.
    const struct
    {
        const char* what;
        std::function<void(SpoolJobFixture&)> change;
    } cases[] = {
        {"major 2", [](SpoolJobFixture& j) { j.schema = 0x0200; }},
        {"print kind", [](SpoolJobFixture& j) { j.kind = "<print>"; }},
        {"check word off by one", [](SpoolJobFixture& j) { j.checkWordOffset = -1; }},
        {"page record of major 2", [](SpoolJobFixture& j) { j.pages[0].schema = 0x0200; }},
        {"negative page count", [](SpoolJobFixture& j) { j.statedPageCount = -1; }},
        {"page count beyond the stream", [](SpoolJobFixture& j) { j.statedPageCount = 0x01000000; }},
        {"RIP data longer than the stream", [](SpoolJobFixture& j) { j.statedRipLength = 0x7FFFFFFF; }},
        {"RIP data one byte longer than written",
         [](SpoolJobFixture& j) { j.statedRipLength = static_cast<LONG>(j.ripData.size()) + 1; }},
        {"negative cut-line count", [](SpoolJobFixture& j) { j.pages[0].statedCutLineCount = -1; }},
        {"cut-line count beyond the stream", [](SpoolJobFixture& j) { j.pages[0].statedCutLineCount = 0x00FFFFFF; }},
        {"more cut lines than written",
         [](SpoolJobFixture& j) {
             // The count promises two lines and one is written, so reading must fail at the end of
             // the stream and not make up a second line.
             j.pages[0].cutLines = {CutLineWith(1, {})};
             j.pages[0].statedCutLineCount = 2;
         }},
    };
    for (const auto& c : cases)
    {
        SpoolJobFixture job;
        c.change(job);
        const JobFileContents contents = Read(job);
        EXPECT_FALSE(contents.source) << c.what;
        EXPECT_TRUE(contents.images.isEmpty()) << c.what;
    }
}

TEST_F(SpoolJobTest, RefusesHeadersCutAnywhere)
{
    SpoolJobFixture job;
    job.pages[0].cutLines = {CutLineWith(3, {1.f, 2.f})};
    // Proves the uncut job valid, so that each refusal below is due to the missing bytes.
    ASSERT_TRUE(Read(job).IsJob());
    const QByteArray header = job.HeaderBytes();
    for (int length = 0; length < header.size(); ++length)
    {
        // Each round builds a complete compound file around the shortened stream, so the container
        // opens normally and the cut is met while reading the header.
        CompoundFileWriter writer;
        ASSERT_EQ(writer.Create(path), S_OK);
        ASSERT_EQ(writer.WriteStream("@Header", header.left(length)), S_OK);
        // Closed before the read, so that ReadSpoolJob finds a finished file.
        ASSERT_EQ(writer.Close(), S_OK);
        EXPECT_FALSE(ReadSpoolJob(path).source) << length;
    }
}

} // namespace
