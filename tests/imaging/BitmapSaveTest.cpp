// Writing bitmap files: every format round-trips size, pixels (lossless formats) and resolution,
// a file written again keeps its format and options, and a failed write leaves the old file.

#include "imaging/Bitmap.h"
#include "imaging/BitmapFileInfo.h"
#include "imaging/BitmapFormat.h"
#include "imaging/LutTable.h"
#include "platform/DeviceContext.h"
#include "support/PictureFixtures.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// One way of saving, used by both tests of SaveFormats. Format, options and quality go to SaveFile
// as they stand; the other fields say what must be found when the file is read back.
struct SaveCase
{
    const char* name;
    int format;
    int options;
    // A code, not a percentage: for JPEG, BitmapFormat::JpegQuality turns 2 into 90.
    int quality;
    int readFormat;   // what the information object reports back
    bool lossless;
    bool resolution;  // the format stores one
};

// For JPEG the code read back differs from the one written, as Jpeg comes back as JpegJfif. A file
// can therefore only be written again after WriteCode has mapped the code back; the other formats
// here read back under the code they were saved with.
const SaveCase saveCases[] = {
    {"tiff", BitmapFormat::Tiff, 0, 0, BitmapFormat::Tiff, true, true},
    {"tiff-lzw", BitmapFormat::Tiff, BitmapFormat::OptionCompressed, 0, BitmapFormat::Tiff, true, true},
    {"targa", BitmapFormat::Targa, 0, 0, BitmapFormat::Targa, true, false},
    {"bmp", BitmapFormat::WindowsBitmap, 0, 0, BitmapFormat::WindowsBitmap, true, true},
    {"png", BitmapFormat::Png, 0, 0, BitmapFormat::Png, true, true},
    {"jpeg", BitmapFormat::Jpeg, 0, 2, BitmapFormat::JpegJfif, false, true},
    {"jpeg-progressive", BitmapFormat::JpegProgressive, 0, 1, BitmapFormat::JpegJfifProgressive, false, true},
};

class SaveFormats : public ::testing::TestWithParam<SaveCase>
{
protected:
    // Each test gets its own folder, which is deleted with its files when the test ends.
    QTemporaryDir dir;
};

// Mean absolute difference per channel.
double Difference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        // Compares width * 3 bytes a row and leaves out the padding. Both pictures must be RGB888
        // and of equal size, which is why the caller checks the size with ASSERT_EQ first.
        for (int x = 0; x < a.width() * 3; ++x)
            sum += std::abs(p[x] - q[x]);
    }
    return sum / (a.width() * a.height() * 3.0);
}

TEST_P(SaveFormats, RoundTripsSizePixelsAndResolution)
{
    const SaveCase& c = GetParam();
    // Smooth content, so the lossy formats stay close.
    QImage picture(37, 23, QImage::Format_RGB888);
    // The largest values are 36 * 6 = 216 and 22 * 10 = 220, so the slopes never wrap round and no
    // hard edge arises.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 6, y * 10, 128));
    // The picture is moved into the bitmap below, so the comparison needs a copy of its own.
    const QImage original = picture.copy();
    Bitmap bitmap;
    ASSERT_EQ(bitmap.AttachDib(std::move(picture)), S_OK);
    // Different values across and down, so that swapped axes would be noticed.
    ASSERT_EQ(bitmap.SetResolution(300, 150), S_OK);
    // Names such as out.tiff-lzw have no usual extension, so the format has to come from the code
    // when saving and from the file's own bytes when loading.
    const QString path = dir.filePath(QStringLiteral("out.%1").arg(c.name));
    ASSERT_EQ(bitmap.SaveFile(path, c.format, c.options, c.quality), S_OK) << qPrintable(bitmap.LastErrorText());

    BitmapFileInfo info;
    ASSERT_EQ(info.Open(path), S_OK);
    EXPECT_EQ(info.FormatCode(), c.readFormat);
    EXPECT_EQ(info.Size(), QSize(37, 23));
    // Only the compression bit is compared; a reader may report other option bits as well.
    EXPECT_EQ(info.OptionBits() & BitmapFormat::OptionCompressed, c.options & BitmapFormat::OptionCompressed);
    EXPECT_EQ(info.DpiX(), c.resolution ? 300 : 0);
    EXPECT_EQ(info.DpiY(), c.resolution ? 150 : 0);

    Bitmap back;
    ASSERT_EQ(back.LoadFile(path, 24), S_OK) << qPrintable(back.LastErrorText());
    ASSERT_EQ(back.Size(), QSize(37, 23));
    EXPECT_EQ(back.Picture().format(), QImage::Format_RGB888);
    EXPECT_EQ(back.ResolutionX(), c.resolution ? 300 : 0);
    // Lossless formats must match exactly. JPEG may be off by less than 4 of 255 levels on
    // average, which the smooth content allows.
    if (c.lossless)
        EXPECT_EQ(back.Picture(), original);
    else
        EXPECT_LT(Difference(back.Picture(), original), 4.0);
}

// What matters is the order: format and options are read before the file is overwritten, because
// afterwards nothing else tells how it was stored.
TEST_P(SaveFormats, WrittenAgainKeepsFormatAndOptions)
{
    const SaveCase& c = GetParam();
    Bitmap bitmap;
    ASSERT_EQ(bitmap.AttachDib(PictureFixtures::Flat(20, 10, qRgb(90, 90, 90))), S_OK);
    bitmap.SetResolution(200, 200);
    const QString path = dir.filePath(QStringLiteral("again.%1").arg(c.name));
    ASSERT_EQ(bitmap.SaveFile(path, c.format, c.options, c.quality), S_OK);

    // As a printer output file is turned back: read what it is, load, turn, write over it.
    BitmapFileInfo info;
    ASSERT_EQ(info.Open(path), S_OK);
    const int format = info.FormatCode();
    const int options = info.OptionBits();
    const int writeCode = BitmapFormat::WriteCode(format);
    // Only the two JPEG write codes take a quality; the others get 0.
    const int quality = writeCode == BitmapFormat::Jpeg || writeCode == BitmapFormat::JpegProgressive ? 2 : 0;
    Bitmap again;
    ASSERT_EQ(again.LoadFile(path, 0), S_OK);
    // Turns 20 x 10 into 10 x 20, so the size checked below shows that the new picture was
    // written. The resolution is 200 both ways and is not changed by the swap of axes.
    ASSERT_EQ(again.Turn(0.75f), S_OK);
    ASSERT_EQ(again.SaveFile(path, writeCode, options, quality), S_OK);

    BitmapFileInfo after;
    ASSERT_EQ(after.Open(path), S_OK);
    EXPECT_EQ(after.FormatCode(), format);
    EXPECT_EQ(after.OptionBits(), options);
    EXPECT_EQ(after.Size(), QSize(10, 20));
    EXPECT_EQ(after.DpiX(), info.DpiX());
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveFormats, ::testing::ValuesIn(saveCases),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so tiff-lzw becomes tiff_lzw.
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

TEST(BitmapSave, GreyOptionWritesGreyAndReadsBack)
{
    QTemporaryDir dir;
    for (int format : {BitmapFormat::Tiff, BitmapFormat::Png, BitmapFormat::WindowsBitmap, BitmapFormat::Jpeg}) {
        QImage grey(16, 8, QImage::Format_RGB888);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                grey.setPixel(x, y, qRgb(x * 16, x * 16, x * 16));
        Bitmap bitmap;
        ASSERT_EQ(bitmap.AttachDib(grey.copy()), S_OK);
        const QString path = dir.filePath(QStringLiteral("grey%1").arg(format));
        ASSERT_EQ(bitmap.SaveFile(path, format, BitmapFormat::OptionGrey, 1), S_OK) << format;
        BitmapFileInfo info;
        ASSERT_EQ(info.Open(path), S_OK) << format;
        // The option must be visible in the file itself, not just accepted when saving.
        EXPECT_TRUE(info.OptionBits() & BitmapFormat::OptionGrey) << format;
        Bitmap back;
        ASSERT_EQ(back.LoadFile(path, 24), S_OK) << format;
        // A grey file loads as a 24-bit picture with three equal channels, so the lossless formats
        // must give the ramp back exactly; JPEG is lossy and is left out of this comparison.
        if (format != BitmapFormat::Jpeg) {
            EXPECT_EQ(back.Picture(), grey) << format;
        }
    }
}

// The tags of a little-endian TIFF's first directory, in file order.
QList<int> FirstTiffTags(const QByteArray& file)
{
    // Reads a number of the given length, lowest byte first: 08 00 00 00 gives 8. It does not
    // check the range itself, so each call below comes after a test of the file size.
    auto at = [&](qint64 i, int bytes) {
        quint32 v = 0;
        for (int k = 0; k < bytes; ++k)
            v |= static_cast<quint32>(static_cast<uchar>(file[static_cast<int>(i + k)])) << (8 * k);
        return v;
    };
    QList<int> tags;
    // Too short for the 8-byte header, or not little-endian: the empty list makes the caller's
    // assertion fail.
    if (file.size() < 8 || !file.startsWith("II"))
        return tags;
    // Kept in 64 bits, so that adding to an offset near the 32-bit limit cannot wrap round and
    // pass the size check.
    const qint64 ifd = at(4, 4);
    if (ifd + 2 > file.size())
        return tags;
    const int count = static_cast<int>(at(ifd, 2));
    // The entries follow the 2-byte count and take 12 bytes each. With the directory at 8, the
    // first tag stands at 10 and the second at 22. The loop ends early if an entry would run past
    // the end of the file.
    for (int i = 0; i < count && ifd + 2 + (i + 1) * 12 <= file.size(); ++i)
        tags.append(static_cast<int>(at(ifd + 2 + i * 12, 2)));
    return tags;
}

TEST(BitmapSave, NoResolutionStaysNone)
{
    QTemporaryDir dir;
    for (int format : {BitmapFormat::Tiff, BitmapFormat::Png, BitmapFormat::WindowsBitmap, BitmapFormat::Jpeg}) {
        Bitmap bitmap;
        ASSERT_EQ(bitmap.AttachDib(PictureFixtures::Patterned(8, 8)), S_OK);
        // A new QImage carries a default resolution and AttachDib takes over the one in the image,
        // so it has to be set to zero explicitly.
        ASSERT_EQ(bitmap.SetResolution(0, 0), S_OK);
        const QString path = dir.filePath(QStringLiteral("none%1").arg(format));
        ASSERT_EQ(bitmap.SaveFile(path, format, 0, 0), S_OK) << format;
        BitmapFileInfo info;
        ASSERT_EQ(info.Open(path), S_OK) << format;
        EXPECT_EQ(info.DpiX(), 0) << format;
        EXPECT_EQ(info.DpiY(), 0) << format;
        Bitmap back;
        EXPECT_EQ(back.LoadFile(path, 24), S_OK) << format;
        if (format == BitmapFormat::Tiff) {
            // No resolution means no resolution tags, not tags that say "no unit".
            const QList<int> tags = FirstTiffTags(PictureFixtures::ReadFile(path));
            // An empty list would pass every check below without a tag having been read.
            ASSERT_FALSE(tags.isEmpty());
            // In TIFF, 282 and 283 are the horizontal and vertical resolution and 296 is their
            // unit.
            for (int tag : {282, 283, 296})
                EXPECT_FALSE(tags.contains(tag)) << tag;
            // TIFF wants the entries in ascending order, which has to hold after tags have been
            // left out too.
            EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
        }
    }
}

// The file holds plain text under a picture name, so any write, even one given up halfway, would
// show. The three refusals have to come before the file is touched.
TEST(BitmapSave, FailuresLeaveTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.png");
    ASSERT_TRUE(PictureFixtures::WriteFile(path, "old contents"));

    Bitmap empty;
    EXPECT_EQ(empty.SaveFile(path, BitmapFormat::Png, 0, 0), E_UNEXPECTED);
    Bitmap bitmap;
    ASSERT_EQ(bitmap.AttachDib(PictureFixtures::Patterned(4, 4)), S_OK);
    // Gif is a known format code, but not one that can be written; it is refused in the same way
    // as the number 99.
    EXPECT_EQ(bitmap.SaveFile(path, BitmapFormat::Gif, 0, 0), E_INVALIDARG);
    EXPECT_EQ(bitmap.SaveFile(path, 99, 0, 0), E_INVALIDARG);
    EXPECT_EQ(PictureFixtures::ReadFile(path), QByteArray("old contents"));

    // Missing folders are not created, and the error names the failed write, not a bad argument.
    EXPECT_EQ(bitmap.SaveFile(dir.filePath("no/such/folder/x.png"), BitmapFormat::Png, 0, 0), STG_E_WRITEFAULT);
}

// Targa stores the width in 16 bits, so 65535 is the limit. Cut down to 16 bits, 70000 would
// become 4464 and the file would describe another picture. The refusal must not leave a file
// behind either.
TEST(BitmapSave, TargaLargerThanTheFormatIsRefused)
{
    QTemporaryDir dir;
    Bitmap bitmap;
    ASSERT_EQ(bitmap.AttachDib(QImage(70000, 1, QImage::Format_RGB888)), S_OK);
    EXPECT_EQ(bitmap.SaveFile(dir.filePath("wide.tga"), BitmapFormat::Targa, 0, 0), STG_E_WRITEFAULT);
    EXPECT_FALSE(QFile::exists(dir.filePath("wide.tga")));
}

TEST(BitmapSave, JpegQualityCodesFollowTheTable)
{
    EXPECT_EQ(BitmapFormat::JpegQuality(0), 75);
    EXPECT_EQ(BitmapFormat::JpegQuality(2), 90);
    // Codes outside the table still give a usable quality: one below zero counts as 0, and a large
    // one such as 40 gives 50.
    EXPECT_EQ(BitmapFormat::JpegQuality(-3), 75);
    EXPECT_EQ(BitmapFormat::JpegQuality(40), 50);
    // Higher quality codes give larger files, so the table reaches the writer.
    QTemporaryDir dir;
    Bitmap bitmap;
    ASSERT_EQ(bitmap.AttachDib(PictureFixtures::Patterned(64, 64)), S_OK);
    ASSERT_EQ(bitmap.SaveFile(dir.filePath("q1.jpg"), BitmapFormat::Jpeg, 0, 1), S_OK);
    ASSERT_EQ(bitmap.SaveFile(dir.filePath("q5.jpg"), BitmapFormat::Jpeg, 0, 5), S_OK);
    // The same picture is saved twice, so only the quality can change the size; code 1 has to give
    // the larger file and code 5 the smaller.
    EXPECT_GT(QFileInfo(dir.filePath("q1.jpg")).size(), QFileInfo(dir.filePath("q5.jpg")).size());
}

// Several codes met in reading share one write code, so the exact variant is not kept. A code
// without variants, such as 75, comes back unchanged.
TEST(BitmapSave, WriteCodesOfJpegVariants)
{
    EXPECT_EQ(BitmapFormat::WriteCode(21), 10);
    EXPECT_EQ(BitmapFormat::WriteCode(23), 10);
    EXPECT_EQ(BitmapFormat::WriteCode(22), 11);
    EXPECT_EQ(BitmapFormat::WriteCode(24), 11);
    EXPECT_EQ(BitmapFormat::WriteCode(75), 75);
}
} // namespace

namespace
{
// A page rendered into an off-screen context and written as the bitmap-file output writes it:
// the context's picture is taken over without a copy, then table, sharpening, turn and save.
TEST(BitmapSave, RenderedPageThroughTheWholeOutputPath)
{
    QTemporaryDir dir;
    auto dc = DeviceContext::CreateImage(1800, 1200, 300, 300); // 6 x 4 inches at 300 dpi
    ASSERT_TRUE(dc);
    // Paints the left half only. The last check expects the other half to be black after the
    // inversion, so a new image context has to start out white.
    dc->FillRect(QRect(0, 0, 900, 1200), RGB(200, 0, 0));
    QImage page = dc->TakeImage();
    // constBits does not detach the image. The same address after AttachDib proves that the pixels
    // were taken over and not copied.
    const uchar* bits = page.constBits();
    Bitmap bitmap;
    ASSERT_EQ(bitmap.AttachDib(std::move(page)), S_OK);
    EXPECT_EQ(bitmap.Picture().constBits(), bits);
    ASSERT_EQ(bitmap.SetResolution(300, 300), S_OK);
    LutTable invert;
    invert.entries = 256;
    invert.channels = 3;
    invert.bytes.resize(768);
    // i % 256 starts again at each of the three curves, so byte 256, the first of the second
    // curve, is 255 like byte 0.
    for (int i = 0; i < 768; ++i)
        invert.bytes[i] = static_cast<char>(255 - i % 256);
    ASSERT_EQ(bitmap.ApplyTable(invert), S_OK);
    // Both halves are flat, so sharpening changes pixels only next to the line between them; the
    // two points checked at the end lie far from it.
    ASSERT_EQ(bitmap.Sharpen(3, 100), S_OK);
    ASSERT_EQ(bitmap.Turn(0.25f), S_OK);
    const QString path = dir.filePath("page.bmp");
    ASSERT_EQ(bitmap.SaveFile(path, BitmapFormat::WindowsBitmap, 0, 0), S_OK);

    const QByteArray file = PictureFixtures::ReadFile(path);
    // 14 bytes of file header and 40 of picture header; the fields read below all lie inside them.
    ASSERT_GE(file.size(), 54);
    // The top byte is widened to unsigned before the shift by 24, which could otherwise run into
    // the sign bit of an int.
    auto le32 = [&](int at) {
        return static_cast<quint32>(static_cast<uchar>(file[at])) | (static_cast<uchar>(file[at + 1]) << 8) |
               (static_cast<uchar>(file[at + 2]) << 16) | (static_cast<quint32>(static_cast<uchar>(file[at + 3])) << 24);
    };
    EXPECT_EQ(le32(18), 1200u); // turned: 4 x 6 inches
    EXPECT_EQ(le32(22), 1800u);
    // 300 dpi is 300 / 0.0254 = 11811.02 dots per metre, stored as a whole number.
    EXPECT_EQ(le32(38), 11811u);
    EXPECT_EQ(le32(42), 11811u);
    Bitmap back;
    ASSERT_EQ(back.LoadFile(path, 24), S_OK);
    // The left half (red, inverted to cyan) is at the bottom after a counter-clockwise turn.
    EXPECT_EQ(back.Picture().pixel(600, 1700), qRgb(55, 255, 255));
    // After the turn, row y comes from column 1799 - y. Row 1700 is old column 99 in the red half,
    // and row 100 is old column 1699 in the half left white, which the table made black.
    EXPECT_EQ(back.Picture().pixel(600, 100), qRgb(0, 0, 0));
}
} // namespace
