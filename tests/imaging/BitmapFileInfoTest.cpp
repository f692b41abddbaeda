// The file information object: header fields read without decoding, for files written by Qt and
// by hand (Exif blocks, resolution units), and refusals of what is not a picture.

#include "imaging/BitmapFileInfo.h"
#include "imaging/BitmapFormat.h"
#include "support/PictureFixtures.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
QByteArray Jpeg(const QImage& image, int dpm, bool progressive = false)
{
    QImage copy = image.copy();
    copy.setDotsPerMeterX(dpm);
    copy.setDotsPerMeterY(dpm);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(copy));
    return buffer.data();
}

// An APP1 Exif block whose first directory states the resolution in the given unit (2 inch, 3 cm).
QByteArray ExifBlock(quint32 xRes, quint32 yRes, quint16 unit)
{
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    auto be16 = [&](quint16 v) { tiff.append(static_cast<char>(v >> 8)).append(static_cast<char>(v & 0xFF)); };
    auto be32 = [&](quint32 v) {
        for (int s = 24; s >= 0; s -= 8)
            tiff.append(static_cast<char>((v >> s) & 0xFF));
    };
    be16(3);
    const quint32 rationals = 8 + 2 + 3 * 12 + 4;
    be16(282); be16(5); be32(1); be32(rationals);
    be16(283); be16(5); be32(1); be32(rationals + 8);
    be16(296); be16(3); be32(1); be16(unit); be16(0);
    be32(0);
    be32(xRes); be32(1);
    be32(yRes); be32(1);
    QByteArray block("\xFF\xE1", 2);
    const int length = 2 + 6 + tiff.size();
    block.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
    block.append(QByteArray("Exif\0\0", 6)).append(tiff);
    return block;
}

// Drops the JFIF block that Qt writes after the start marker.
QByteArray WithoutJfif(const QByteArray& jpeg)
{
    const int length = (static_cast<uchar>(jpeg[4]) << 8) | static_cast<uchar>(jpeg[5]);
    return jpeg.left(2) + jpeg.mid(4 + length);
}

TEST(BitmapFileInfo, JpegCodesAndResolutionSources)
{
    const QImage picture = PictureFixtures::Patterned(33, 21);
    const QByteArray baseline = Jpeg(picture, 11811);
    const QByteArray progressive = Jpeg(picture, 11811, true);
    struct Case
    {
        const char* name;
        QByteArray data;
        int format;
        int dpiX, dpiY;
    };
    const Case cases[] = {
        {"jfif", baseline, BitmapFormat::JpegJfif, 300, 300},
        {"jfif progressive", progressive, BitmapFormat::JpegJfifProgressive, 300, 300},
        // JFIF density wins over Exif.
        {"exif beside jfif", baseline.left(20) + ExifBlock(72, 72, 2) + baseline.mid(20), BitmapFormat::JpegExif, 300, 300},
        // Exif alone: dots per centimetre become dots per inch.
        {"exif only", baseline.left(2) + ExifBlock(100, 50, 3) + WithoutJfif(baseline).mid(2), BitmapFormat::JpegExif, 254, 127},
        {"exif progressive", progressive.left(2) + ExifBlock(300, 300, 2) + WithoutJfif(progressive).mid(2),
         BitmapFormat::JpegExifProgressive, 300, 300},
        {"no unit", baseline.left(2) + ExifBlock(300, 300, 1) + WithoutJfif(baseline).mid(2), BitmapFormat::JpegExif, 0, 0},
    };
    for (const Case& c : cases) {
        BitmapFileInfo info;
        ASSERT_EQ(info.OpenData(c.data), S_OK) << c.name;
        EXPECT_EQ(info.FormatCode(), c.format) << c.name;
        EXPECT_EQ(info.Size(), QSize(33, 21)) << c.name;
        EXPECT_EQ(info.DpiX(), c.dpiX) << c.name;
        EXPECT_EQ(info.DpiY(), c.dpiY) << c.name;
        EXPECT_EQ(info.OptionBits(), 0) << c.name;
    }
}

TEST(BitmapFileInfo, SlotsAnswerAfterOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.png");
    QImage picture = PictureFixtures::Patterned(300, 200);
    picture.setDotsPerMeterX(3937); // 100 dpi
    picture.setDotsPerMeterY(7874); // 200 dpi
    ASSERT_TRUE(picture.save(path, "png"));
    BitmapFileInfo info;
    ASSERT_EQ(info.Open(path), S_OK);
    int v = -1;
    EXPECT_EQ(info.Format(&v), S_OK);
    EXPECT_EQ(v, BitmapFormat::Png);
    EXPECT_EQ(info.Width(&v), S_OK);
    EXPECT_EQ(v, 300);
    EXPECT_EQ(info.Height(&v), S_OK);
    EXPECT_EQ(v, 200);
    EXPECT_EQ(info.ResolutionX(&v), S_OK);
    EXPECT_EQ(v, 100);
    EXPECT_EQ(info.ResolutionY(&v), S_OK);
    EXPECT_EQ(v, 200);
    EXPECT_EQ(info.SizeMeasure(&v), S_OK);
    EXPECT_EQ(v, QFileInfo(path).size());
    EXPECT_EQ(info.StoredSizeCount(&v), S_OK);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(info.Format(nullptr), E_POINTER);
}

TEST(BitmapFileInfo, RefusesWhatIsNotAPicture)
{
    QTemporaryDir dir;
    BitmapFileInfo info;
    EXPECT_EQ(info.Open(dir.filePath("missing.jpg")), STG_E_FILENOTFOUND);
    EXPECT_EQ(info.Open(QString()), STG_E_FILENOTFOUND);

    const QByteArray tiff = PictureFixtures::MultiPageTiff({PictureFixtures::Flat(4, 4, 0)}, 0);
    QByteArray loopedTiff = PictureFixtures::MultiPageTiff({PictureFixtures::Flat(4, 4, 0), PictureFixtures::Flat(2, 2, 0)}, 0);
    // The second directory's link pointing back at the first one.
    const int firstIfd = static_cast<uchar>(loopedTiff[4]) | (static_cast<uchar>(loopedTiff[5]) << 8);
    const QByteArray cases[] = {
        QByteArray("not a picture at all, just words"),
        QByteArray("\x89PNG\r\n\x1A\n", 8),
        QByteArray("\xFF\xD8\xFF\xD9", 4),
        QByteArray("BM") + QByteArray(60, '\0'),
        QByteArray("GIF89a\0\0\0\0", 10),
        QByteArray("P6\n# only a comment\n"),
        QByteArray("II*\0\xFF\xFF\xFF\x7F", 8),
        tiff.left(tiff.size() - 30),
        QByteArray("\0\0\1\0\1\0", 6) + QByteArray(16, '\xFF'),
        // An unsigned TARGA header passes only under a TARGA name.
        QByteArray("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x18\x20\1\2\3", 21),
    };
    for (const QByteArray& data : cases) {
        EXPECT_EQ(info.OpenData(data), E_FAIL) << data.left(12).toHex().constData();
        EXPECT_FALSE(info.IsOpen());
    }

    // A chain of directories that loops ends at the loop: the last directory's link (the file's
    // last four bytes) points back at the first.
    const int next = loopedTiff.size() - 4;
    loopedTiff[next] = static_cast<char>(firstIfd & 0xFF);
    loopedTiff[next + 1] = static_cast<char>((firstIfd >> 8) & 0xFF);
    ASSERT_EQ(info.OpenData(loopedTiff), S_OK);
    EXPECT_EQ(info.StoredSizes().size(), 2);

    const QString tga = dir.filePath("x.tga");
    ASSERT_TRUE(PictureFixtures::WriteFile(tga, cases[9]));
    EXPECT_EQ(info.Open(tga), S_OK);
    EXPECT_EQ(info.FormatCode(), BitmapFormat::Targa);
}
} // namespace
