// Loading pictures: progress events and cancellation, stored sizes of multi-picture files,
// scaled decoding, streams, and damaged files.

#include "imaging/Bitmap.h"
#include "imaging/BitmapEvents.h"
#include "imaging/BitmapFileInfo.h"
#include "imaging/BitmapFormat.h"
#include "Ostra/MemoryStream.h"
#include "ImagingFixtures.h"
#include "support/PictureFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records the events a Bitmap sends during LoadFile, so a test can compare them once the load has
// returned. A test attaches it with SetEventSink and asks for steps with SetProgressSteps. A
// positive stopAt makes Progress answer 0 at that step, which has to end the load with E_ABORT.
// The tests declare the listener before the bitmap, so it is destroyed after the object that
// points to it.
class Listener : public BitmapEvents
{
public:
    int stopAt = 0; // answer 0 at this step (0: never)
    // In order of arrival, so one comparison shows a missing, repeated or misplaced step.
    std::vector<int> steps;
    void* seenUser = nullptr;
    int started = 0;
    int finished = 0;
    // Starts as S_OK, so a check for E_ABORT can pass only if LoadFinished was really called with
    // that result.
    HRESULT finishedWith = S_OK;

    short LoadStarting(int, void*) override
    {
        ++started;
        return 1;
    }
    // The step is stored before the answer is formed, so the step that cancels is itself the last
    // entry: with stopAt 2 the list ends in 2.
    short Progress(int step, int, void* user) override
    {
        steps.push_back(step);
        seenUser = user;
        return step == stopAt ? 0 : 1;
    }
    short LoadFinished(HRESULT result, void*) override
    {
        ++finished;
        finishedWith = result;
        return 1;
    }
};

// Encodes into memory, so a test can cut or alter the bytes before they reach a file or stream. A
// quality of -1 leaves the choice to Qt. A failed write is only recorded by EXPECT_TRUE, since
// ASSERT_TRUE cannot be used in a function that returns a value; the caller then goes on with
// whatever bytes there are.
QByteArray Encode(const QImage& image, const char* format, int quality = -1)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    return buffer.data();
}

using BitmapLoad = ImagingFixtures::PictureFolder;

TEST_F(BitmapLoad, ProgressEventsCarryTheStepsAndTheUserPointer)
{
    const QString path = Write("p.png", Encode(PictureFixtures::Patterned(300, 200), "png"));
    Listener listener;
    // Only the address matters: it must come back through Progress as it was handed in.
    int user = 0;
    Bitmap bitmap;
    bitmap.SetEventSink(&listener);
    ASSERT_EQ(bitmap.SetProgressSteps(5, &user), S_OK);
    ASSERT_EQ(bitmap.LoadFile(path, 24), S_OK);
    EXPECT_EQ(listener.steps, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(listener.seenUser, &user);
    EXPECT_EQ(listener.started, 1);
    EXPECT_EQ(listener.finished, 1);

    // The steps count for one load only.
    listener.steps.clear();
    ASSERT_EQ(bitmap.LoadFile(path, 24), S_OK);
    EXPECT_TRUE(listener.steps.empty());
}

// The same cancel goes through four file formats, because the answer to stop has to get through
// whichever reader handles the file.
TEST_F(BitmapLoad, CancelledLoadStopsAndReportsIt)
{
    struct Case
    {
        const char* name;
        QByteArray data;
    };
    const QImage picture = PictureFixtures::Patterned(400, 300);
    const Case cases[] = {
        {"c.png", Encode(picture, "png")},
        {"c.jpg", Encode(picture, "jpeg", 90)},
        {"c.bmp", Encode(picture, "bmp")},
        {"c.tif", Encode(picture, "tiff")},
    };
    for (const Case& c : cases) {
        const QString path = Write(c.name, c.data);
        Listener listener;
        // Step 2 of 20 is early, so a reader that went on after the answer would add further steps
        // to the list.
        listener.stopAt = 2;
        Bitmap bitmap;
        bitmap.SetEventSink(&listener);
        // Without a step count Progress is not called, and nothing could cancel; the count must be
        // set before each load it is meant for.
        bitmap.SetProgressSteps(20, nullptr);
        EXPECT_EQ(bitmap.LoadFile(path, 24), E_ABORT) << c.name;
        // Rows decoded before the stop must not stay behind as half a picture.
        EXPECT_TRUE(bitmap.IsEmpty()) << c.name;
        // Nothing was asked after the answer to stop.
        EXPECT_EQ(listener.steps.back(), 2) << c.name;
        EXPECT_EQ(listener.finishedWith, E_ABORT) << c.name;
    }
}

// No further step follows step 3 of 3, so a loader that acted on the answer only when it reached
// the next step would return S_OK here.
TEST_F(BitmapLoad, CancelOnTheLastStepStillCancels)
{
    const QString path = Write("last.png", Encode(PictureFixtures::Patterned(50, 50), "png"));
    Listener listener;
    listener.stopAt = 3;
    Bitmap bitmap;
    bitmap.SetEventSink(&listener);
    bitmap.SetProgressSteps(3, nullptr);
    EXPECT_EQ(bitmap.LoadFile(path, 24), E_ABORT);
}

// Reads a three-page file in two ways: BitmapFileInfo lists the pages, then LoadStoredSize picks
// one by its size. Each page has its own size and colour, so a single pixel tells which page was
// decoded.
TEST_F(BitmapLoad, StoredSizesOfAMultiPageTiff)
{
    const QList<QImage> pages = {PictureFixtures::Flat(40, 30, qRgb(255, 0, 0)),
                                 PictureFixtures::Flat(20, 15, qRgb(0, 255, 0)),
                                 PictureFixtures::Flat(10, 8, qRgb(0, 0, 255))};
    const QString path = Write("pages.tif", PictureFixtures::MultiPageTiff(pages, 240));
    BitmapFileInfo info;
    ASSERT_EQ(info.Open(path), S_OK);
    EXPECT_EQ(info.FormatCode(), BitmapFormat::Tiff);
    EXPECT_EQ(info.Size(), QSize(40, 30));
    EXPECT_EQ(info.DpiX(), 240);
    int count = 0;
    ASSERT_EQ(info.StoredSizeCount(&count), S_OK);
    ASSERT_EQ(count, 3);
    QSize size;
    // Indexes count from 0, so 2 is the last of three pages and 3 is already out of range.
    EXPECT_EQ(info.StoredSize(2, &size), S_OK);
    EXPECT_EQ(size, QSize(10, 8));
    EXPECT_EQ(info.StoredSize(3, &size), E_INVALIDARG);

    Bitmap bitmap;
    ASSERT_EQ(bitmap.LoadStoredSize(path, 20, 15, 24), S_OK) << qPrintable(bitmap.LastErrorText());
    EXPECT_EQ(bitmap.Size(), QSize(20, 15));
    EXPECT_EQ(bitmap.Picture().pixel(3, 3), qRgb(0, 255, 0));
    ASSERT_EQ(bitmap.LoadStoredSize(path, 10, 8, 24), S_OK);
    EXPECT_EQ(bitmap.Picture().pixel(0, 0), qRgb(0, 0, 255));
    // The size must match exactly: 11 x 8 is one column more than the last page has, and it is
    // refused instead of being served by the nearest page.
    EXPECT_EQ(bitmap.LoadStoredSize(path, 11, 8, 24), E_INVALIDARG);

    // A plain load takes the first page.
    ASSERT_EQ(bitmap.LoadFile(path, 24), S_OK);
    EXPECT_EQ(bitmap.Picture().pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(BitmapLoad, StoredSizesOfAnIcon)
{
    const QList<QImage> sizes = {PictureFixtures::Flat(32, 32, qRgb(10, 20, 30)),
                                 PictureFixtures::Flat(16, 16, qRgb(200, 100, 50))};
    const QString path = Write("two.ico", PictureFixtures::Icon(sizes));
    BitmapFileInfo info;
    ASSERT_EQ(info.Open(path), S_OK);
    EXPECT_EQ(info.FormatCode(), BitmapFormat::WindowsIcon);
    // Compared as a list, so the entries must also come in the order in which they were handed to
    // the icon writer.
    EXPECT_EQ(info.StoredSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
    Bitmap bitmap;
    ASSERT_EQ(bitmap.LoadStoredSize(path, 16, 16, 24), S_OK) << qPrintable(bitmap.LastErrorText());
    // The colour proves that the 16 x 16 entry was read; the 32 x 32 entry scaled down would give
    // (10, 20, 30).
    EXPECT_EQ(bitmap.Picture().pixel(5, 5), qRgb(200, 100, 50));
}

TEST_F(BitmapLoad, DecodeSizeScalesWhileDecoding)
{
    const QString path = Write("big.jpg", Encode(PictureFixtures::Flat(800, 600, qRgb(40, 80, 160)), "jpeg", 90));
    Bitmap bitmap;
    // Must be set before LoadFile, which uses it up. 200 x 150 is a quarter of 800 x 600 on both
    // sides, so the proportions stay the same.
    bitmap.SetDecodeSize(QSize(200, 150));
    ASSERT_EQ(bitmap.LoadFile(path, 24), S_OK);
    EXPECT_EQ(bitmap.Size(), QSize(200, 150));
    // A pixel from the middle of the scaled picture. JPEG is lossy, so even a flat colour is
    // compared with a margin of 3 levels.
    const QRgb p = bitmap.Picture().pixel(100, 75);
    EXPECT_NEAR(qRed(p), 40, 3);
    EXPECT_NEAR(qBlue(p), 160, 3);
    // The size counts for one load.
    ASSERT_EQ(bitmap.LoadFile(path, 24), S_OK);
    EXPECT_EQ(bitmap.Size(), QSize(800, 600));
}

// The 24-bit picture has no alpha channel, so transparency has to be blended over white while
// loading.
TEST_F(BitmapLoad, TransparentPartsLoadAsPaper)
{
    QImage argb(4, 1, QImage::Format_ARGB32);
    // The colour hidden under alpha 0 is black, so a loader that just dropped the alpha channel
    // would give black here and not white.
    argb.setPixel(0, 0, qRgba(0, 0, 0, 0));
    argb.setPixel(1, 0, qRgba(255, 0, 0, 255));
    argb.setPixel(2, 0, qRgba(0, 0, 0, 128));
    argb.setPixel(3, 0, qRgba(0, 0, 255, 255));
    const QString path = Write("alpha.png", Encode(argb, "png"));
    Bitmap bitmap;
    ASSERT_EQ(bitmap.LoadFile(path, 24), S_OK);
    EXPECT_EQ(bitmap.Picture().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(bitmap.Picture().pixel(1, 0), qRgb(255, 0, 0));
    // Black at alpha 128 lets 127 of 255 parts of the white through: 255 * (255 - 128) / 255 =
    // 127.
    EXPECT_NEAR(qRed(bitmap.Picture().pixel(2, 0)), 127, 1);
    EXPECT_EQ(bitmap.Picture().pixel(3, 0), qRgb(0, 0, 255));
}

TEST_F(BitmapLoad, FromAStreamAndThePersistedForm)
{
    const QImage picture = PictureFixtures::Patterned(30, 20);
    // A plain picture file in a stream, read from the stream's position.
    QByteArray data = "skip" + Encode(picture, "png");
    MemoryStream stream(data);
    // Moves past the four bytes of "skip". A loader that went back to the start would meet those
    // bytes in place of the PNG signature.
    stream.Seek(4, 0, nullptr);
    Bitmap bitmap;
    ASSERT_EQ(bitmap.LoadFromStream(&stream), S_OK);
    EXPECT_EQ(bitmap.Picture(), picture);

    // Our stream form keeps pixels and resolution.
    bitmap.SetResolution(254, 127);
    MemoryStream persisted;
    ASSERT_EQ(bitmap.SavePersisted(&persisted), S_OK);
    persisted.Seek(0, 0, nullptr);
    Bitmap back;
    ASSERT_EQ(back.LoadPersisted(&persisted), S_OK);
    EXPECT_EQ(back.Picture(), picture);
    // The two resolutions differ, so axes swapped in saving or loading would be noticed.
    EXPECT_EQ(back.ResolutionX(), 254);
    EXPECT_EQ(back.ResolutionY(), 127);
    // The stream loader knows the form too.
    persisted.Seek(0, 0, nullptr);
    Bitmap viaStream;
    ASSERT_EQ(viaStream.LoadFromStream(&persisted), S_OK);
    EXPECT_EQ(viaStream.Picture(), picture);

    // A persisted stream cut short, or one whose length field runs past the end.
    QByteArray cut = persisted.Data().left(persisted.Data().size() - 10);
    MemoryStream cutStream(cut);
    EXPECT_TRUE(FAILED(back.LoadPersisted(&cutStream)));
    QByteArray lying = persisted.Data();
    // Bytes 20 to 23 become FF FF FF 7F, which read lowest byte first is 0x7FFFFFFF, or
    // 2,147,483,647. That is far more than the stream holds, so the length must be checked against
    // the stream before it is used.
    lying[20] = '\xFF';
    lying[21] = '\xFF';
    lying[22] = '\xFF';
    lying[23] = '\x7F';
    MemoryStream lyingStream(lying);
    EXPECT_TRUE(FAILED(back.LoadPersisted(&lyingStream)));
    // This object still held the picture from the good load above; a failed load has to clear it,
    // not leave the old picture in place.
    EXPECT_TRUE(back.IsEmpty());
}

// These formats can be loaded but not written: SaveFile must refuse the very code that
// BitmapFileInfo reports for them.
TEST_F(BitmapLoad, ReadOnlyFormats)
{
    const QImage picture = PictureFixtures::Flat(24, 16, qRgb(60, 60, 60));
    struct Case
    {
        const char* name;
        const char* qtFormat;
        int code;
        bool grey;
    };
    const Case cases[] = {
        {"p.pgm", "pgm", BitmapFormat::PortableAnyMap, true},
        {"p.ppm", "ppm", BitmapFormat::PortableAnyMap, false},
        {"p.webp", "webp", BitmapFormat::WebP, false},
    };
    for (const Case& c : cases) {
        const QString path = Write(c.name, Encode(picture, c.qtFormat, 100));
        BitmapFileInfo info;
        ASSERT_EQ(info.Open(path), S_OK) << c.name;
        EXPECT_EQ(info.FormatCode(), c.code) << c.name;
        EXPECT_EQ(info.Size(), QSize(24, 16)) << c.name;
        // The picture is grey in all three cases, yet only the PGM file sets the bit: it follows
        // from the kind of file, not from equal colour values.
        EXPECT_EQ(bool(info.OptionBits() & BitmapFormat::OptionGrey), c.grey) << c.name;
        Bitmap bitmap;
        ASSERT_EQ(bitmap.LoadFile(path, 24), S_OK) << c.name;
        EXPECT_EQ(bitmap.Size(), QSize(24, 16)) << c.name;
        EXPECT_NEAR(qGreen(bitmap.Picture().pixel(5, 5)), 60, 2) << c.name;
        EXPECT_EQ(bitmap.SaveFile(dir.filePath("x"), c.code, 0, 0), E_INVALIDARG) << c.name;
    }
}

// Each case breaks a file in a different way. All of them must fail from a file and from a stream,
// and a failed LoadFile must leave the bitmap empty.
TEST_F(BitmapLoad, DamagedOrTruncatedPicturesGiveAnError)
{
    const QImage picture = PictureFixtures::Patterned(120, 90);
    const QByteArray png = Encode(picture, "png");
    const QByteArray jpeg = Encode(picture, "jpeg", 90);
    const QByteArray progressive = [&] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        // A progressive file stores coarse scans of the whole picture first, so one cut at two
        // thirds can still yield something for every row. The load has to fail all the same.
        writer.setProgressiveScanWrite(true);
        writer.write(picture);
        return buffer.data();
    }();
    const QByteArray bmp = Encode(picture, "bmp");
    const QByteArray tiff = Encode(picture, "tiff");
    // Qt has no Targa writer, so the bitmap object makes this sample itself.
    Bitmap writer;
    writer.AttachDib(picture.copy());
    writer.SaveFile(dir.filePath("src.tga"), BitmapFormat::Targa, 0, 0);
    const QByteArray tga = PictureFixtures::ReadFile(dir.filePath("src.tga"));

    QByteArray garbledPng = png;
    // Starting at 60 leaves the 8-byte signature and the 25-byte header chunk whole, and the last
    // 20 bytes keep the end chunk, so the damage lies between them. XOR with a non-zero value
    // changes every byte it touches.
    for (int i = 60; i < garbledPng.size() - 20; i += 7)
        garbledPng[i] = static_cast<char>(garbledPng[i] ^ 0x5A);
    // Scan data changed all over: the decoder meets bad codes and lost markers, and would fill
    // the rest with grey if its warnings were let pass.
    QByteArray garbledJpeg = jpeg;
    // The beginning of the file and its end marker stay as they were, so this file is damaged
    // without being short.
    for (int i = jpeg.size() / 3; i < garbledJpeg.size() - 4; i += 11)
        garbledJpeg[i] = static_cast<char>(garbledJpeg[i] ^ 0x3C);
    QByteArray hugeBmp = bmp;
    // The width is a little-endian field at offset 18. 120 is stored as 78 00 00 00 and becomes FF
    // 00 00 7F, or 2,130,706,687; one row at three bytes a pixel would then pass the 32-bit range.
    hugeBmp[18] = '\xFF'; // width 0x7FFF..., far more rows than the file holds
    hugeBmp[21] = '\x7F';

    struct Case
    {
        const char* name;
        QByteArray data;
    };
    const Case cases[] = {
        {"empty.png", QByteArray()},
        {"noise.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(500, 'x')},
        {"cut.png", png.left(png.size() / 2)},
        {"cut.jpg", jpeg.left(jpeg.size() / 2)},
        {"cut-progressive.jpg", progressive.left(progressive.size() * 2 / 3)},
        {"header-only.jpg", jpeg.left(200)},
        {"no-end-marker.jpg", jpeg.left(jpeg.size() - 2)},
        {"garbled.jpg", garbledJpeg},
        {"cut.bmp", bmp.left(bmp.size() - 100)},
        {"cut.tif", tiff.left(tiff.size() / 2)},
        {"cut.tga", tga.left(tga.size() / 2)},
        {"garbled.png", garbledPng},
        {"huge.bmp", hugeBmp},
        {"signature-only.png", png.left(8)},
    };
    for (const Case& c : cases) {
        const QString path = Write(c.name, c.data);
        Bitmap bitmap;
        EXPECT_TRUE(FAILED(bitmap.LoadFile(path, 24))) << c.name;
        EXPECT_TRUE(bitmap.IsEmpty()) << c.name;
        // The same bytes without a file name, so no extension can help to recognise the format.
        MemoryStream stream(c.data);
        EXPECT_TRUE(FAILED(bitmap.LoadFromStream(&stream))) << c.name;
    }
    Bitmap bitmap;
    EXPECT_EQ(bitmap.LoadFile(dir.filePath("missing.png"), 24), STG_E_FILENOTFOUND);
    // The file itself is good; it is the depth of 32 that is refused, as a bad argument and not as
    // a read error.
    EXPECT_EQ(bitmap.LoadFile(Write("ok.png", png), 32), E_INVALIDARG);
}
} // namespace
