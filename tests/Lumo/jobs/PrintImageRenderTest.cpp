#include "Lumo/jobs/CImageFileScriptPrint.h"
#include "Lumo/jobs/CImageFileScriptPrint_IMAGE.h"
#include "Lumo/jobs/ReadPrintJob.h"
#include "imaging/Bitmap.h"
#include "imaging/Image.h"
#include "imaging/ImageAccess.h"
#include "imaging/ImageAccessEntry.h"
#include "imaging/ImageUnits.h"
#include "imaging/JobImagesWriter.h"
#include "platform/DeviceContext.h"
#include "support/PrintJobFixture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

namespace
{

const ImagePlacement kWhole(ImageFrame(ImageUnits::Relative, 0.5, 0.5, 1, 1));
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);

QImage Solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// The layouts of the job, each 4 x 3 inches:
// "page1": red stored with its image on the left half; on the right, two images of id "blue"
//          with no picture of their own, served from "@Bitmaps".
// "page2": green stored, id "gone" (no such ready bitmap) on the left; yellow stored, empty id,
//          on the right.
// "single": the red image alone.
JobImagesWriter JobImages(bool withBitmaps)
{
    JobImagesWriter w;
    const int page1 = w.AddLayout(ImageSize(ImageUnits::Inch, 4, 3));
    const int red = w.AddImage(ImageSize(ImageUnits::Pixel, 20, 30), Solid(20, 30, kRed));
    const int top = w.AddImage(ImageSize(ImageUnits::Inch, 2, 1.5));
    const int bottom = w.AddImage(ImageSize(ImageUnits::Inch, 2, 1.5));
    EXPECT_EQ(w.AddToLayout(page1, Variant(std::int16_t(0)), "left", ImageFrame(ImageUnits::Relative, 0.25, 0.5, 0.5, 1), kWhole, red), S_OK);
    EXPECT_EQ(w.AddToLayout(page1, Variant(std::int16_t(1)), "top", ImageFrame(ImageUnits::Inch, 3, 0.75, 2, 1.5), kWhole, top), S_OK);
    EXPECT_EQ(w.AddToLayout(page1, Variant(std::int16_t(2)), "bottom", ImageFrame(ImageUnits::Inch, 3, 2.25, 2, 1.5), kWhole, bottom), S_OK);
    EXPECT_EQ(w.SetProperty(top, "id", Variant(QString("blue"))), S_OK);
    EXPECT_EQ(w.SetProperty(bottom, "id", Variant(QString("blue"))), S_OK);

    const int page2 = w.AddLayout(ImageSize(ImageUnits::Inch, 4, 3));
    const int green = w.AddImage(ImageSize(ImageUnits::Pixel, 8, 8), Solid(8, 8, kGreen));
    const int yellow = w.AddImage(ImageSize(ImageUnits::Pixel, 8, 8), Solid(8, 8, kYellow));
    EXPECT_EQ(w.AddToLayout(page2, Variant(std::int16_t(0)), "left", ImageFrame(ImageUnits::Relative, 0.25, 0.5, 0.5, 1), kWhole, green), S_OK);
    EXPECT_EQ(w.AddToLayout(page2, Variant(std::int16_t(1)), "right", ImageFrame(ImageUnits::Relative, 0.75, 0.5, 0.5, 1), kWhole, yellow), S_OK);
    EXPECT_EQ(w.SetProperty(green, "id", Variant(QString("gone"))), S_OK);
    EXPECT_EQ(w.SetProperty(yellow, "id", Variant(QString())), S_OK);

    EXPECT_EQ(w.AddEntry("page1", page1), S_OK);
    EXPECT_EQ(w.AddEntry("page2", page2), S_OK);
    EXPECT_EQ(w.AddEntry("single", red), S_OK);
    if (withBitmaps)
        EXPECT_EQ(w.AddBitmap("blue", Solid(40, 30, kBlue)), S_OK);
    return w;
}

PrintJobFixture::Image Record(const char* key, LONG flags)
{
    PrintJobFixture::Image image;
    image.name = key;
    image.itemKey = key;
    image.flags = flags;
    return image;
}

// The item drawn on a 400 x 300 pixel page at 100 dots per inch.
struct Page
{
    std::unique_ptr<DeviceContext> dc = DeviceContext::CreateImage(400, 300, 100, 100);
    ImageFrame frame{ImageUnits::Inch, 2, 1.5, 4, 3};

    HRESULT Draw(Item& item)
    {
        dc->Image()->fill(Qt::white);
        return item.Render(*dc, RenderParams::ForFrame(PixelRect{0, 0, 400, 300}, frame), frame, ImagePlacement(frame), 513);
    }
    QColor At(int x, int y) const { return dc->Image()->pixelColor(x, y); }
};

class PrintImageRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("job.zqm");
        job.images = {Record("page1", 1), Record("page1", 0), Record("page2", 1), Record("missing", 1),
                      Record("single", 0)};
    }

    JobFileContents Read(bool withBitmaps = true)
    {
        EXPECT_EQ(job.Write(path, JobImages(withBitmaps)), S_OK);
        JobFileContents contents = ReadPrintJob(path);
        EXPECT_EQ(contents.images.size(), 5);
        return contents;
    }

    QTemporaryDir dir;
    QString path;
    PrintJobFixture job;
};

TEST_F(PrintImageRender, PreviewsComeFromTheImageList)
{
    const JobFileContents contents = Read();
    std::unique_ptr<Bitmap> single = contents.images[4]->LoadPreviewBitmap();
    ASSERT_TRUE(single);
    EXPECT_EQ(single->Size(), QSize(20, 30));
    EXPECT_TRUE(contents.images[2]->LoadPreviewBitmap()); // a layout rendered for its preview
    EXPECT_FALSE(contents.images[0]->LoadPreviewBitmap()); // one whose pictures are all ready bitmaps
    EXPECT_FALSE(contents.images[3]->LoadPreviewBitmap()); // not in "@Images"

    // A job without "@Images" has no previews and nothing to render.
    job.storages.clear();
    ASSERT_EQ(job.Write(path), S_OK);
    const JobFileContents bare = ReadPrintJob(path);
    ASSERT_TRUE(bare.IsJob());
    EXPECT_FALSE(bare.images[4]->LoadPreviewBitmap());
    EXPECT_FALSE(bare.images[4]->OpenForRender(-1));
}

TEST_F(PrintImageRender, ServesTheReadyBitmapsWhileTheLayoutIsDrawn)
{
    const JobFileContents contents = Read();
    std::shared_ptr<CImageFileScript::IMAGE> handle = contents.images[0]->OpenForRender(-1);
    auto served = std::dynamic_pointer_cast<CImageFileScriptPrint::_IMAGE>(handle);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->ServedPictures(), 2);

    Page page;
    ASSERT_EQ(page.Draw(*handle->Item()), S_OK);
    EXPECT_EQ(page.At(100, 150), kRed);
    EXPECT_EQ(page.At(300, 70), kBlue);
    EXPECT_EQ(page.At(300, 230), kBlue);
    EXPECT_EQ(served->StreamsRead(), 1); // the two pictures of one id share one read

    // Each served picture is let go again once drawn.
    ImageAccess access;
    ASSERT_EQ(handle->Item()->RenderToAccess(access, RenderParams(), 7), S_OK);
    LONG count = 0;
    access.GetCount(count);
    ASSERT_EQ(count, 3);
    for (LONG i = 0; i < count; ++i)
    {
        std::shared_ptr<ImageAccessEntry> entry;
        std::shared_ptr<Image> picture;
        ASSERT_EQ(access.GetEntry(Variant(i), entry), S_OK);
        entry->GetPicture(picture);
        EXPECT_FALSE(picture->AttachedBitmap()) << i;
    }

    // Once the handle is gone nothing serves the item's pictures any more.
    const ItemPtr item = handle->Item();
    served.reset();
    handle.reset();
    EXPECT_FALSE(SUCCEEDED(page.Draw(*item)));
}

TEST_F(PrintImageRender, LeavesPicturesWithoutIdOrReadyBitmapToTheImageList)
{
    const JobFileContents contents = Read();
    std::shared_ptr<CImageFileScript::IMAGE> handle = contents.images[2]->OpenForRender(-1);
    auto served = std::dynamic_pointer_cast<CImageFileScriptPrint::_IMAGE>(handle);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->ServedPictures(), 1); // the empty id is not served
    Page page;
    ASSERT_EQ(page.Draw(*handle->Item()), S_OK);
    EXPECT_EQ(page.At(100, 150), kGreen); // "gone" has no stream: its own picture is drawn
    EXPECT_EQ(page.At(300, 150), kYellow);
    EXPECT_EQ(served->StreamsRead(), 1);
    ASSERT_EQ(page.Draw(*handle->Item()), S_OK);
    EXPECT_EQ(served->StreamsRead(), 1); // a stream that is not there is not looked for again
}

TEST_F(PrintImageRender, OpensPlainHandlesWithoutTheFlagOrTheReadyBitmaps)
{
    JobFileContents contents = Read();
    // Without the flag the ready bitmaps are never served, so the pictures kept only there are
    // missing and the page cannot be drawn.
    std::shared_ptr<CImageFileScript::IMAGE> plain = contents.images[1]->OpenForRender(-1);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(std::dynamic_pointer_cast<CImageFileScriptPrint::_IMAGE>(plain));
    Page page;
    EXPECT_FALSE(SUCCEEDED(page.Draw(*plain->Item())));

    std::shared_ptr<CImageFileScript::IMAGE> single = contents.images[4]->OpenForRender(7);
    ASSERT_TRUE(single);
    ASSERT_EQ(page.Draw(*single->Item()), S_OK);
    EXPECT_EQ(page.At(200, 150), kRed);

    EXPECT_FALSE(contents.images[3]->OpenForRender(-1)); // not in the image list

    // The flag set, but the job has no "@Bitmaps".
    contents = Read(false);
    std::shared_ptr<CImageFileScript::IMAGE> handle = contents.images[0]->OpenForRender(-1);
    ASSERT_TRUE(handle);
    EXPECT_FALSE(std::dynamic_pointer_cast<CImageFileScriptPrint::_IMAGE>(handle));
}

TEST_F(PrintImageRender, DrawsOnlyFromAFileThatIsStillAPrintJob)
{
    const JobFileContents contents = Read();
    // The file is replaced after it was read, by one whose header is no print job's.
    PrintJobFixture other = job;
    other.kind = "<spool>";
    ASSERT_EQ(other.Write(path, JobImages(true)), S_OK);
    EXPECT_FALSE(contents.images[4]->OpenForRender(-1));
}

} // namespace
