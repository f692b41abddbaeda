/*
 * Round-trips print jobs: JobImagesWriter builds the items, a compound file holds them, ImageList
 * loads "@Images" and the items are rendered and their pixels counted. Pictures kept outside the
 * catalog reach a render through BitmapServer, which must be connected to the page beforehand.
 * Other tests patch single bytes of a written catalog to check what loading refuses and what it
 * tolerates, or check what the writer turns down. The last one lists a layout's pictures through
 * ImageAccess and changes their colours with a table.
 */
#include "ImagingFixtures.h"

#include "Ostra/MemoryStream.h"
#include "imaging/Image.h"
#include "imaging/ImageAccess.h"
#include "imaging/ImageAccessEntry.h"
#include "imaging/ImageAccessEvents.h"
#include "imaging/ImageCatalogFormat.h"
#include "imaging/ImageList.h"
#include "imaging/ImageUnits.h"
#include "imaging/JobImagesWriter.h"
#include "imaging/Layout.h"
#include "imaging/LutTableVariant.h"
#include "platform/CompoundFile.h"
#include "platform/CompoundFileWriter.h"
#include "platform/Storage.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace ImagingFixtures;

namespace
{

// Frames are given by centre and size, so a relative centre of 0.5, 0.5 with size 1 x 1 covers the
// whole picture.
const ImagePlacement kWhole(ImageFrame(ImageUnits::Relative, 0.5, 0.5, 1, 1));

// Serves the pictures of a rendered item from "@Bitmaps" on demand, as the job-file page does:
// pictures are found by an access render, matched by their "id", loaded when needed (one cached)
// and detached when drawn.
class BitmapServer : public ImageAccessEvents, public std::enable_shared_from_this<BitmapServer>
{
public:
    explicit BitmapServer(std::shared_ptr<const Storage> bitmaps) : m_bitmaps(std::move(bitmaps)) {}

    // Call this before the render that needs the pictures. It returns void because the ASSERT
    // macros need that; a failed one leaves only this function, and the calling test goes on.
    void Connect(Item& item)
    {
        ImageAccess access;
        ASSERT_EQ(item.RenderToAccess(access, RenderParams()), S_OK);
        LONG count = 0;
        access.GetCount(count);
        for (LONG i = 0; i < count; ++i)
        {
            std::shared_ptr<ImageAccessEntry> entry;
            ASSERT_EQ(access.GetEntry(Variant(i), entry), S_OK);
            ImagePtr picture;
            entry->GetPicture(picture);
            Variant id;
            // Pictures without an id, such as the red one of PrintJob, are not subscribed to. An
            // empty id must be left out too: it would equal the initial empty m_cachedName and
            // pass for cached while m_cached is still null.
            if (FAILED(picture->GetProperty("id", id)) || id.ToString().value_or("").isEmpty())
                continue;
            DWORD cookie = 0;
            // shared_from_this needs the server to be owned by a shared_ptr already, so create it
            // with make_shared and not on the stack.
            ASSERT_EQ(picture->Advise(shared_from_this(), cookie), S_OK);
            m_ids[picture.get()] = *id.ToString();
        }
    }

    // Returns 1 once a bitmap is attached, and 0 for a picture that is not ours or whose stream
    // cannot be opened or loaded.
    short PictureNeeded(Image& picture) override
    {
        const auto it = m_ids.find(&picture);
        if (it == m_ids.end())
            return 0;
        // The cache is matched by name and not by picture: the second "blue" picture finds the
        // name unchanged and opens no stream.
        if (it->second != m_cachedName)
        {
            StreamPtr stream;
            if (FAILED(m_bitmaps->OpenStream(it->second, stream)))
                return 0;
            // Counted as soon as the stream opens, so a stream that then fails to load is counted
            // as well.
            ++opened;
            auto bitmap = std::make_shared<Bitmap>();
            if (FAILED(bitmap->LoadPersisted(stream.get())))
                return 0;
            // Name and bitmap change together and only after a successful load. After a failure
            // the old pair still belongs together.
            m_cachedName = it->second;
            m_cached = bitmap;
        }
        picture.AttachBitmap(m_cached);
        return 1;
    }

    void PictureDrawn(Image& picture) override
    {
        if (m_ids.count(&picture))
        {
            // Drops the picture's hold on the bitmap, while m_cached keeps it for the next picture
            // of the same id.
            picture.AttachBitmap(nullptr);
            ++drawn;
        }
    }

    int opened = 0;
    int drawn = 0;

private:
    std::shared_ptr<const Storage> m_bitmaps;
    // The keys are plain addresses and keep nothing alive: the connected item has to outlive the
    // renders that are served from here.
    std::map<Image*, QString> m_ids;
    QString m_cachedName;
    std::shared_ptr<Bitmap> m_cached;
};

// A print job as a client writes one: a 4 x 3 inch page holding a picture stored with its image
// (red, left half) and two copies of one picture kept only in "@Bitmaps" (blue, top and bottom of
// the right half).
JobImagesWriter PrintJob()
{
    JobImagesWriter w;
    const int page = w.AddLayout(ImageSize(ImageUnits::Inch, 4, 3));
    const int stored = w.AddImage(ImageSize(ImageUnits::Pixel, 20, 30), SolidPicture(20, 30, Red));
    // No image is passed for these two, just a size: 50.8 x 38.1 mm is 2 x 1.5 inches, the size of
    // the frames they are placed in below.
    const int served = w.AddImage(ImageSize(ImageUnits::Millimetre, 50.8, 38.1));
    const int servedAgain = w.AddImage(ImageSize(ImageUnits::Millimetre, 50.8, 38.1));
    // On the 4 x 3 inch page this relative frame is centred at 1, 1.5 inches and measures 2 x 3,
    // so it spans x from 0 to 2.
    EXPECT_EQ(w.AddToLayout(page, Variant(std::int16_t(0)), "left", ImageFrame(ImageUnits::Relative, 0.25, 0.5, 0.5, 1),
                            kWhole, stored),
              S_OK);
    // Centre 3, 0.75 and size 2 x 1.5 span x from 2 to 4 and y from 0 to 1.5. The next frame
    // starts at y 1.5, so the two meet without a gap.
    EXPECT_EQ(w.AddToLayout(page, Variant(std::int16_t(1)), "top", ImageFrame(ImageUnits::Inch, 3, 0.75, 2, 1.5),
                            kWhole, served),
              S_OK);
    EXPECT_EQ(w.AddToLayout(page, Variant(std::int16_t(2)), "bottom", ImageFrame(ImageUnits::Inch, 3, 2.25, 2, 1.5),
                            kWhole, servedAgain),
              S_OK);
    // The id has to equal the name given to AddBitmap below, because BitmapServer opens the stream
    // by it.
    EXPECT_EQ(w.SetProperty(served, "id", Variant(QString("blue"))), S_OK);
    EXPECT_EQ(w.SetProperty(servedAgain, "id", Variant(QString("blue"))), S_OK);
    EXPECT_EQ(w.SetProperty(stored, "_Ostra_IcmTransform", Variant(LONG(7))), S_OK);
    EXPECT_EQ(w.AddEntry("page1", page), S_OK);
    // This entry names an image directly instead of a layout, which the preview test relies on.
    EXPECT_EQ(w.AddEntry("single", stored), S_OK);
    EXPECT_EQ(w.AddBitmap("blue", SolidPicture(40, 30, Blue)), S_OK);
    return w;
}

struct OpenedJob
{
    // Held together with the storages opened from it, so the file stays open as long as the job is
    // in use.
    std::shared_ptr<CompoundFile> file;
    std::shared_ptr<Storage> images;
    std::shared_ptr<Storage> bitmaps;
};

OpenedJob OpenJob(const QString& path)
{
    OpenedJob job;
    EXPECT_EQ(CompoundFile::Open(path, job.file), S_OK);
    if (!job.file)
        return job;
    auto root = job.file->Root();
    EXPECT_EQ(root->OpenStorage("@Images", job.images), S_OK);
    // The result is not checked here, so a job without "@Bitmaps" leaves bitmaps null and the
    // caller has to test it.
    root->OpenStorage("@Bitmaps", job.bitmaps);
    return job;
}

TEST(JobImages, APrintJobWrittenWithTheWriterIsReadBackAndRendered)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("job.zqm");
    {
        // The writer lives in a block of its own, so it is closed and gone before the same path is
        // opened for reading.
        CompoundFileWriter file;
        ASSERT_EQ(file.Create(path), S_OK);
        ASSERT_EQ(file.WriteStream("@Header", QByteArray("header of the job")), S_OK);
        ASSERT_EQ(PrintJob().Write(file), S_OK);
        ASSERT_EQ(file.Close(), S_OK);
    }
    OpenedJob job = OpenJob(path);
    ASSERT_TRUE(job.images && job.bitmaps);
    ImageList list;
    ASSERT_EQ(list.Load(job.images), S_OK);
    EXPECT_EQ(list.Keys(), QStringList({"page1", "single"}));
    ItemPtr page;
    ASSERT_EQ(list.GetItem(Variant(QString("page1")), page), S_OK);
    ItemPtr missing;
    EXPECT_EQ(list.GetItem(Variant(QString("page2")), missing), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));

    // 400 x 300 pixels for a 4 x 3 inch sheet make 100 pixels to the inch, so the edge at 2 inches
    // falls exactly on column 200.
    auto dc = DeviceContext::CreateImage(400, 300, 100, 100);
    const ImageFrame sheet(ImageUnits::Inch, 2, 1.5, 4, 3);
    const RenderParams params = RenderParams::ForFrame(PixelRect{0, 0, 400, 300}, sheet);

    // Without anybody to serve "@Bitmaps" the blue pictures are missing and the render says so.
    EXPECT_EQ(page->Render(*dc, params, sheet, ImagePlacement(sheet), 513), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));

    auto server = std::make_shared<BitmapServer>(job.bitmaps);
    server->Connect(*page);
    // A fresh image, so that nothing the failed render may have painted can satisfy the checks
    // below.
    dc = DeviceContext::CreateImage(400, 300, 100, 100);
    ASSERT_EQ(page->Render(*dc, params, sheet, ImagePlacement(sheet), 513), S_OK);
    EXPECT_EQ(PaintedRect(*dc, Red), QRect(0, 0, 200, 300));
    EXPECT_EQ(PaintedRect(*dc, Blue), QRect(200, 0, 200, 300));
    // The bounding box alone would accept holes. With the count equal to its area, 60000 pixels,
    // the two blue pictures must fill it completely.
    EXPECT_EQ(CountPixels(*dc, Blue), 200 * 300);
    EXPECT_EQ(server->opened, 1) << "two pictures of one id load their stream once";
    EXPECT_EQ(server->drawn, 2);

    // The pictures keep their properties.
    ImageAccess access;
    ASSERT_EQ(page->RenderToAccess(access, params), S_OK);
    LONG count = 0;
    access.GetCount(count);
    // The two blue pictures share an id but are separate images, so they are listed separately
    // next to the red one.
    ASSERT_EQ(count, 3);
    std::shared_ptr<ImageAccessEntry> entry;
    // The index is accepted as a 16-bit number here and as a LONG below. With three pictures, 3 is
    // the first index out of range.
    ASSERT_EQ(access.GetEntry(Variant(std::int16_t(0)), entry), S_OK);
    ImagePtr first;
    entry->GetPicture(first);
    Variant key;
    ASSERT_EQ(first->GetProperty("_Ostra_IcmTransform", key), S_OK);
    EXPECT_EQ(key, Variant(LONG(7)));
    EXPECT_EQ(first->AttachedBitmap(), nullptr) << "served bitmaps are detached after drawing";
    EXPECT_EQ(access.GetEntry(Variant(LONG(3)), entry), DISP_E_BADINDEX);
    EXPECT_EQ(access.GetEntry(Variant(QString("x")), entry), DISP_E_TYPEMISMATCH);
}

TEST(JobImages, PreviewsComeFromThePreviewThePictureOrARender)
{
    JobImagesWriter w = PrintJob();
    const int small = w.AddLayout(ImageSize(ImageUnits::Inch, 2, 1));
    const int green = w.AddImage(ImageSize(ImageUnits::Pixel, 8, 4), SolidPicture(8, 4, Green));
    ASSERT_EQ(w.AddToLayout(small, Variant(), QString(), ImageFrame(ImageUnits::Relative, 0.5, 0.5, 1, 1), kWhole, green),
              S_OK);
    ASSERT_EQ(w.AddEntry("rendered", small), S_OK);
    // Both entries show the same layout, which renders green. A yellow result can therefore only
    // come from the stored preview.
    ASSERT_EQ(w.AddEntry("previewed", small, SolidPicture(12, 6, Yellow)), S_OK);

    CompoundFileWriter file;
    QTemporaryDir dir;
    ASSERT_EQ(file.Create(dir.filePath("p.zqm")), S_OK);
    ASSERT_EQ(w.Write(file), S_OK);
    QByteArray bytes;
    ASSERT_EQ(file.ToBytes(bytes), S_OK);
    std::shared_ptr<CompoundFile> cf;
    ASSERT_EQ(CompoundFile::OpenBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()), cf), S_OK);
    std::shared_ptr<Storage> images;
    ASSERT_EQ(cf->Root()->OpenStorage("@Images", images), S_OK);
    ImageList list;
    ASSERT_EQ(list.Load(images), S_OK);

    std::unique_ptr<Bitmap> preview;
    ASSERT_EQ(list.GetBitmap(Variant(QString("previewed")), preview), S_OK);
    EXPECT_EQ(preview->Size(), QSize(12, 6));
    EXPECT_EQ(preview->Picture().pixelColor(3, 3), Yellow);

    // This entry has no preview of its own and names an image, so the stored 20 x 30 picture comes
    // back at its own size.
    ASSERT_EQ(list.GetBitmap(Variant(QString("single")), preview), S_OK);
    EXPECT_EQ(preview->Size(), QSize(20, 30));

    ASSERT_EQ(list.GetBitmap(Variant(QString("rendered")), preview), S_OK);
    EXPECT_EQ(preview->Size(), QSize(300, 150)); // 2 x 1 inch at 150 dots per inch
    EXPECT_EQ(preview->Picture().pixelColor(150, 75), Green);

    // A page whose pictures live only in "@Bitmaps" cannot be rendered for a preview.
    EXPECT_EQ(list.GetBitmap(Variant(QString("page1")), preview), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
}

TEST(JobImages, APreviewStreamLoadsIntoABitmap)
{
    QByteArray bytes;
    ASSERT_EQ(JobImagesWriter::PictureStreamBytes(QuadrantPicture(30, 20), bytes), S_OK);
    MemoryStream stream(bytes);
    Bitmap preview;
    ASSERT_EQ(preview.LoadFromStream(&stream), S_OK);
    EXPECT_EQ(preview.Size(), QSize(30, 20));
    // The quarters of a 30 x 20 picture meet at 15, 10, so 25, 15 lies in the bottom-right one. A
    // picture loaded upside down would show green here.
    EXPECT_EQ(preview.Picture().pixelColor(25, 15), Blue);
    EXPECT_EQ(JobImagesWriter::PictureStreamBytes(QImage(), bytes), E_INVALIDARG);
}

TEST(JobImages, TheWriterRefusesWhatTheCatalogCannotHold)
{
    JobImagesWriter w;
    const int layout = w.AddLayout(ImageSize(ImageUnits::Inch, 1, 1));
    const int inner = w.AddLayout(ImageSize(ImageUnits::Inch, 1, 1));
    const int image = w.AddImage(ImageSize(ImageUnits::Inch, 1, 1));
    // Functions that return an index report refusal as -1, while the others give an HRESULT.
    EXPECT_EQ(w.AddImage(ImageSize(7, 1, 1)), -1);
    EXPECT_EQ(w.AddFrame(99), -1);
    const ImageFrame f(ImageUnits::Inch, 0.5, 0.5, 1, 1);
    EXPECT_EQ(w.AddToLayout(layout, Variant(), QString(), f, kWhole, inner), S_OK);
    // layout already holds inner, so this would close a circle that a render could never finish
    // walking.
    EXPECT_EQ(w.AddToLayout(inner, Variant(), QString(), f, kWhole, layout), E_INVALIDARG);
    // The target is an image, and children can be added to layouts.
    EXPECT_EQ(w.AddToLayout(image, Variant(), QString(), f, kWhole, inner), E_INVALIDARG);
    EXPECT_EQ(w.AddToLayout(layout, Variant(), QString(), f, ImagePlacement(f, 3), image), E_INVALIDARG);
    EXPECT_EQ(w.SetProperty(image, "when", Variant::FromDate(1.0)), E_INVALIDARG);
    EXPECT_EQ(w.AddEntry("a", layout), S_OK);
    // Entry names are unique, even when the second one names a different item.
    EXPECT_EQ(w.AddEntry("a", image), E_INVALIDARG);
    EXPECT_EQ(w.AddBitmap("a/b", SolidPicture(1, 1, Red)), STG_E_INVALIDNAME);
    // Storage names in a compound file hold at most 31 characters, so 32 is the shortest name that
    // is too long. The slash above is refused because it separates the parts of a path.
    EXPECT_EQ(w.AddBitmap(QString(32, 'x'), SolidPicture(1, 1, Red)), STG_E_INVALIDNAME);
    EXPECT_EQ(w.AddBitmap("pic", QImage()), E_INVALIDARG);
}

// An "@Images" storage holding the given catalog bytes (and the pictures of the print job).
std::shared_ptr<Storage> ImagesWithCatalog(const QByteArray& catalog)
{
    CompoundFileWriter file;
    QTemporaryDir dir;
    EXPECT_EQ(file.Create(dir.filePath("x")), S_OK);
    EXPECT_EQ(PrintJob().Write(file), S_OK);
    // Writing the stream again replaces the catalog that PrintJob has just written, while the
    // picture streams beside it stay valid.
    EXPECT_EQ(file.WriteStream("@Images/Catalog", catalog), S_OK);
    // The file is taken into memory because dir and the file in it are removed on return, while
    // the storage is still to be read.
    QByteArray bytes;
    EXPECT_EQ(file.ToBytes(bytes), S_OK);
    std::shared_ptr<CompoundFile> cf;
    EXPECT_EQ(CompoundFile::OpenBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()), cf), S_OK);
    std::shared_ptr<Storage> images;
    if (cf)
        cf->Root()->OpenStorage("@Images", images);
    return images;
}

// Overwrites four bytes in place, lowest byte first: 99 becomes 63 00 00 00 in hexadecimal.
void PutU32(QByteArray& bytes, int at, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

TEST(JobImages, DamagedCatalogsGiveAnErrorAndAnEmptyList)
{
    QByteArray good;
    ASSERT_EQ(PrintJob().CatalogBytes(good), S_OK);
    {
        ImageList list;
        ASSERT_EQ(list.Load(ImagesWithCatalog(good)), S_OK);
        EXPECT_EQ(list.Keys().size(), 2);
    }

    // Cut off anywhere: an error, never a crash, and nothing half read.
    for (int size = 0; size < good.size(); size += std::max(1, good.size() / 97))
    {
        ImageList list;
        const HRESULT hr = list.Load(ImagesWithCatalog(good.left(size)));
        // Which of the two errors appears depends on where the cut falls, so both are accepted.
        EXPECT_TRUE(hr == HRESULT_HANDLE_EOF || hr == HRESULT_INVALID_DATA) << size << " " << std::hex << hr;
        EXPECT_TRUE(list.Keys().isEmpty());
    }

    struct Case
    {
        const char* what;
        QByteArray bytes;
        HRESULT expected;
    };
    // Offsets used below: magic at 0, schema word at 4, item count at 6, then the first item with
    // its kind at 10, body length at 11 and body from 15.
    QByteArray magic = good;
    magic[0] = 'X';
    QByteArray major = good;
    major[5] = 2; // schema word 0x0200
    QByteArray items = good;
    PutU32(items, 6, 0xFFFFFFFFu);
    // The first item's body length beyond the data.
    QByteArray body = good;
    // The value is still positive as a signed 32-bit number, so a check for negative lengths would
    // not catch it; it has to be compared with the bytes that are left.
    PutU32(body, 11, 0x7FFFFFF0u);
    // The last word of the catalog is the last entry's preview name (empty); before it the entry's
    // item index: point it past the items.
    QByteArray index = good;
    // Fills the four bytes before the last one, which belongs to the preview name. PrintJob adds
    // four items, so 99 is far past them.
    PutU32(index, good.size() - 5, 99);
    QByteArray kind = good;
    kind[10] = 9;
    const std::vector<Case> cases = {
        {"magic", magic, HRESULT_INVALID_DATA},       {"major version", major, HRESULT_INVALID_DATA},
        {"item count", items, HRESULT_HANDLE_EOF},    {"body length", body, HRESULT_HANDLE_EOF},
        {"entry index", index, HRESULT_INVALID_DATA}, {"item kind", kind, HRESULT_INVALID_DATA},
    };
    for (const Case& c : cases)
    {
        ImageList list;
        EXPECT_EQ(list.Load(ImagesWithCatalog(c.bytes)), c.expected) << c.what;
        EXPECT_TRUE(list.Keys().isEmpty()) << c.what;
    }

    ImageList list;
    CompoundFileWriter empty;
    std::shared_ptr<Storage> none;
    EXPECT_EQ(list.Load(none), E_POINTER);
}

TEST(JobImages, ACatalogNestedDeeperThanARenderFollowsIsRefused)
{
    JobImagesWriter w;
    int inner = w.AddImage(ImageSize(ImageUnits::Pixel, 1, 1), SolidPicture(1, 1, Red));
    // Each round wraps the previous item in another layout, giving 40 layouts around one image.
    // The writer accepts this depth; the refusal comes from loading.
    for (int i = 0; i < 40; ++i)
    {
        const int outer = w.AddLayout(ImageSize(ImageUnits::Pixel, 1, 1));
        ASSERT_EQ(w.AddToLayout(outer, Variant(), QString(), ImageFrame(ImageUnits::Relative, 0.5, 0.5, 1, 1), kWhole,
                                inner),
                  S_OK);
        inner = outer;
    }
    ASSERT_EQ(w.AddEntry("deep", inner), S_OK);
    QByteArray catalog;
    ASSERT_EQ(w.CatalogBytes(catalog), S_OK);
    ImageList list;
    EXPECT_EQ(list.Load(ImagesWithCatalog(catalog)), HRESULT_INVALID_DATA);
}

TEST(JobImages, ALaterMinorVersionWithLongerBodiesStillReads)
{
    // One image whose body carries four bytes more than this version knows.
    JobImagesWriter w;
    const int image = w.AddImage(ImageSize(ImageUnits::Inch, 1, 2));
    ASSERT_EQ(w.AddEntry("k", image), S_OK);
    QByteArray catalog;
    ASSERT_EQ(w.CatalogBytes(catalog), S_OK);
    // magic 4, schema 2, count 4, kind 1, length 4.
    const int lengthAt = 11;
    DWORD length = 0;
    // The cast to BYTE matters where char is signed: a byte of 0x90 would otherwise widen to
    // 0xFFFFFF90 and spoil the higher bytes.
    for (int i = 0; i < 4; ++i)
        length |= static_cast<DWORD>(static_cast<BYTE>(catalog[lengthAt + i])) << (8 * i);
    // The extra bytes go directly behind the old body, at 15 + length, in front of whatever
    // follows the item.
    catalog.insert(lengthAt + 4 + static_cast<int>(length), QByteArray("\1\2\3\4", 4));
    // The stored length must grow by the same four bytes. Otherwise reading would go on inside the
    // added bytes and take them for the next part of the catalog.
    PutU32(catalog, lengthAt, length + 4);
    // The low byte of the schema word. The major version in the byte after it stays as written, so
    // the catalog is still accepted.
    catalog[4] = 0x07; // minor 7
    ImageList list;
    ASSERT_EQ(list.Load(ImagesWithCatalog(catalog)), S_OK);
    ItemPtr item;
    ASSERT_EQ(list.GetItem(Variant(QString("k")), item), S_OK);
    ImageSize size;
    item->GetSize(size);
    EXPECT_EQ(size, ImageSize(ImageUnits::Inch, 1, 2));
}

TEST(ImageAccess, ListsEachPictureOnceAndCarriesTablesToThem)
{
    const ImagePtr picture = Image::Create();
    picture->AttachBitmap(MakeBitmap(SolidPicture(4, 4, QColor(10, 100, 200))));
    LayoutPtr layout = Layout::Create();
    layout->SetSize(ImageSize(ImageUnits::Inch, 2, 1));
    // Centres 0.25 and 0.75 with width 0.5 put the same picture object on both halves of the
    // layout.
    layout->AddItem(Variant(), QString(), ImageFrame(ImageUnits::Relative, 0.25, 0.5, 0.5, 1), kWhole, picture);
    layout->AddItem(Variant(), QString(), ImageFrame(ImageUnits::Relative, 0.75, 0.5, 0.5, 1), kWhole, picture);

    ImageAccess access;
    ASSERT_EQ(layout->RenderToAccess(access, RenderParams()), S_OK);
    LONG count = 0;
    access.GetCount(count);
    ASSERT_EQ(count, 1) << "a picture shown twice is listed once, so a table reaches it once";

    // An inverting table of 256 entries x 3 channels, handed over as the system does.
    LutTable invert;
    invert.entries = 256;
    invert.channels = 3;
    invert.bytes.resize(768);
    // The table is stored channel after channel, not interleaved: green 100 is at 256 + 100 and
    // holds 155.
    for (int c = 0; c < 3; ++c)
        for (int e = 0; e < 256; ++e)
            invert.bytes[c * 256 + e] = static_cast<char>(255 - e);
    std::shared_ptr<ImageAccessEntry> entry;
    ASSERT_EQ(access.GetEntry(Variant(LONG(0)), entry), S_OK);
    ImagePtr listed;
    entry->GetPicture(listed);
    auto* target = dynamic_cast<LutTarget*>(listed.get());
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->ApplyLutTable(LutTableVariant::FromTable(invert)), S_OK);

    auto dc = DeviceContext::CreateImage(200, 100, 100, 100);
    const ImageFrame sheet(ImageUnits::Inch, 1, 0.5, 2, 1);
    ASSERT_EQ(layout->Render(*dc, RenderParams::ForFrame(PixelRect{0, 0, 200, 100}, sheet), sheet,
                             ImagePlacement(sheet), 513),
              S_OK);
    // 10, 100, 200 inverted is 245, 155, 55. Counting all 20000 pixels shows that both halves
    // changed, although the table was handed over once.
    EXPECT_EQ(CountPixels(*dc, QColor(245, 155, 55)), 200 * 100);
    // Applying it again replaces the table rather than inverting twice.
    ASSERT_EQ(listed->ApplyLutTable(LutTableVariant::FromTable(invert)), S_OK);
    ASSERT_EQ(layout->Render(*dc, RenderParams::ForFrame(PixelRect{0, 0, 200, 100}, sheet), sheet,
                             ImagePlacement(sheet), 513),
              S_OK);
    // Inverting twice would have brought back 10, 100, 200 and a count of 0.
    EXPECT_EQ(CountPixels(*dc, QColor(245, 155, 55)), 200 * 100);
    EXPECT_EQ(listed->ApplyLutTable(Variant(LONG(1))), E_INVALIDARG);
}

} // namespace
