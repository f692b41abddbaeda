// Picture files as cameras and other programs write them: recorded orientations, the TARGA kinds
// met in practice, and files whose headers ask the decoder for more memory than they state.

#include "imaging/TargaReader.h"
#include "imaging/Bitmap.h"
#include "imaging/BitmapEvents.h"
#include "imaging/BitmapFileInfo.h"
#include "imaging/BitmapFormat.h"
#include "support/DamagedInputs.h"
#include "ImagingFixtures.h"
#include "support/PictureFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
void Le16(QByteArray& out, int v)
{
    out.append(static_cast<char>(v & 0xFF)).append(static_cast<char>((v >> 8) & 0xFF));
}

void Be16(QByteArray& out, int v)
{
    out.append(static_cast<char>((v >> 8) & 0xFF)).append(static_cast<char>(v & 0xFF));
}

void Be32(QByteArray& out, quint32 v)
{
    for (int i = 3; i >= 0; --i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A picture whose every pixel tells its place, so a turn or a mirror shows in every pixel.
QImage Places(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (width - 1), y * 255 / (height - 1), 128));
    return image;
}

// Where the seen pixel (x, y) lies in the stored picture of width w and height h.
QPoint StoredPlace(int orientation, int x, int y, int w, int h)
{
    switch (orientation) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {y, h - 1 - x};
    case 7: return {w - 1 - y, h - 1 - x};
    case 8: return {w - 1 - y, x};
    default: return {x, y};
    }
}

QByteArray Jpeg(const QImage& picture)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    EXPECT_TRUE(writer.write(picture));
    return buffer.data();
}

// A JPEG with an Exif block (big-endian, as many cameras write it) stating the orientation and
// 300 x 150 dots per inch.
QByteArray ExifJpeg(const QImage& picture, int orientation)
{
    QByteArray tiff("MM");
    Be16(tiff, 42);
    Be32(tiff, 8);
    Be16(tiff, 4);
    auto entry = [&](int tag, int type, quint32 count, quint32 value) {
        Be16(tiff, tag);
        Be16(tiff, type);
        Be32(tiff, count);
        if (type == 3) {
            Be16(tiff, static_cast<int>(value));
            Be16(tiff, 0);
        } else {
            Be32(tiff, value);
        }
    };
    entry(274, 3, 1, static_cast<quint32>(orientation));
    entry(282, 5, 1, 62);
    entry(283, 5, 1, 70);
    entry(296, 3, 1, 2);
    Be32(tiff, 0);
    Be32(tiff, 300);
    Be32(tiff, 1);
    Be32(tiff, 150);
    Be32(tiff, 1);
    QByteArray segment = QByteArray::fromHex("ffe1");
    Be16(segment, 2 + 6 + static_cast<int>(tiff.size()));
    segment.append("Exif\0\0", 6).append(tiff);
    return Jpeg(picture).insert(2, segment);
}

using PictureFiles = ImagingFixtures::PictureFolder;

TEST_F(PictureFiles, RecordedOrientationsTurnThePictureUpright)
{
    const int w = 12, h = 7;
    const QImage stored = Places(w, h);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const bool swaps = orientation >= 5;
        const QSize seen = swaps ? QSize(h, w) : QSize(w, h);
        const QString path = Write(QStringLiteral("o%1.tif").arg(orientation), PictureFixtures::MultiPageTiff({stored}, 200, orientation));
        BitmapFileInfo info;
        ASSERT_EQ(info.Open(path), S_OK);
        EXPECT_EQ(info.Size(), seen);
        EXPECT_EQ(info.StoredSizes().value(0), seen);
        Bitmap bitmap;
        ASSERT_EQ(bitmap.LoadFile(path, 24), S_OK);
        ASSERT_EQ(bitmap.Size(), seen);
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x)
                ASSERT_EQ(bitmap.Picture().pixel(x, y), stored.pixel(StoredPlace(orientation, x, y, w, h))) << x << "," << y;
    }
}

TEST_F(PictureFiles, ExifOrientationTurnsSizesResolutionsAndPreviews)
{
    // A camera's portrait: stored 64 x 32, recorded as turned clockwise.
    QImage stored = Places(64, 32);
    stored.setDotsPerMeterX(11811); // 300 dpi, as the Exif block says too
    stored.setDotsPerMeterY(5906);
    const QString path = Write("portrait.jpg", ExifJpeg(stored, 6));
    BitmapFileInfo info;
    ASSERT_EQ(info.Open(path), S_OK);
    EXPECT_EQ(info.Size(), QSize(32, 64));
    EXPECT_EQ(info.DpiX(), 150);
    EXPECT_EQ(info.DpiY(), 300);

    Bitmap full;
    ASSERT_EQ(full.LoadFile(path, 24), S_OK);
    EXPECT_EQ(full.Size(), QSize(32, 64));
    EXPECT_EQ(full.ResolutionX(), 150);
    // The stored top-left corner (dark red, green 0) is the seen top-right one.
    EXPECT_LT(qRed(full.Picture().pixel(31, 0)), 40);
    EXPECT_LT(qGreen(full.Picture().pixel(31, 0)), 40);
    EXPECT_GT(qRed(full.Picture().pixel(31, 63)), 200);

    // A preview decoded at a reduced size is turned after decoding, not squashed.
    Bitmap preview;
    preview.SetDecodeSize(QSize(8, 16));
    ASSERT_EQ(preview.LoadFile(path, 24), S_OK);
    EXPECT_EQ(preview.Size(), QSize(8, 16));
    EXPECT_GT(qRed(preview.Picture().pixel(7, 15)), 180);
    EXPECT_LT(qRed(preview.Picture().pixel(7, 0)), 60);
}

// --- TARGA ---

struct Targa
{
    int type = 2;        // 1 mapped, 2 true colour, 3 grey; +8 run-length compressed
    int bits = 24;       // bits per pixel (index bits for mapped files)
    bool bottomUp = false;
    bool footer = false;
    int cut = 0;         // bytes cut off the end
};

// Encodes picture as a TARGA of the given kind; expected receives what the loader must give.
QByteArray EncodeTarga(const Targa& t, const QImage& picture, QImage& expected)
{
    const int w = picture.width(), h = picture.height();
    const bool mapped = (t.type & 7) == 1;
    const bool grey = (t.type & 7) == 3;
    const bool rle = t.type >= 8;
    expected = QImage(w, h, QImage::Format_RGB888);
    QByteArray out;
    out.append('\0');                         // no image id
    out.append(mapped ? '\1' : '\0');         // colour map
    out.append(static_cast<char>(t.type));
    Le16(out, 0);                             // first map entry
    Le16(out, mapped ? 4 : 0);                // map length
    out.append(mapped ? '\x18' : '\0');       // map entry bits
    Le16(out, 0);
    Le16(out, 0);
    Le16(out, w);
    Le16(out, h);
    out.append(static_cast<char>(t.bits));
    out.append(static_cast<char>((t.bits == 32 ? 8 : 0) | (t.bottomUp ? 0 : 0x20)));
    const QRgb palette[4] = {qRgb(200, 10, 10), qRgb(10, 200, 10), qRgb(10, 10, 200), qRgb(250, 250, 250)};
    if (mapped)
        for (QRgb c : palette)
            out.append(static_cast<char>(qBlue(c))).append(static_cast<char>(qGreen(c))).append(static_cast<char>(qRed(c)));
    std::vector<QByteArray> pixels;
    for (int row = 0; row < h; ++row) {
        const int y = t.bottomUp ? h - 1 - row : row;
        for (int x = 0; x < w; ++x) {
            const QRgb c = picture.pixel(x, y);
            QByteArray p;
            QRgb seen = c;
            if (mapped) {
                const int index = (qRed(c) + qGreen(c)) % 4;
                p.append(static_cast<char>(index));
                seen = palette[index];
            } else if (grey) {
                p.append(static_cast<char>(qGreen(c)));
                seen = qRgb(qGreen(c), qGreen(c), qGreen(c));
            } else if (t.bits == 16) {
                const int r = qRed(c) >> 3, g = qGreen(c) >> 3, b = qBlue(c) >> 3;
                Le16(p, (r << 10) | (g << 5) | b);
                seen = qRgb((r * 255) / 31, (g * 255) / 31, (b * 255) / 31);
            } else {
                p.append(static_cast<char>(qBlue(c))).append(static_cast<char>(qGreen(c))).append(static_cast<char>(qRed(c)));
                if (t.bits == 32)
                    p.append('\xff');
            }
            expected.setPixel(x, y, seen);
            pixels.push_back(p);
        }
    }
    if (!rle) {
        for (const QByteArray& p : pixels)
            out.append(p);
    } else {
        // Runs of equal pixels as run packets, the rest as raw packets, never across rows.
        for (int row = 0; row < h; ++row) {
            int x = 0;
            while (x < w) {
                const size_t at = static_cast<size_t>(row) * w + x;
                int run = 1;
                while (x + run < w && run < 128 && pixels[at + run] == pixels[at])
                    ++run;
                if (run > 1) {
                    out.append(static_cast<char>(0x80 | (run - 1))).append(pixels[at]);
                    x += run;
                    continue;
                }
                int raw = 1;
                while (x + raw < w && raw < 128 && pixels[at + raw] != pixels[at + raw - 1])
                    ++raw;
                out.append(static_cast<char>(raw - 1));
                for (int k = 0; k < raw; ++k)
                    out.append(pixels[at + k]);
                x += raw;
            }
        }
    }
    if (t.footer)
        out.append(QByteArray(8, '\0')).append("TRUEVISION-XFILE.").append('\0');
    out.chop(t.cut);
    return out;
}

TEST_F(PictureFiles, TargaFilesLoadExactlyWhenTheFileInformationTakesThem)
{
    // Stripes with runs and with changing pixels, so both packet kinds occur.
    QImage picture = Places(21, 9);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 9; ++y)
            picture.setPixel(x, y, qRgb(40, 80 + 10 * (y % 3), 120));
    struct Case
    {
        const char* name;
        Targa kind;
        bool readable;
    };
    const Case cases[] = {
        {"true colour", {2, 24}, true},
        {"true colour with footer", {2, 24, false, true}, true},
        {"true colour from the bottom", {2, 24, true}, true},
        {"32 bits", {2, 32}, true},
        {"16 bits", {2, 16}, true},
        {"run-length", {10, 24}, true},
        {"run-length 32 bits from the bottom", {10, 32, true}, true},
        {"grey", {3, 8}, true},
        {"grey run-length", {11, 8}, true},
        {"colour-mapped", {1, 8}, true},
        {"colour-mapped run-length", {9, 8, false, true}, true},
        {"cut off", {2, 24, false, false, 5}, false},
        {"run-length cut off", {10, 24, false, false, 2}, false},
        {"run-length cut off in a packet header", {10, 24, false, false, 40}, false},
        {"unknown kind", {32, 24}, false},
        {"4-bit indexes", {1, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage expected;
        const QString path = Write("t.tga", EncodeTarga(c.kind, picture, expected));
        BitmapFileInfo info;
        const HRESULT infoResult = info.Open(path);
        Bitmap bitmap;
        const HRESULT loadResult = bitmap.LoadFile(path, 24);
        EXPECT_EQ(SUCCEEDED(infoResult), c.readable);
        EXPECT_EQ(SUCCEEDED(loadResult), SUCCEEDED(infoResult)) << std::hex << loadResult;
        if (FAILED(infoResult) || FAILED(loadResult))
            continue;
        EXPECT_EQ(info.FormatCode(), BitmapFormat::Targa);
        EXPECT_EQ(info.Size(), picture.size());
        EXPECT_EQ(bitmap.Picture(), expected);
    }
}

TEST_F(PictureFiles, TargaWithShortPixelDataIsRefusedByBoth)
{
    // Found by fuzzing: 8 x 6 at 24 bits wants 144 bytes of pixels and has 134, ending in the
    // tail of a footer. The decoder padded the rest; the file information refused it.
    const QByteArray bytes = QByteArray::fromBase64(
        "AAACAAAAAAAAAAAACAAGABggWxZN0Wfy6nsoUTS4hk3kIQCA0hTDDGNsG97AaHZU17IO36JLG7Y6ZgWTAGd5y55N/aQP7CaBrVRU90LBpomwWXxIkWojZT6c3FsNM/RF9+ssADVJmdyfQP05LAA1SZncn0D9OZdMQgoPV6/dayCt9RG6SBWYFAAAAAAASU9OLVhGSUxFLgA=");
    const QString path = Write("short.tga", bytes);
    BitmapFileInfo info;
    EXPECT_TRUE(FAILED(info.Open(path)));
    Bitmap bitmap;
    EXPECT_TRUE(FAILED(bitmap.LoadFile(path, 24)));
    EXPECT_TRUE(bitmap.IsEmpty());
    // The reader itself, as every caller meets it.
    QBuffer buffer;
    buffer.setData(bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QSize size;
    bool grey = false;
    EXPECT_FALSE(TargaReader::Inspect(buffer, &size, &grey));
    QImage picture;
    EXPECT_EQ(TargaReader::Decode(buffer, 1 << 22, picture), E_FAIL);
    EXPECT_TRUE(picture.isNull());
}

TEST_F(PictureFiles, TargaLoadsReportProgressAndStop)
{
    QImage expected;
    const QString path = Write("big.tga", EncodeTarga({10, 24}, PictureFixtures::Patterned(300, 200), expected));
    struct Stop : BitmapEvents
    {
        int seen = 0;
        short LoadStarting(int, void*) override { return 1; }
        short Progress(int, int, void*) override { return ++seen == 2 ? 0 : 1; }
        short LoadFinished(HRESULT, void*) override { return 1; }
    } stop;
    Bitmap bitmap;
    bitmap.SetEventSink(&stop);
    bitmap.SetProgressSteps(10, nullptr);
    EXPECT_EQ(bitmap.LoadFile(path, 24), E_ABORT);
    EXPECT_TRUE(bitmap.IsEmpty());
}

// --- sizes the decoder really allocates ---

// A TIFF whose width tag comes twice: the decoder takes the first entry.
QByteArray TiffWithTwoWidths(quint32 first, quint32 second, quint32 height)
{
    QByteArray out("II");
    Le16(out, 42);
    out.append(QByteArray::fromHex("08000000"));
    auto le32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto entry = [&](int tag, int type, quint32 value) {
        Le16(out, tag);
        Le16(out, type);
        le32(1);
        le32(value);
    };
    Le16(out, 8);
    entry(256, 4, first);
    entry(256, 4, second);
    entry(257, 4, height);
    entry(258, 3, 8);
    entry(262, 3, 1);
    entry(273, 4, 8 + 2 + 8 * 12 + 4);
    entry(278, 4, height);
    entry(279, 4, 16);
    le32(0);
    out.append(QByteArray(16, '\x55'));
    return out;
}

// An icon whose directory says 16 x 16 and whose entry holds a PNG header of another size.
QByteArray IconWithPng(quint32 width, quint32 height)
{
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    Be32(png, 13);
    png.append("IHDR");
    Be32(png, width);
    Be32(png, height);
    png.append(QByteArray::fromHex("0802000000"));
    Be32(png, 0); // CRC, not checked before the size
    png.append(QByteArray(64, '\0'));
    QByteArray out;
    Le16(out, 0);
    Le16(out, 1);
    Le16(out, 1);
    out.append('\x10').append('\x10').append('\0').append('\0');
    Le16(out, 1);
    Le16(out, 32);
    for (quint32 v : {static_cast<quint32>(png.size()), 22u})
        for (int i = 0; i < 4; ++i)
            out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out.append(png);
}

TEST_F(PictureFiles, TheSizeLimitHoldsForWhatTheDecoderAllocates)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"TIFF with a repeated width", TiffWithTwoWidths(60000, 8, 60000)},
        {"icon holding a larger PNG", IconWithPng(30000, 30000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write("huge", c.bytes);
        BitmapFileInfo info;
        if (SUCCEEDED(info.Open(path))) {
            // What is reported is what the decoder would make of the file.
            EXPECT_GE(static_cast<qint64>(info.Size().width()) * info.Size().height(), 900LL * 1000 * 1000);
        }
        DamagedInputs::AllocationWatch watch;
        Bitmap bitmap;
        const HRESULT hr = bitmap.LoadFile(path, 24);
        EXPECT_TRUE(hr == E_OUTOFMEMORY || hr == E_FAIL) << std::hex << hr;
        EXPECT_TRUE(bitmap.IsEmpty());
        if (DamagedInputs::AllocationWatch::Available()) {
            EXPECT_LT(watch.Largest(), std::size_t(64) << 20);
        }
    }
}
} // namespace
