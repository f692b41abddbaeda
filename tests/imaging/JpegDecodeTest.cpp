// JPEG decoding at the size that is needed: the reduced scale chosen, what the load gives for
// previews and for printing, and the colour spaces that cameras and prepress write.

#include "imaging/Bitmap.h"
#include "imaging/JpegDecoder.h"
#include "support/PictureFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace
{
// Quality 95 keeps the loss small, so that flat colours come back within the 2 or 3 steps the
// tests allow.
QByteArray Encode(const QImage& image, bool progressive = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return buffer.data();
}

// A CMYK JPEG as prepress programs write it (Adobe marker, inverted inks) of one colour.
QByteArray CmykJpeg(int width, int height, const unsigned char cmyk[4])
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The standard handler ends the process on a fatal error, so the calls below need no error
    // checks. The err field must be set before jpeg_create_compress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    // The library allocates the buffer and may replace it as it grows, so data and size are final
    // only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &data, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    // The defaults are derived from in_color_space, so that has to be set first; for CMYK they
    // include the Adobe marker. They also reset the quality, which is why jpeg_set_quality
    // follows.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < 4; ++c)
            row[static_cast<size_t>(x) * 4 + c] = cmyk[c];
    // jpeg_write_scanlines advances next_scanline, which ends the loop. The same row is written
    // each time because the picture has one colour.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied here, before free releases the buffer. jpeg_destroy_compress does not
    // release it.
    QByteArray out(reinterpret_cast<const char*>(data), static_cast<int>(size));
    jpeg_destroy_compress(&cinfo);
    std::free(data);
    return out;
}

TEST(JpegDecode, TheSmallestScaleNotBelowTheNeededSize)
{
    struct Case
    {
        QSize stored, needed;
        int scale;
    };
    // Scales are eighths of the stored size. For 1200 x 900 out of 4000 x 3000, 2/8 gives a width
    // of 1000, too little, and 3/8 gives 1500 x 1125. A needed height of 1126 is one more than 3/8
    // offers, so it takes 4.
    const Case cases[] = {
        {{4000, 3000}, {1200, 900}, 3},
        {{4000, 3000}, {500, 375}, 1},
        {{4000, 3000}, {501, 1}, 2},   // one side decides
        {{4000, 3000}, {1, 1126}, 4},
        {{4000, 3000}, {4000, 3000}, 8},
        {{4000, 3000}, {8000, 10}, 8}, // never more than the stored size
        {{4000, 3000}, {}, 8},
        {{7, 5}, {1, 1}, 1},           // sides round up: 1/8 of 7 is 1
        {{9, 9}, {2, 2}, 1},
        {{9, 9}, {3, 3}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JpegDecoder::ScaleFor(c.stored, c.needed), c.scale)
            << c.stored.width() << "x" << c.stored.height() << " for " << c.needed.width() << "x" << c.needed.height();
}

TEST(JpegDecode, LoadsAtTheNeededOrTheExactSize)
{
    QTemporaryDir dir;
    const QImage picture = PictureFixtures::Flat(1600, 1200, qRgb(200, 100, 50));
    struct Case
    {
        const char* name;
        bool progressive;
        QSize needed, exact, expected;
    };
    // For 500 x 300 out of 1600 x 1200, 2/8 would be 400 wide and too narrow, so 3/8 gives 600 x
    // 450. An exact size is met to the pixel, even where 123 x 77 does not keep the proportions.
    const Case cases[] = {
        {"needed", false, {500, 300}, {}, {600, 450}},
        {"needed progressive", true, {500, 300}, {}, {600, 450}},
        {"full", false, {}, {}, {1600, 1200}},
        {"exact", false, {}, {123, 77}, {123, 77}}, // a preview: reduced scale, then our filter
        {"exact progressive", true, {}, {400, 300}, {400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("p.jpg");
        ASSERT_TRUE(PictureFixtures::WriteFile(path, Encode(picture, c.progressive)));
        Bitmap bitmap;
        // An empty size asks for nothing, so the "full" case loads all 1600 x 1200 pixels.
        bitmap.SetNeededSize(c.needed);
        bitmap.SetDecodeSize(c.exact);
        ASSERT_EQ(bitmap.LoadFile(path, 24), S_OK);
        EXPECT_EQ(bitmap.Size(), c.expected);
        const QRgb centre = bitmap.Picture().pixel(c.expected.width() / 2, c.expected.height() / 2);
        EXPECT_NEAR(qRed(centre), 200, 3);
        EXPECT_NEAR(qGreen(centre), 100, 3);
        EXPECT_NEAR(qBlue(centre), 50, 3);
        // The sizes count for one load only.
        ASSERT_EQ(bitmap.LoadFile(path, 24), S_OK);
        EXPECT_EQ(bitmap.Size(), QSize(1600, 1200));
    }
}

TEST(JpegDecode, GreyAndCmykLoadAsRgb)
{
    QTemporaryDir dir;
    const QString grey = dir.filePath("grey.jpg");
    ASSERT_TRUE(PictureFixtures::WriteFile(
        grey, Encode(PictureFixtures::Flat(64, 48, qRgb(90, 90, 90)).convertToFormat(QImage::Format_Grayscale8))));
    Bitmap bitmap;
    ASSERT_EQ(bitmap.LoadFile(grey, 24), S_OK);
    EXPECT_EQ(bitmap.Picture().format(), QImage::Format_RGB888);
    EXPECT_NEAR(qRed(bitmap.Picture().pixel(10, 10)), 90, 2);
    // The level may be slightly off after compression, but the channels of a grey picture must
    // stay equal, so this check has no tolerance.
    EXPECT_EQ(qRed(bitmap.Picture().pixel(10, 10)), qBlue(bitmap.Picture().pixel(10, 10)));

    // Inverted inks: 255 is no ink. Cyan 200 of 255 (inverted 55) with no black is red 55.
    const unsigned char inks[4] = {55, 255, 255, 255};
    const QString cmyk = dir.filePath("cmyk.jpg");
    ASSERT_TRUE(PictureFixtures::WriteFile(cmyk, CmykJpeg(40, 24, inks)));
    // The same Bitmap is loaded again, so the size check also shows that the 64 x 48 grey picture
    // has been replaced.
    ASSERT_EQ(bitmap.LoadFile(cmyk, 24), S_OK);
    EXPECT_EQ(bitmap.Size(), QSize(40, 24));
    const QRgb p = bitmap.Picture().pixel(20, 12);
    EXPECT_NEAR(qRed(p), 55, 3);
    // Magenta, yellow and black are stored as 255, no ink, so green and blue keep their full 255.
    EXPECT_NEAR(qGreen(p), 255, 3);
    EXPECT_NEAR(qBlue(p), 255, 3);
}
} // namespace
