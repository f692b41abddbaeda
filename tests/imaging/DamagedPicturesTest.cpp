// The imaging readers of outside bytes fed damaged copies of what our writers (and Qt's) make:
// picture headers, whole pictures decoded from streams, the bitmap stream form, the "@Images"
// catalog, look-up tables and the fixed frame records. Each must answer its documented results,
// never crash, hang, allocate what the bytes cannot hold or read outside them.

#include "support/DamagedInputs.h"
#include "support/PictureFixtures.h"

#include "Ostra/MemoryStream.h"
#include "imaging/Bitmap.h"
#include "imaging/BitmapFileInfo.h"
#include "imaging/Image.h"
#include "imaging/ImageFrame.h"
#include "imaging/ImageList.h"
#include "imaging/ImagePlacement.h"
#include "imaging/ImageSize.h"
#include "imaging/ImageUnits.h"
#include "imaging/JobImagesWriter.h"
#include "imaging/Layout.h"
#include "imaging/Lut.h"
#include "imaging/RenderParams.h"
#include "imaging/TargaWriter.h"
#include "platform/CompoundFile.h"
#include "platform/CompoundFileWriter.h"
#include "platform/DeviceContext.h"
#include "platform/Storage.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace
{

QByteArray Encoded(const QImage& picture, const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(picture)) << format << ": " << writer.errorString().toStdString();
    return buffer.data();
}

void Be16(QByteArray& out, int v)
{
    out.append(static_cast<char>(v >> 8)).append(static_cast<char>(v & 0xFF));
}

// A JPEG with an Exif block that states 300 x 200 dots per inch, inserted after the start marker.
QByteArray ExifJpeg(const QImage& picture)
{
    const QByteArray tiff = QByteArray::fromHex(
        "49492a0008000000"                                     // little-endian, first directory at 8
        "0300"                                                 // three entries
        "1a01050001000000" "32000000"                          // x resolution at 50
        "1b01050001000000" "3a000000"                          // y resolution at 58
        "2801030001000000" "02000000"                          // unit: inch
        "00000000"                                             // no next directory
        "2c01000001000000" "c800000001000000");                // 300/1, 200/1
    QByteArray segment = QByteArray::fromHex("ffe1");
    Be16(segment, 2 + 6 + static_cast<int>(tiff.size()));
    segment.append("Exif\0\0", 6).append(tiff);
    QByteArray jpeg = Encoded(picture, "jpeg");
    return jpeg.insert(2, segment);
}

QByteArray Targa(const QImage& picture)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(TargaWriter::Write(picture, buffer));
    return buffer.data();
}

struct PictureCase
{
    const char* name;
    QByteArray bytes;
};

// Small pictures of every format the header reader knows, so every position can be damaged.
std::vector<PictureCase> PictureFiles()
{
    const QImage colour = PictureFixtures::Patterned(8, 6, 3);
    const QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
    QImage withDpi = colour;
    withDpi.setDotsPerMeterX(11811); // 300 dpi
    withDpi.setDotsPerMeterY(7874);
    return {
        {"PNG", Encoded(withDpi, "png")},
        {"grey PNG", Encoded(grey, "png")},
        {"JPEG", Encoded(withDpi, "jpeg")},
        {"Exif JPEG", ExifJpeg(colour)},
        {"BMP", Encoded(withDpi, "bmp")},
        {"8-bit BMP", Encoded(grey.convertToFormat(QImage::Format_Indexed8), "bmp")},
        {"TIFF pages", PictureFixtures::MultiPageTiff({colour, PictureFixtures::Patterned(4, 3, 5)}, 150)},
        {"icon", PictureFixtures::Icon({colour, PictureFixtures::Patterned(4, 4, 7)})},
        {"GIF", QByteArray::fromHex("474946383961" "01000100" "800000" "000000ffffff" "21f9040100000000"
                                    "2c000000000100010000" "02024401003b")},
        {"WebP", Encoded(colour, "webp")},
        {"PPM", Encoded(colour, "ppm")},
        {"PGM", Encoded(grey, "pgm")},
        {"TARGA", Targa(colour)},
    };
}

// The header reader: S_OK with sane answers, or E_FAIL with the object empty.
void ReadHeader(const QByteArray& bytes)
{
    BitmapFileInfo info;
    const HRESULT hr = info.OpenData(bytes);
    ASSERT_TRUE(hr == S_OK || hr == E_FAIL) << std::hex << hr;
    if (FAILED(hr))
    {
        EXPECT_FALSE(info.IsOpen());
        EXPECT_TRUE(info.StoredSizes().isEmpty());
        return;
    }
    EXPECT_GT(info.Size().width(), 0);
    EXPECT_GT(info.Size().height(), 0);
    ASSERT_FALSE(info.StoredSizes().isEmpty());
    for (const QSize& size : info.StoredSizes())
        EXPECT_FALSE(size.isEmpty());
}

bool IsLoadResult(HRESULT hr)
{
    return hr == S_OK || hr == E_FAIL || hr == E_OUTOFMEMORY || hr == STG_E_READFAULT;
}

// A whole decode from a stream: a picture of the size the header states, or a failure that
// leaves the bitmap empty.
void LoadFromStream(const QByteArray& bytes)
{
    Bitmap bitmap;
    auto stream = std::make_shared<MemoryStream>(bytes);
    const HRESULT hr = bitmap.LoadFromStream(stream.get());
    ASSERT_TRUE(IsLoadResult(hr)) << std::hex << hr;
    if (FAILED(hr))
        EXPECT_TRUE(bitmap.IsEmpty());
    else
        EXPECT_FALSE(bitmap.IsEmpty());
}

void LoadPersisted(const QByteArray& bytes)
{
    Bitmap bitmap;
    auto stream = std::make_shared<MemoryStream>(bytes);
    const HRESULT hr = bitmap.LoadPersisted(stream.get());
    ASSERT_TRUE(IsLoadResult(hr)) << std::hex << hr;
    EXPECT_EQ(FAILED(hr), bitmap.IsEmpty());
}

// A catalog inside an "@Images" storage, with the pictures the valid catalog refers to.
std::shared_ptr<Storage> ImagesWithCatalog(const JobImagesWriter& job, const QByteArray& catalog)
{
    CompoundFileWriter file;
    EXPECT_EQ(job.Write(file), S_OK);
    EXPECT_EQ(file.WriteStream("@Images/Catalog", catalog), S_OK);
    QByteArray bytes;
    EXPECT_EQ(file.ToBytes(bytes), S_OK);
    std::shared_ptr<CompoundFile> opened;
    EXPECT_EQ(CompoundFile::OpenBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()), opened), S_OK);
    std::shared_ptr<Storage> images;
    if (opened)
        opened->Root()->OpenStorage("@Images", images);
    return images;
}

// A print job's images: a page layout with a stored picture, a picture served by id, a frame,
// properties of every stored type and an entry with a preview.
JobImagesWriter PrintJob()
{
    JobImagesWriter w;
    const ImagePlacement whole(ImageFrame(ImageUnits::Relative, 0.5, 0.5, 1, 1));
    const int page = w.AddLayout(ImageSize(ImageUnits::Inch, 4, 3));
    const int stored = w.AddImage(ImageSize(ImageUnits::Pixel, 6, 4), PictureFixtures::Patterned(6, 4, 2));
    const int served = w.AddImage(ImageSize(ImageUnits::Millimetre, 50.8, 38.1));
    const int frame = w.AddFrame(served);
    EXPECT_EQ(w.AddToLayout(page, Variant(std::int16_t(0)), "left", ImageFrame(ImageUnits::Relative, 0.25, 0.5, 0.5, 1),
                            whole, stored),
              S_OK);
    EXPECT_EQ(w.AddToLayout(page, Variant(QStringLiteral("k")), "right", ImageFrame(ImageUnits::Inch, 3, 1.5, 2, 3),
                            whole, frame),
              S_OK);
    EXPECT_EQ(w.NameInLayout(page, Variant(QStringLiteral("image")), QString(), frame), S_OK);
    EXPECT_EQ(w.SetProperty(served, "id", Variant(QStringLiteral("blue"))), S_OK);
    EXPECT_EQ(w.SetProperty(stored, "_Ostra_IcmTransform", Variant(LONG(7))), S_OK);
    EXPECT_EQ(w.SetProperty(frame, "outline", Variant(std::int16_t(1))), S_OK);
    EXPECT_EQ(w.SetProperty(stored, "r4", Variant(1.5f)), S_OK);
    EXPECT_EQ(w.SetProperty(stored, "r8", Variant(2.5)), S_OK);
    EXPECT_EQ(w.SetProperty(stored, "flag", Variant(true)), S_OK);
    EXPECT_EQ(w.SetProperty(stored, "byte", Variant(BYTE(3))), S_OK);
    EXPECT_EQ(w.AddEntry("page1", page, PictureFixtures::Patterned(4, 3, 9)), S_OK);
    EXPECT_EQ(w.AddEntry("single", stored), S_OK);
    return w;
}

QByteArray LutStream(const Lut& lut)
{
    auto stream = std::make_shared<MemoryStream>();
    EXPECT_EQ(Lut::SaveToStream(lut, stream), S_OK);
    return stream->Data();
}

template <class Record>
void DamageFixedRecord(const char* name, const Record& valid)
{
    SCOPED_TRACE(name);
    const QByteArray bytes = valid.ToBytes();
    ASSERT_EQ(bytes.size(), Record::ByteSize);
    Record back;
    ASSERT_TRUE(Record::FromBytes(bytes, back));
    EXPECT_EQ(back.ToBytes(), bytes);
    DamagedInputs::ExpectOnlyCleanFailures(bytes, [&](const QByteArray& damaged) {
        Record read = valid;
        const bool ok = Record::FromBytes(damaged, read);
        // Only a whole block is read; anything else leaves the record as it was.
        EXPECT_EQ(ok, damaged.size() == Record::ByteSize);
        if (!ok)
        {
            EXPECT_EQ(read.ToBytes(), bytes);
        }
    });
}

class DamagedPictures : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt loads its image plugins on the first use; that is no allocation of a reader's.
        for (const PictureCase& c : PictureFiles())
            LoadFromStream(c.bytes);
    }
};

} // namespace

TEST_F(DamagedPictures, ValidPicturesReadAndDecode)
{
    for (const PictureCase& c : PictureFiles())
    {
        SCOPED_TRACE(c.name);
        BitmapFileInfo info;
        ASSERT_EQ(info.OpenData(c.bytes), S_OK);
        Bitmap bitmap;
        auto stream = std::make_shared<MemoryStream>(c.bytes);
        ASSERT_EQ(bitmap.LoadFromStream(stream.get()), S_OK) << bitmap.LastErrorText().toStdString();
        EXPECT_EQ(bitmap.Size(), info.Size());
    }
}

TEST_F(DamagedPictures, HeadersGiveAnErrorNotACrash)
{
    DamagedInputs::Limits limits;
    limits.allocationLimit = 1 << 20;
    for (const PictureCase& c : PictureFiles())
    {
        SCOPED_TRACE(c.name);
        DamagedInputs::ExpectOnlyCleanFailures(c.bytes, ReadHeader, limits);
    }
}

TEST_F(DamagedPictures, DecodesFromStreamsGiveAnErrorNotACrash)
{
    // Decoding costs more than a header: a sample of positions for each format. Headers are
    // believed up to the bitmap object's limit of 400 megapixels (a damaged WebP header claims
    // 16383 x 16383 pixels, and Qt's decoder makes the picture before it finds the data short);
    // beyond that nothing may be allocated.
    DamagedInputs::Limits limits;
    limits.everyPositionUpTo = 256;
    limits.sampledPositions = 160;
    limits.allocationLimit = std::size_t(1700) << 20;
    for (const PictureCase& c : PictureFiles())
    {
        SCOPED_TRACE(c.name);
        DamagedInputs::ExpectOnlyCleanFailures(c.bytes, LoadFromStream, limits);
    }
}

TEST_F(DamagedPictures, BitmapStreamFormGivesAnErrorNotACrash)
{
    Bitmap picture;
    ASSERT_EQ(picture.AttachDib(PictureFixtures::Patterned(5, 4, 11)), S_OK);
    ASSERT_EQ(picture.SetResolution(300, 150), S_OK);
    auto stream = std::make_shared<MemoryStream>();
    ASSERT_EQ(picture.SavePersisted(stream.get()), S_OK);
    const QByteArray valid = stream->Data();
    DamagedInputs::Limits limits;
    limits.allocationLimit = std::size_t(1700) << 20;
    DamagedInputs::ExpectOnlyCleanFailures(valid, LoadPersisted, limits);
    DamagedInputs::ExpectOnlyCleanFailures(valid, LoadFromStream, limits);
}

TEST_F(DamagedPictures, ImageCatalogsGiveAnErrorAndAnEmptyList)
{
    const JobImagesWriter job = PrintJob();
    QByteArray catalog;
    ASSERT_EQ(job.CatalogBytes(catalog), S_OK);
    {
        ImageList list;
        ASSERT_EQ(list.Load(ImagesWithCatalog(job, catalog)), S_OK);
        EXPECT_EQ(list.Keys().size(), 2);
    }
    DamagedInputs::Limits limits;
    limits.everyPositionUpTo = 0;
    limits.sampledPositions = 300;
    DamagedInputs::ExpectOnlyCleanFailures(
        catalog,
        [&](const QByteArray& damaged) {
            ImageList list;
            const HRESULT hr = list.Load(ImagesWithCatalog(job, damaged));
            ASSERT_TRUE(hr == S_OK || hr == HRESULT_INVALID_DATA || hr == HRESULT_HANDLE_EOF || hr == E_OUTOFMEMORY)
                << std::hex << hr;
            if (FAILED(hr))
            {
                EXPECT_TRUE(list.Keys().isEmpty());
                return;
            }
            for (const QString& key : list.Keys())
            {
                ItemPtr item;
                ASSERT_EQ(list.GetItem(Variant(key), item), S_OK);
                ImageSize size;
                item->GetSize(size);
            }
        },
        limits);
}

TEST_F(DamagedPictures, LookUpTablesGiveAnErrorAndStayUnchanged)
{
    Lut lut;
    LutTable table;
    table.entries = 16;
    table.channels = 3;
    for (int i = 0; i < 48; ++i)
        table.bytes.append(static_cast<char>(i * 5));
    ASSERT_EQ(lut.SetTable(table), S_OK);
    ASSERT_EQ(lut.SetMode(Lut::PrintMode), S_OK);
    DamagedInputs::ExpectOnlyCleanFailures(LutStream(lut), [](const QByteArray& bytes) {
        std::shared_ptr<Lut> read;
        const HRESULT hr = Lut::LoadFromStream(std::make_shared<MemoryStream>(bytes), read);
        ASSERT_TRUE(hr == S_OK || hr == HRESULT_INVALID_DATA || hr == HRESULT_HANDLE_EOF || hr == REGDB_E_CLASSNOTREG)
            << std::hex << hr;
        if (FAILED(hr))
        {
            EXPECT_EQ(read, nullptr);
            return;
        }
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(Lut::IsValidTable(read->Table()));
    });
}

TEST_F(DamagedPictures, FixedRecordsReadOnlyWholeBlocks)
{
    const ImageFrame frame(ImageUnits::Inch, 1.5, 2.5, 3, 4, 0.25);
    DamageFixedRecord("frame", frame);
    DamageFixedRecord("size", ImageSize(ImageUnits::Millimetre, 10, 20, 0.5));
    DamageFixedRecord("placement", ImagePlacement(frame));
    RenderParams params(PixelRect{1, 2, 300, 400});
    DamageFixedRecord("render parameters", params);
}

TEST_F(DamagedPictures, HeadersThatNameNoSanePictureAreRefused)
{
    // A TIFF whose first directory offset is 0 names no page at all; it was taken for a picture of
    // no size. An extended WebP header may claim sides of 2^24, past the limit of every header.
    QByteArray tiff = PictureFixtures::MultiPageTiff({PictureFixtures::Patterned(4, 3, 1)}, 0);
    tiff.replace(4, 4, QByteArray(4, '\0'));
    QByteArray webp("RIFF\x16\0\0\0WEBPVP8X\x0a\0\0\0\0\0\0\0", 24);
    webp.append(QByteArray::fromHex("ffffff" "ffffff"));
    const PictureCase cases[] = {{"TIFF without a page", tiff}, {"WebP of 2^24 x 2^24", webp}};
    for (const PictureCase& c : cases)
    {
        BitmapFileInfo info;
        EXPECT_EQ(info.OpenData(c.bytes), E_FAIL) << c.name;
        EXPECT_FALSE(info.IsOpen()) << c.name;
    }
}

TEST_F(DamagedPictures, NestedBitmapStreamsAreRefusedAtOnce)
{
    // Bitmap stream headers nested inside each other, 24 bytes apiece, around a real picture: the
    // embedded data must be a picture file, so the reader stops at the second header instead of
    // recursing (and copying the rest) once per header.
    QByteArray inner;
    ASSERT_EQ(JobImagesWriter::PictureStreamBytes(PictureFixtures::Patterned(3, 2, 1), inner), S_OK);
    const QByteArray header = inner.left(20);
    constexpr int kLevels = 60000;
    QByteArray nested;
    nested.reserve(kLevels * 24 + inner.size());
    for (int i = 0; i < kLevels; ++i)
    {
        const quint32 rest = static_cast<quint32>((kLevels - 1 - i) * 24 + inner.size());
        nested.append(header);
        for (int k = 0; k < 4; ++k)
            nested.append(static_cast<char>((rest >> (8 * k)) & 0xFF));
    }
    nested.append(inner);
    for (const bool persisted : {true, false})
    {
        Bitmap bitmap;
        auto stream = std::make_shared<MemoryStream>(nested);
        const HRESULT hr = persisted ? bitmap.LoadPersisted(stream.get()) : bitmap.LoadFromStream(stream.get());
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_TRUE(bitmap.IsEmpty());
    }
    // One level is the stream form as written.
    Bitmap bitmap;
    EXPECT_EQ(bitmap.LoadPersisted(std::make_shared<MemoryStream>(inner).get()), S_OK);
}

TEST_F(DamagedPictures, RenderRectanglesSpanningTheIntRangeAreDrawnWithoutOverflow)
{
    // A render-parameters record whose rectangle runs from near INT_MIN to near INT_MAX: its
    // width does not fit an int, and was computed in one.
    RenderParams params(PixelRect{-1929379841, -5, 1936946035, 2000000000});
    RenderParams read;
    ASSERT_TRUE(RenderParams::FromBytes(params.ToBytes(), read));
    LayoutPtr layout = Layout::Create();
    ASSERT_EQ(layout->SetSize(ImageSize(ImageUnits::Inch, 2, 1)), S_OK);
    ImagePtr image = Image::Create();
    auto bitmap = std::make_shared<Bitmap>();
    ASSERT_EQ(bitmap->AttachDib(PictureFixtures::Patterned(4, 2, 1)), S_OK);
    ASSERT_EQ(image->AttachBitmap(bitmap), S_OK);
    const ImageFrame whole(ImageUnits::Relative, 0.5, 0.5, 1, 1);
    ASSERT_EQ(layout->AddItem(Variant(std::int16_t(0)), QString(), whole, ImagePlacement(whole), image), S_OK);
    auto dc = DeviceContext::CreateImage(32, 16, 96, 96);
    ASSERT_NE(dc, nullptr);
    const HRESULT hr = layout->Render(*dc, read, whole, ImagePlacement(whole), 0);
    EXPECT_TRUE(hr == S_OK || hr == HRESULT_INVALID_DATA) << std::hex << hr;

    // A turned picture over a rectangle far larger than the context: only the context's pixels
    // are worked out (the drawer made a picture of the whole rectangle, 1.2 GB here).
    LayoutPtr turned = Layout::Create();
    ASSERT_EQ(turned->SetSize(ImageSize(ImageUnits::Inch, 2, 1)), S_OK);
    const ImageFrame tilted(ImageUnits::Relative, 0.5, 0.5, 1, 1, 0.1);
    ASSERT_EQ(turned->AddItem(Variant(std::int16_t(0)), QString(), tilted, ImagePlacement(whole), image), S_OK);
    DamagedInputs::AllocationWatch watch;
    EXPECT_EQ(turned->Render(*dc, RenderParams(PixelRect{0, 0, 20000, 20000}), whole, ImagePlacement(whole), 0), S_OK);
    EXPECT_LE(watch.Largest(), std::size_t(16) << 20);
}

TEST_F(DamagedPictures, PartsOfTurnedPicturesAtTheirLastRowStayInsideThePicture)
{
    // A picture turned by half over a rectangle larger than the context: the part that shows
    // ends on the picture's last row and starts right of its left edge. Turning that part wrote
    // to a view whose copy read past the picture's memory.
    const QImage picture = PictureFixtures::Patterned(6, 4, 3);
    for (const double rotation : {0.5, 0.25, 0.75})
    {
        LayoutPtr layout = Layout::Create();
        ASSERT_EQ(layout->SetSize(ImageSize(ImageUnits::Inch, 1, 1)), S_OK);
        ImagePtr image = Image::Create();
        auto bitmap = std::make_shared<Bitmap>();
        ASSERT_EQ(bitmap->AttachDib(QImage(picture)), S_OK);
        ASSERT_EQ(image->AttachBitmap(bitmap), S_OK);
        const ImageFrame turned(ImageUnits::Relative, 0.5, 0.5, 1, 1, rotation);
        const ImageFrame whole(ImageUnits::Relative, 0.5, 0.5, 1, 1);
        ASSERT_EQ(layout->AddItem(Variant(std::int16_t(0)), QString(), turned, ImagePlacement(whole), image), S_OK);
        auto dc = DeviceContext::CreateImage(16, 16, 96, 96);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(layout->Render(*dc, RenderParams(PixelRect{0, 0, 64, 64}), whole, ImagePlacement(whole), 0), S_OK)
            << rotation;
        EXPECT_EQ(layout->Render(*dc, RenderParams(PixelRect{-48, -48, 16, 16}), whole, ImagePlacement(whole), 0), S_OK)
            << rotation;
    }
}
