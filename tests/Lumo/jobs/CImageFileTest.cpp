/*
 * Checks how an image file makes its small preview and icon, keeps previews through a shared
 * cache, and paints them as tiles. A fake file supplies pixels of a chosen size and counts how
 * often they are asked for, while other tests write real picture files and open them from disk. A
 * file goes through Load before GetPreview or GetIcon gives a picture; asking for either then
 * enters it in the cache, which may push another file's preview out to a swap file. The cache is
 * one instance for the whole process, so the fixture sets its capacity back after each test.
 */
#include "Lumo/jobs/CImageFile.h"

#include "Lumo/jobs/CImageFileBitmap.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/ImageFileCache.h"
#include "Lumo/jobs/LoadCancellation.h"
#include "imaging/Bitmap.h"
#include "platform/DeviceContext.h"
#include "support/PictureFixtures.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
QImage Picture(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// A DIB that fails to attach is reported with EXPECT, because ASSERT needs a void function; the
// caller then still gets a bitmap.
std::unique_ptr<Bitmap> MakeBitmap(int width, int height, QRgb colour = qRgb(200, 10, 10))
{
    auto bitmap = std::make_unique<Bitmap>();
    EXPECT_EQ(bitmap->AttachDib(Picture(width, height, colour)), S_OK);
    return bitmap;
}

// An image file whose preview the test provides.
class FakeImageFile : public CImageFile
{
public:
    // The path is not read here, and the fake files share it: the cache must tell files apart by
    // object, not by path.
    explicit FakeImageFile(QSize size = QSize(10, 10), bool script = false, QRgb colour = qRgb(200, 10, 10))
        : CImageFile(std::make_shared<CImageSource>("/fake/image.jpg"), "image"), m_size(size), m_script(script),
          m_colour(colour)
    {
    }
    bool IsScript() const override { return m_script; }
    std::unique_ptr<Bitmap> LoadPreviewBitmap() override
    {
        ++loads;
        // An empty bitmap is not the same as no bitmap: this one makes Load end in Failed, while a
        // null result, as in OrdersBySources, leaves the file NotLoaded.
        if (m_size.isEmpty())
            return std::make_unique<Bitmap>(); // a picture without pixels
        return MakeBitmap(m_size.width(), m_size.height(), m_colour);
    }
    int loads = 0;

private:
    QSize m_size;
    bool m_script;
    QRgb m_colour;
};

class Cancel : public LoadCancellation
{
public:
    bool IsCancelled() const override { return cancelled; }
    bool cancelled = true;
};

// Each test gets its own temporary folder for swap files and a cache at its normal capacity.
class ImageFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_temp.IsValid()); }
    // The cache outlives the tests, so a capacity of 1 or 4 set by one of them must not reach the
    // next. The test's own image files are already gone at this point.
    void TearDown() override { ImageFileCache::Instance().SetCapacity(ImageFileCache::DefaultCapacity); }
    QStringList SwapFiles() const { return QDir(m_temp.Path()).entryList({"fyx*"}, QDir::Files); }
    QString WritePicture(const QString& name, const QImage& image, const char* format = nullptr) const
    {
        const QString path = m_files.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    ScopedTempFolder m_temp; // swap files
    QTemporaryDir m_files;
};

// At three bytes a pixel 4000 x 3000 becomes 241 x 181, 130863 bytes, with both sides cut by the
// same factor. For 100000 x 1 the factor is about 0.66, which would take the height to 0, so it is
// held at 1. A side of 0 comes back as given.
TEST(ThumbnailSize, KeepsTheShapeWithinTheBudget)
{
    struct Case
    {
        int w, h, budget, wantW, wantH;
    };
    const Case cases[] = {
        {4000, 3000, CImageFile::PreviewBudget, 241, 181},
        {200, 100, CImageFile::PreviewBudget, 200, 100}, // 60000 bytes: left alone
        {400, 50, CImageFile::PreviewBudget, 400, 50},
        {241, 181, CImageFile::IconBudget, 60, 45},
        {100000, 1, CImageFile::PreviewBudget, 66098, 1}, // never shrunk to nothing
        {0, 3000, CImageFile::PreviewBudget, 0, 3000},     // no area, no division
        {3000, 0, CImageFile::PreviewBudget, 3000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(CImageFile::ThumbnailSize(c.w, c.h, c.budget), QSize(c.wantW, c.wantH));
    }
}

TEST_F(ImageFileTest, PictureWithoutAreaFails)
{
    Bitmap empty;
    EXPECT_FALSE(CImageFile::MakeThumbnailSize(empty, CImageFile::PreviewBudget));
    FakeImageFile file(QSize(0, 0));
    EXPECT_FALSE(file.Load(nullptr));
    EXPECT_EQ(file.GetState(), CImageFile::Failed);
    EXPECT_EQ(file.GetPreview(), nullptr);
}

TEST_F(ImageFileTest, OpensBitmapFileWithSizeAndResolution)
{
    const QString path = WritePicture("Photo 1.bmp", Picture(600, 300, qRgb(0, 128, 255)), "BMP");
    {
        // No resolution in the header: both pixels-per-metre fields (offsets 38 and 42) zero.
        QFile f(path);
        // The block ends before the file is opened as a picture, so the changed header is closed
        // and on disk by then.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(38));
        f.write(QByteArray(8, '\0'));
    }
    auto [source, file] = OpenBitmapFile(path);
    ASSERT_TRUE(source && file);
    EXPECT_EQ(file->GetSource(), source);
    EXPECT_EQ(source->GetPath(), path);
    EXPECT_EQ(file->GetName(), "Photo 1.bmp");
    EXPECT_EQ(file->GetPixelWidth(), 600);
    EXPECT_EQ(file->GetPixelHeight(), 300);
    EXPECT_EQ(file->GetResolutionX(), 300) << "a file stating no resolution counts as 300";
    EXPECT_FLOAT_EQ(file->GetWidthInches(), 2.0f);
    EXPECT_FLOAT_EQ(file->GetHeightInches(), 1.0f);
    EXPECT_FALSE(file->IsScript());
    EXPECT_EQ(file->GetId().size(), 22);

    QFile text(m_files.filePath("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    auto [noSource, noFile] = OpenBitmapFile(text.fileName());
    EXPECT_EQ(noSource, nullptr);
    EXPECT_EQ(noFile, nullptr);
}

TEST_F(ImageFileTest, LargePictureGivesPreviewWithinBudget)
{
    const QString path = WritePicture("big.png", Picture(4000, 3000, qRgb(10, 200, 30)));
    auto [source, file] = OpenBitmapFile(path);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Load(nullptr));
    const auto preview = file->GetPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Size(), QSize(241, 181));
    const auto icon = file->GetIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Size(), QSize(60, 45));

    const auto full = file->LoadBitmap();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->Size(), QSize(4000, 3000));
}

TEST_F(ImageFileTest, PrintingPassesTheDeviceSizeToTheDecoder)
{
    // A 4000 x 3000 JPEG drawn at 1200 x 900 decodes at 3/8 scale, not at full size.
    const QString path = WritePicture("photo.jpg", PictureFixtures::Patterned(4000, 3000), "JPEG");
    auto [source, file] = OpenBitmapFile(path);
    ASSERT_TRUE(file);
    // JPEG decoding scales in eighths. 2/8 would give 1000 x 750, less than the 1200 x 900 asked
    // for, so 3/8 is the smallest step that covers it.
    const auto reduced = file->LoadBitmap(QSize(1200, 900));
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->Size(), QSize(1500, 1125));
    // The side that needs more pixels decides: 3600 of 4000 is above 7/8, which is 3500, so the
    // picture is decoded whole even though the height asks for only 100.
    const auto larger = file->LoadBitmap(QSize(3600, 100));
    ASSERT_TRUE(larger);
    EXPECT_EQ(larger->Size(), QSize(4000, 3000));
}

TEST_F(ImageFileTest, MultiPageFilePreviewsItsSmallestPageAndPrintsItsMain)
{
    const QString path = m_files.filePath("pages.tif");
    // Each page has its own size and colour, so both the size and one pixel of the preview tell
    // which page was taken. The smallest is neither first nor last, and the main one is both the
    // first and the largest.
    ASSERT_TRUE(PictureFixtures::WriteFile(
        path, PictureFixtures::MultiPageTiff({PictureFixtures::Flat(300, 200, qRgb(255, 0, 0)),
                                              PictureFixtures::Flat(30, 20, qRgb(0, 0, 255)),
                                              PictureFixtures::Flat(60, 40, qRgb(0, 255, 0))},
                                             150)));
    auto [source, file] = OpenBitmapFile(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetPixelWidth(), 300);
    EXPECT_EQ(file->GetResolutionX(), 150);
    ASSERT_TRUE(file->Load(nullptr));
    const auto preview = file->GetPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Size(), QSize(30, 20));
    EXPECT_EQ(preview->Picture().pixel(5, 5), qRgb(0, 0, 255));
    const auto full = file->LoadBitmap();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->Size(), QSize(300, 200)) << "printing takes the main picture";
}

TEST_F(ImageFileTest, LoadRunsOnceAndFailureSticks)
{
    FakeImageFile good(QSize(20, 10));
    EXPECT_TRUE(good.Load(nullptr));
    EXPECT_TRUE(good.Load(nullptr));
    EXPECT_EQ(good.loads, 1);

    FakeImageFile bad(QSize(0, 0));
    EXPECT_FALSE(bad.Load(nullptr));
    EXPECT_FALSE(bad.Load(nullptr));
    EXPECT_EQ(bad.loads, 1) << "a failed file is not tried again";
}

TEST_F(ImageFileTest, AFileGivenUpIsNotLoadedAgainWhileALoadedOneStaysLoaded)
{
    // Left NotLoaded by a load without picture, Loading by a cancelled one.
    Cancel cancel;
    FakeImageFile notLoaded(QSize(20, 10)), loading(QSize(20, 10)), loaded(QSize(20, 10));
    notLoaded.SetPreview(nullptr);
    EXPECT_FALSE(loading.Load(&cancel));
    ASSERT_TRUE(loaded.Load(nullptr));
    const struct
    {
        FakeImageFile* file;
        int state;
    } cases[] = {{&notLoaded, CImageFile::Failed}, {&loading, CImageFile::Failed}, {&loaded, CImageFile::Loaded}};
    for (const auto& c : cases) {
        // The count is taken before MarkFailed because a cancelled load has already asked for the
        // pixels once. MarkFailed turns NotLoaded and Loading into Failed but leaves a loaded file
        // alone, so its later Load still succeeds.
        const int loads = c.file->loads;
        c.file->MarkFailed();
        EXPECT_EQ(c.file->GetState(), c.state);
        EXPECT_EQ(c.file->Load(nullptr), c.state == CImageFile::Loaded);
        EXPECT_EQ(c.file->loads, loads) << "not tried again";
    }
    EXPECT_TRUE(loaded.GetPreview());
}

TEST_F(ImageFileTest, CancelledLoadCanBeRetried)
{
    FakeImageFile file(QSize(20, 10));
    Cancel cancel;
    EXPECT_FALSE(file.Load(&cancel));
    EXPECT_EQ(file.GetState(), CImageFile::Loading);
    // Asked while the task still says cancelled: were the file to keep hold of it after Load, this
    // would be true.
    EXPECT_FALSE(file.IsLoadCancelled()) << "the task is forgotten after the load";
    cancel.cancelled = false;
    EXPECT_TRUE(file.Load(&cancel));
    EXPECT_EQ(file.loads, 2);
}

TEST_F(ImageFileTest, CancelStopsTheDecoderThroughProgress)
{
    // Big enough for progress events (one per 32768 bytes of file).
    QImage image(800, 600, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x & 255, y & 255, (x * y) & 255));
    const QString path = WritePicture("noisy.bmp", image, "BMP");
    auto [source, file] = OpenBitmapFile(path);
    ASSERT_TRUE(file);
    Cancel cancel;
    // The file holds 800 x 600 x 3 = 1440000 bytes of pixels, enough for over 40 progress events,
    // and a cancel seen at one of them ends the decoding.
    EXPECT_FALSE(file->Load(&cancel));
    EXPECT_NE(file->GetState(), CImageFile::Loaded);
    EXPECT_EQ(file->GetPreview(), nullptr);
    cancel.cancelled = false;
    EXPECT_TRUE(file->Load(&cancel));
}

// Index 0 is the most recently used file, and a file enters the cache when its preview is asked
// for. The widths run from 8 to 72, so a preview read back shows by its size which file it belongs
// to.
TEST_F(ImageFileTest, CacheSwapsOutTheLeastRecentlyUsed)
{
    ImageFileCache& cache = ImageFileCache::Instance();
    ASSERT_EQ(cache.Capacity(), 64);
    std::vector<std::unique_ptr<FakeImageFile>> files;
    for (int i = 0; i < 65; ++i) {
        files.push_back(std::make_unique<FakeImageFile>(QSize(8 + i, 6)));
        ASSERT_TRUE(files.back()->Load(nullptr));
        EXPECT_EQ(cache.IndexOf(files.back().get()), -1) << "loading does not enter the cache";
    }
    for (auto& f : files)
        ASSERT_TRUE(f->GetPreview());
    EXPECT_EQ(cache.Count(), 64);
    // Files 0 to 63 fill the cache; file 64 then needs a place, and file 0, asked for longest ago,
    // makes room.
    EXPECT_TRUE(files[0]->IsSwappedOut());
    EXPECT_EQ(cache.IndexOf(files[0].get()), -1);
    EXPECT_EQ(cache.IndexOf(files[64].get()), 0);
    EXPECT_EQ(SwapFiles().size(), 1);

    // Asking again reads it back, and the next least recent goes.
    const auto back = files[0]->GetPreview();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Size(), QSize(8, 6));
    EXPECT_EQ(back->Picture().pixel(3, 3), qRgb(200, 10, 10));
    EXPECT_FALSE(files[0]->IsSwappedOut());
    EXPECT_TRUE(files[1]->IsSwappedOut());
    EXPECT_EQ(cache.IndexOf(files[0].get()), 0);

    // A file that is touched moves to the front without swapping anything.
    ASSERT_TRUE(files[10]->GetPreview());
    EXPECT_EQ(cache.IndexOf(files[10].get()), 0);
    EXPECT_EQ(cache.IndexOf(files[0].get()), 1);
    // File 2 is the next to go, and would be gone if the touch had counted as a new entry.
    EXPECT_FALSE(files[2]->IsSwappedOut());

    files.clear();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_TRUE(SwapFiles().isEmpty()) << "swap files go with their image files";
}

TEST_F(ImageFileTest, SwapFileIsWrittenOnceAndReused)
{
    ImageFileCache::Instance().SetCapacity(1);
    FakeImageFile a, b;
    ASSERT_TRUE(a.Load(nullptr) && b.Load(nullptr));
    // With room for one, each request after the first pushes the other file out. Over three rounds
    // a goes out three times and b twice, yet those five times leave two swap files, since a
    // preview already saved is not written again.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(a.GetPreview());
        ASSERT_TRUE(b.GetPreview());
    }
    EXPECT_TRUE(a.IsSwappedOut());
    EXPECT_EQ(SwapFiles().size(), 2);
}

TEST_F(ImageFileTest, LostSwapFileIsAnError)
{
    ImageFileCache::Instance().SetCapacity(1);
    FakeImageFile a, b;
    ASSERT_TRUE(a.Load(nullptr) && b.Load(nullptr));
    // An icon brings the file into the cache as a preview does, so the request for b pushes a out.
    ASSERT_TRUE(a.GetIcon());
    ASSERT_TRUE(b.GetPreview());
    ASSERT_TRUE(a.IsSwappedOut());
    for (const QString& name : SwapFiles())
        ASSERT_TRUE(QFile::remove(m_temp.FilePath(name)));
    EXPECT_EQ(a.GetPreview(), nullptr);
    EXPECT_EQ(a.GetIcon(), nullptr);
    EXPECT_EQ(a.GetState(), CImageFile::Failed);
    EXPECT_FALSE(a.Load(nullptr));
}

TEST_F(ImageFileTest, PreviewStaysWhenItCannotBeSaved)
{
    qputenv("TMPDIR", m_temp.FilePath("missing/folder").toLocal8Bit()); // restored by m_temp
    ImageFileCache::Instance().SetCapacity(1);
    FakeImageFile a, b;
    ASSERT_TRUE(a.Load(nullptr) && b.Load(nullptr));
    ASSERT_TRUE(a.GetPreview());
    ASSERT_TRUE(b.GetPreview());
    // a loses its place in the cache but keeps its pixels in memory, because dropping them without
    // a swap file would lose the preview. Such previews come on top of the capacity.
    EXPECT_FALSE(a.IsSwappedOut());
    EXPECT_EQ(ImageFileCache::Instance().IndexOf(&a), -1);
    EXPECT_TRUE(a.GetPreview());
}

TEST_F(ImageFileTest, CacheIsSafeAcrossThreads)
{
    ImageFileCache::Instance().SetCapacity(4);
    std::vector<std::unique_ptr<FakeImageFile>> files;
    for (int i = 0; i < 12; ++i) {
        files.push_back(std::make_unique<FakeImageFile>(QSize(16, 12)));
        ASSERT_TRUE(files.back()->Load(nullptr));
    }
    std::atomic<int> missing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                // 7 and 12 have no common factor, so each thread goes through all twelve files, 25
                // times over; thread 0 visits 0, 7, 2, 9 and so on, and the others start 3, 6 and
                // 9 further. As the offsets are multiples of 3, icons are asked of files 0, 3, 6
                // and 9 and previews of the rest. With room for four, files keep swapping out and
                // back in.
                FakeImageFile& f = *files[(i * 7 + t * 3) % files.size()];
                const auto preview = (i % 3 == 0) ? f.GetIcon() : f.GetPreview();
                if (!preview || preview->IsEmpty())
                    ++missing;
            }
        });
    // Image files also come and go on other threads while the cache is busy.
    threads.emplace_back([] {
        for (int i = 0; i < 100; ++i) {
            // Destroyed at the end of each turn, perhaps while still in the cache or being pushed
            // out by another thread.
            FakeImageFile temp;
            temp.Load(nullptr);
            temp.GetPreview();
        }
    });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(missing.load(), 0);
    EXPECT_LE(ImageFileCache::Instance().Count(), 4);
}

class ThumbnailTest : public ImageFileTest
{
protected:
    static COLORREF At(DeviceContext& dc, int x, int y)
    {
        // QRgb keeps red in the high byte of the colour and COLORREF in the low one, so the raw
        // values of the same colour differ and are rebuilt before comparing.
        const QRgb p = dc.Image()->pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
};

TEST_F(ThumbnailTest, BitmapFileIconFittedInSunkenFrame)
{
    auto dc = DeviceContext::CreateImage(100, 100, 96, 96);
    ASSERT_TRUE(dc);
    FakeImageFile file(QSize(200, 100));
    file.DrawThumbnail(*dc, QRect(0, 0, 100, 100));
    EXPECT_EQ(At(*dc, 50, 50), RGB(200, 200, 200)) << "not loaded: the empty tile";
    // The tile's own edge is raised, light at the top left and dark at the bottom right, the
    // reverse of the frame drawn round the picture.
    EXPECT_EQ(At(*dc, 0, 0), RGB(240, 240, 240));
    EXPECT_EQ(At(*dc, 99, 99), RGB(32, 32, 32));

    ASSERT_TRUE(file.Load(nullptr));
    file.DrawThumbnail(*dc, QRect(0, 0, 100, 100));
    // Inset 12 on each side; the 73 x 36 icon fits as 76 x 37 at (12, 32).
    EXPECT_EQ(At(*dc, 50, 50), RGB(200, 10, 10));
    // Width 76 gives height 76 x 36 / 73 = 37, so the picture covers x 12 to 87 and y 32 to 68;
    // these two points are its corners.
    EXPECT_EQ(At(*dc, 12, 32), RGB(200, 10, 10));
    EXPECT_EQ(At(*dc, 87, 68), RGB(200, 10, 10));
    EXPECT_EQ(At(*dc, 11, 31), RGB(32, 32, 32)) << "sunken frame, dark at the top left";
    EXPECT_EQ(At(*dc, 88, 69), RGB(240, 240, 240)) << "light at the bottom right";
    EXPECT_EQ(At(*dc, 50, 20), RGB(200, 200, 200));
    EXPECT_EQ(At(*dc, 0, 50), RGB(240, 240, 240));
}

TEST_F(ThumbnailTest, FittedWidthIsMadeEven)
{
    auto dc = DeviceContext::CreateImage(60, 60, 96, 96);
    FakeImageFile file(QSize(31, 31));
    ASSERT_TRUE(file.Load(nullptr));
    // Inset 6: the square icon fits as 39 x 39 at (6, 6), and 39 wide becomes 38.
    file.DrawThumbnail(*dc, QRect(0, 0, 51, 51));
    EXPECT_EQ(At(*dc, 6, 20), RGB(200, 10, 10));
    EXPECT_EQ(At(*dc, 43, 20), RGB(200, 10, 10));
    EXPECT_EQ(At(*dc, 44, 20), RGB(240, 240, 240)) << "the frame follows the even width";
    EXPECT_EQ(At(*dc, 20, 44), RGB(200, 10, 10)) << "the height stays odd";
}

TEST_F(ThumbnailTest, JobImageHasAShadowAndNoFrame)
{
    auto dc = DeviceContext::CreateImage(100, 100, 96, 96);
    FakeImageFile file(QSize(100, 100), true);
    ASSERT_TRUE(file.Load(nullptr));
    file.DrawThumbnail(*dc, QRect(0, 0, 100, 100));
    // Inset 12, moved up and left by one: the picture covers (11, 11) to (86, 86).
    EXPECT_EQ(At(*dc, 11, 11), RGB(200, 10, 10));
    EXPECT_EQ(At(*dc, 86, 86), RGB(200, 10, 10));
    // These two points are the lower right and upper right corners of the picture's square moved
    // one pixel right and down, to (12, 12) to (87, 87).
    EXPECT_EQ(At(*dc, 87, 87), RGB(32, 32, 32)) << "shadow";
    EXPECT_EQ(At(*dc, 87, 12), RGB(32, 32, 32));
    EXPECT_EQ(At(*dc, 10, 10), RGB(200, 200, 200)) << "no frame";
}

TEST(CompareImageFiles, OrdersBySources)
{
    FakeImageFile a;
    auto src2 = std::make_shared<CImageSource>("/x/img2.jpg");
    auto src10 = std::make_shared<CImageSource>("/x/img10.jpg");
    class Named : public CImageFile
    {
    public:
        using CImageFile::CImageFile;
        bool IsScript() const override { return false; }
        std::unique_ptr<Bitmap> LoadPreviewBitmap() override { return nullptr; }
    };
    Named two(src2, "2"), ten(src10, "10");
    // Numbers in the names decide: 2 before 10, though as text img10 comes first. The last
    // argument reverses the result.
    EXPECT_LT(CImageFile::CompareImageFiles(two, ten, CImageSource::SortByName, true, false), 0);
    EXPECT_GT(CImageFile::CompareImageFiles(two, ten, CImageSource::SortByName, true, true), 0);
    EXPECT_FALSE(two.Load(nullptr));
    EXPECT_EQ(two.GetState(), CImageFile::NotLoaded) << "no bitmap: not loaded";
}
} // namespace
