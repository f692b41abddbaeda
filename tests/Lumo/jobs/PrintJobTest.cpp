/*
 * Checks how a print job file is turned into a source and its images, and when it is refused. Most
 * tests set fields on a fixture, write it to a temporary file and compare what ReadPrintJob gives
 * back with those fields. Where the damage has to sit inside the header, the fixture composes it
 * first, and the test alters or cuts the bytes and stores them as the "@Header" stream itself. The
 * last test skips the file and feeds the colour-space table reader from memory.
 */
#include "Lumo/jobs/CImageFileScriptPrint.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/ReadPrintJob.h"
#include "Ostra/ArchiveMemory.h"
#include "platform/CompoundFileWriter.h"
#include "support/PrintJobFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

namespace
{

// A falling table, so entry i holds 255 - i: entry 0 is 255, entry 1 is 254. No entry equals its
// own index, which tells it apart from an identity table as well as from zeros.
QByteArray Ramp()
{
    QByteArray lut(256, 0);
    for (int i = 0; i < 256; ++i)
        lut[i] = static_cast<char>(255 - i);
    return lut;
}

// Each test gets its own fixture object and with it its own directory, so tests cannot see each
// other's file. Within one test every job goes to the same path and takes the place of the one
// before.
class PrintJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with an unusable
        // path.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("job.zqm");
    }

    JobFileContents Read(PrintJobFixture& fixture)
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in void
        // functions. After a failed write the read still happens, and the caller's own checks must
        // cope with the result.
        EXPECT_EQ(fixture.Write(path), S_OK);
        return ReadPrintJob(path);
    }

    // Gives null both for an index past the end, where value() yields an empty pointer, and for an
    // image of another class. Callers therefore assert the result before using it.
    static std::shared_ptr<CImageFileScriptPrint> Image(const JobFileContents& contents, int i)
    {
        return std::dynamic_pointer_cast<CImageFileScriptPrint>(contents.images.value(i));
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(PrintJobTest, ReadsTheImagesOfEveryMajor)
{
    PrintJobFixture::Image second;
    // The record's major need not match the job's: this one is read in jobs of major 2, 3 and 4.
    // Only major 1 is kept apart, which is why the loop gives the record another schema there.
    second.schema = 0x0300;
    second.flags = 0x0F; // only bit 0 counts
    second.name = "Portrait";
    second.itemKey = "k2";
    second.copies = 3;
    second.width = 5.5;
    second.height = 7.25;
    second.alignment = 4;
    second.marksVertical = true;
    second.marksUnit = 4;
    second.cutMarks = {{10.0, 1}, {20.5, 3}};
    second.lut = Ramp();

    for (WORD schema : {WORD(0x0100), WORD(0x0200), WORD(0x0301), WORD(0x0400)})
    {
        SCOPED_TRACE(schema);
        PrintJobFixture job;
        job.schema = schema;
        job.colorSpaces = {{7, 3, {}, {}}};
        // A copy for each pass, so the major-1 changes below do not leak into the later schemas.
        PrintJobFixture::Image image = second;
        if (schema == 0x0100)
        {
            job.images[0].schema = 0x0100;
            image.schema = 0x0105;
            image.indexText = "Smith, 2 x 10x15";
        }
        job.images.append(image);

        const JobFileContents contents = Read(job);
        ASSERT_TRUE(contents.IsJob());
        ASSERT_EQ(contents.images.size(), 2);
        EXPECT_EQ(contents.source->GetPath(), path);
        EXPECT_EQ(contents.source->jobName, job.jobName);
        EXPECT_EQ(contents.source->jobText4, job.jobName);
        EXPECT_EQ(contents.source->jobText2, job.jobNote);

        const auto first = Image(contents, 0);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->GetKind(), CImageFileScript::KindPrint);
        EXPECT_TRUE(first->IsScript());
        EXPECT_EQ(first->GetName(), "Image 1");
        EXPECT_EQ(first->imageName, "Image 1");
        EXPECT_EQ(first->itemKey, "item1");
        EXPECT_FALSE(first->useBitmaps);
        EXPECT_TRUE(first->lookUpTable.IsEmpty());
        EXPECT_TRUE(first->cutMarks.marks.isEmpty());
        // The image refers to the same source object that the read returned, not to an equal one.
        EXPECT_EQ(first->GetSource(), contents.source);

        const auto read = Image(contents, 1);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->imageName, "Portrait");
        EXPECT_EQ(read->itemKey, "k2");
        EXPECT_EQ(read->jobName, job.jobName);
        EXPECT_EQ(read->jobNote, job.jobNote);
        EXPECT_EQ(read->copies, 3);
        EXPECT_FLOAT_EQ(read->width, 5.5f);
        EXPECT_FLOAT_EQ(read->height, 7.25f);
        EXPECT_EQ(read->alignment, 4);
        ASSERT_TRUE(read->lookUpTable.IsArray());
        EXPECT_EQ(read->lookUpTable.Array().DataSize(), 256u);
        EXPECT_EQ(static_cast<const BYTE*>(read->lookUpTable.Array().Data())[1], 254);

        // The fixture still has flags 0x0F and two cut marks set for this record, but a major-1
        // record yields neither. In exchange it is the one that yields the index text.
        if (schema == 0x0100)
        {
            EXPECT_EQ(read->indexText, "Smith, 2 x 10x15");
            EXPECT_FALSE(read->useBitmaps);
            EXPECT_TRUE(read->cutMarks.marks.isEmpty());
            EXPECT_EQ(contents.source->jobValue, 0);
            EXPECT_TRUE(contents.source->jobText1.isEmpty());
        }
        else
        {
            EXPECT_TRUE(read->indexText.isEmpty());
            EXPECT_TRUE(read->useBitmaps);
            EXPECT_TRUE(read->cutMarks.vertical);
            EXPECT_EQ(read->cutMarks.unit, 4);
            ASSERT_EQ(read->cutMarks.marks.size(), 2);
            EXPECT_EQ(read->cutMarks.marks[1].position, 20.5);
            EXPECT_TRUE(read->cutMarks.marks[1].joined);
            EXPECT_EQ(contents.source->jobId, job.jobId);
            EXPECT_EQ(contents.source->jobValue, job.jobKey);
            EXPECT_EQ(contents.source->jobText1, job.firstText);
            EXPECT_EQ(contents.source->jobText3, job.secondText);
            EXPECT_EQ(contents.source->jobValue64, job.jobValue);
        }
        // Only majors 3 and 4 carry a colour-space table.
        EXPECT_EQ(contents.source->HasColorSpaceTable(), schema >= 0x0300);
    }
}

TEST_F(PrintJobTest, ReadsSharpenValuesOnlyInLaterMajorOneRecords)
{
    // Two records back to back: the second is read right only when the first took exactly its own
    // bytes, sharpen values or none.
    for (WORD schema : {WORD(0x010F), WORD(0x0110), WORD(0x01FF)})
    {
        SCOPED_TRACE(schema);
        PrintJobFixture job;
        job.schema = 0x0100;
        job.images[0].schema = schema;
        PrintJobFixture::Image next;
        next.schema = schema;
        next.name = "second";
        job.images.append(next);
        const JobFileContents contents = Read(job);
        ASSERT_EQ(contents.images.size(), 2);
        EXPECT_EQ(contents.images[1]->imageName, "second");
    }

    // A later record whose sharpen values are damaged is no job.
    PrintJobFixture job;
    job.schema = 0x0100;
    job.images[0].schema = 0x0110;
    job.Compose();
    // Compose has to run first, as it builds the bytes fetched here. The change is made to these
    // bytes because the fixture has only whole, well-formed records to offer.
    QByteArray header = job.HeaderBytes();
    const int marker = header.lastIndexOf('*');
    // Also guards the write below, since lastIndexOf gives -1 when there is no such byte. Swapping
    // one byte for another keeps the length, so nothing after it moves.
    ASSERT_GT(marker, 0);
    header[marker] = '+';
    CompoundFileWriter writer;
    ASSERT_EQ(writer.Create(path), S_OK);
    ASSERT_EQ(writer.WriteStream("@Header", header), S_OK);
    ASSERT_EQ(writer.Close(), S_OK);
    EXPECT_FALSE(ReadPrintJob(path).IsJob());
}

TEST_F(PrintJobTest, ReadsBothFormsOfTheColourSpaceTable)
{
    // The length is given outright: 18 characters of text and 3 control bytes make 21.
    const QByteArray profile("ICC profile bytes \x01\x02\x03", 21);

    // Form A: one entry, key 0.
    for (const PrintJobFixture::ColorSpace& entry :
         {PrintJobFixture::ColorSpace{9, -2, profile, {}}, PrintJobFixture::ColorSpace{9, -2, {}, {}},
          PrintJobFixture::ColorSpace{9, 4, {}, {}}})
    {
        PrintJobFixture job;
        job.schema = 0x0300;
        job.colorSpaces = {entry};
        const JobFileContents contents = Read(job);
        ASSERT_TRUE(contents.IsJob());
        // The entry was given key 9 but is found under 0, so in a major-3 job the key set in the
        // fixture has no effect.
        const ColorSpaceEntry* read = contents.source->FindColorSpaceEntry(0);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->code, entry.code);
        EXPECT_EQ(read->profile, entry.profile);
        EXPECT_EQ(contents.source->FindColorSpaceEntry(9), nullptr);
    }

    // Form B: keys as written; a later entry of a key replaces an earlier one.
    PrintJobFixture job;
    job.schema = 0x0400;
    // Key 5 comes twice, first with code -2 and a profile, then with code 1 and none. The later
    // entry replaces the whole earlier one, so the profile is gone too and not merged in. Negative
    // keys such as -3 are as good as others.
    job.colorSpaces = {{5, -2, profile, {}}, {-3, 2, {}, {}}, {8, -1, {}, {}}, {5, 1, {}, {}}};
    JobFileContents contents = Read(job);
    ASSERT_TRUE(contents.IsJob());
    EXPECT_EQ(contents.source->FindColorSpaceEntry(5)->code, 1);
    EXPECT_TRUE(contents.source->FindColorSpaceEntry(5)->profile.isEmpty());
    EXPECT_EQ(contents.source->FindColorSpaceEntry(-3)->code, 2);
    EXPECT_EQ(contents.source->FindColorSpaceEntry(8)->code, -1);
    EXPECT_EQ(contents.source->FindColorSpaceEntry(0), nullptr);
    // The images follow the table in the stream, so the image is found only if the table reader
    // stopped exactly at the table's end.
    EXPECT_EQ(contents.images.size(), 1);

    // The duplicate above hid the profile, so a lone entry shows that this form delivers its bytes
    // as well.
    job.colorSpaces = {{5, -2, profile, {}}};
    contents = Read(job);
    ASSERT_TRUE(contents.IsJob());
    EXPECT_EQ(contents.source->FindColorSpaceEntry(5)->profile, profile);

    // An empty table is still a table.
    job.colorSpaces.clear();
    contents = Read(job);
    ASSERT_TRUE(contents.IsJob());
    EXPECT_TRUE(contents.source->HasColorSpaceTable());
    EXPECT_EQ(contents.source->FindColorSpaceEntry(0), nullptr);
}

TEST_F(PrintJobTest, RefusesJobsThatCannotBeTrusted)
{
    const QByteArray profile(64, 'p');
    // Each change spoils one thing in a fresh default job, which by itself reads well, so a
    // refusal can be put down to that change.
    const struct
    {
        const char* what;
        std::function<void(PrintJobFixture&)> change;
    } cases[] = {
        {"major 5", [](PrintJobFixture& j) { j.schema = 0x0500; }},
        {"major 0", [](PrintJobFixture& j) { j.schema = 0x00FF; }},
        {"check word off by one", [](PrintJobFixture& j) { j.checkWordOffset = 1; }},
        {"second record of major 4",
         [](PrintJobFixture& j) {
             PrintJobFixture::Image image;
             image.schema = 0x0400;
             j.images.append(image);
         }},
        {"record of major 1 in a major-2 job", [](PrintJobFixture& j) { j.images[0].schema = 0x0100; }},
        {"record of major 2 in a major-1 job", [](PrintJobFixture& j) { j.schema = 0x0100; j.images[0].schema = 0x0200; }},
        {"more images than written", [](PrintJobFixture& j) { j.statedImageCount = 2; }},
        {"negative image count", [](PrintJobFixture& j) { j.statedImageCount = -1; }},
        {"image count beyond the stream", [](PrintJobFixture& j) { j.statedImageCount = 0x7FFFFFFF; }},
        {"profile longer than the stream",
         [&](PrintJobFixture& j) { j.schema = 0x0300; j.colorSpaces = {{0, -2, profile, 0x7FFFFFF0}}; }},
        {"profile one byte longer than written",
         [&](PrintJobFixture& j) {
             j.schema = 0x0400;
             j.colorSpaces = {{0, -2, profile, 0}};
             // States 65 bytes where 64 are written. With images behind it, the extra byte could
             // be taken from them and the length would go unnoticed.
             j.colorSpaces[0].statedLength = static_cast<LONG>(profile.size()) + 1;
             j.images.clear(); // so the profile is the last thing in the stream
             j.statedImageCount = 0;
         }},
        {"negative profile length", [&](PrintJobFixture& j) { j.schema = 0x0300; j.colorSpaces = {{0, -2, profile, -1}}; }},
        {"colour-space count beyond the stream",
         [](PrintJobFixture& j) { j.schema = 0x0400; j.statedColorSpaceCount = 0x10000000; }},
        {"negative colour-space count", [](PrintJobFixture& j) { j.schema = 0x0400; j.statedColorSpaceCount = -2; }},
    };
    for (const auto& c : cases)
    {
        PrintJobFixture job;
        c.change(job);
        const JobFileContents contents = Read(job);
        // Refusal is all or nothing: neither a source nor the images read before the fault are
        // handed out.
        EXPECT_FALSE(contents.source) << c.what;
        EXPECT_TRUE(contents.images.isEmpty()) << c.what;
    }

    // No images: a source with nothing in it, which is no job.
    PrintJobFixture empty;
    empty.images.clear();
    const JobFileContents contents = Read(empty);
    EXPECT_TRUE(contents.source);
    EXPECT_FALSE(contents.IsJob());
}

TEST_F(PrintJobTest, RefusesHeadersCutAnywhere)
{
    PrintJobFixture job;
    job.schema = 0x0400;
    // The profile, cut marks and look-up table are all filled, so that some of the cuts fall
    // inside each part of variable length.
    job.colorSpaces = {{1, -2, QByteArray(6, 'c'), {}}};
    job.images[0].cutMarks = {{1.0, 1}};
    job.images[0].lut = "\x03\x02\x01";
    job.Compose();
    const QByteArray header = job.HeaderBytes();
    // The uncut header must read as a job, or the refusals below would prove nothing.
    ASSERT_TRUE(Read(job).IsJob());
    // Starts with an empty stream and ends one byte short of the full header.
    for (int length = 0; length < header.size(); ++length)
    {
        CompoundFileWriter writer;
        ASSERT_EQ(writer.Create(path), S_OK);
        ASSERT_EQ(writer.WriteStream("@Header", header.left(length)), S_OK);
        ASSERT_EQ(writer.Close(), S_OK);
        EXPECT_FALSE(ReadPrintJob(path).source) << length;
    }
}

TEST(ColorSpaceTableTest, LeavesTheTableAloneWhenARecordIsBad)
{
    // An entry under key 3, which neither record below uses, so any change to the table shows.
    ColorSpaceTable table{{3, {1, {}}}};
    QByteArray bytes = JobFileFixture::Bytes([](Archive& ar) {
        // Count 2, then a complete first record: key 1, code -2, length 3, "abc". A reader that
        // filled the table as it went would already have stored key 1 when the second record
        // fails.
        ar.WriteInt32(LONG(2)).WriteInt32(LONG(1)).WriteInt32(LONG(-2)).WriteInt32(LONG(3)).Write("abc", 3);
        ar.WriteInt32(LONG(2)).WriteInt32(LONG(-2)).WriteInt32(LONG(100)); // 100 bytes that are not there
    });
    ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
    EXPECT_THROW(ReadColorSpaceTable(ar, table), Archive::EndOfFile);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[3].code, 1);
}

} // namespace
