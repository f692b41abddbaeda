#include "Lumo/colour/ImageDrawing.h"
#include "Lumo/colour/ImageSourceSpace.h"
#include "Lumo/colour/IndexLineDrawing.h"
#include "Lumo/colour/PrinterDevice.h"
#include "Lumo/print/PrintConfig.h"
#include "Ostra/ComError.h"
#include "platform/DeviceContext.h"
#include "imaging/Bitmap.h"
#include "imaging/Image.h"
#include "imaging/RenderParams.h"

#include <gtest/gtest.h>

#include <QImage>

namespace
{

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kWhite = 0xFFFFFFFF;

std::shared_ptr<Bitmap> Solid(int width, int height, QRgb colour)
{
    auto bitmap = std::make_shared<Bitmap>();
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(colour);
    EXPECT_EQ(bitmap->AttachDib(std::move(picture)), S_OK);
    return bitmap;
}

// A device over a white page of 5 x 7 inches at 10 dots per inch, colour management off.
struct Page
{
    std::unique_ptr<DeviceContext> dc = DeviceContext::CreateImage(50, 70, 10, 10);
    PrinterDevice device{dc.get(), std::make_shared<const CColorManagement::Settings>()};
    ImageSourceSpace space{nullptr};
    QRgb At(int x, int y) const { return dc->Image()->pixel(x, y); }
    // The bounding box of pixels that are not white.
    QRect Inked() const
    {
        QRect box;
        for (int y = 0; y < dc->Image()->height(); ++y)
            for (int x = 0; x < dc->Image()->width(); ++x)
                if (At(x, y) != kWhite)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
};

} // namespace

TEST(ImageDrawingTest, PicturesOfPhysicalSizeArePlacedByAlignment)
{
    const struct
    {
        int alignment;
        double cx, cy; // inches
    } cases[] = {
        {2, 2, 3}, {3, 2, 4}, {4, 3, 3}, {5, 3, 4}, {6, 2, 3.5}, {7, 3, 3.5}, {8, 2.5, 3}, {9, 2.5, 4}, {1, 2.5, 3.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        const ImagePoint centre = AlignedCentre(c.alignment, ImageSize(3, 5, 7), 4, 6);
        EXPECT_DOUBLE_EQ(centre.x, c.cx);
        EXPECT_DOUBLE_EQ(centre.y, c.cy);
        // The same picture measured in millimetres lands on the same pixels.
        for (const ImageSize& size : {ImageSize(3, 4, 6), ImageSize(4, 101.6, 152.4)}) {
            Page page;
            const auto image = Image::Create();
            ASSERT_EQ(image->AttachBitmap(Solid(8, 12, kRed)), S_OK);
            ASSERT_EQ(image->SetSize(size), S_OK);
            ASSERT_EQ(DrawImageInFrame(page.device, page.space, QRect(0, 0, 50, 70), image, ImageSize(3, 5, 7), 0,
                                       c.alignment, CString()),
                      S_OK);
            EXPECT_EQ(page.Inked(), QRect(int(c.cx * 10) - 20, int(c.cy * 10) - 30, 40, 60));
        }
    }
}

TEST(ImageDrawingTest, BitmapPagesFillTheirPackAndIndexLinesFollowTheSwitch)
{
    CPacks::CPack pack(QStringLiteral("p1"), QStringLiteral("Full"));
    pack.AddLens(Lens{0, 0, 5, 7});
    const bool savedSwitch = PrintingPrintConfig().IndexLineOnBitmap;
    for (const bool indexLine : {false, true}) {
        PrintingPrintConfig().IndexLineOnBitmap = indexLine;
        Page page;
        // A portrait picture of the lens's proportions fills it; the index line has no room.
        ASSERT_EQ(DrawBitmapPage(page.device, page.space, QRect(0, 0, 50, 70), pack, Solid(10, 14, kRed), ImageCrop{},
                                 ImageSize(3, 5, 7), 1, QStringLiteral("text")),
                  S_OK);
        EXPECT_EQ(page.At(1, 1), kRed);
        EXPECT_EQ(page.At(48, 68), kRed);
    }
    PrintingPrintConfig().IndexLineOnBitmap = savedSwitch;

    Page page;
    EXPECT_EQ(DrawImageInFrame(page.device, page.space, QRect(0, 0, 50, 70), nullptr, ImageSize(3, 5, 7), 0, 1,
                               CString()),
              S_FALSE);
    // A pack without lenses gives no layout the imaging objects take.
    EXPECT_THROW(DrawBitmapPage(page.device, page.space, QRect(0, 0, 50, 70), CPacks::CPack(), Solid(10, 14, kRed),
                                ImageCrop{}, ImageSize(3, 5, 7), 1, CString()),
                 ComError);
}

TEST(ImageDrawingTest, LayoutItemsGoToTheirAlignedFrame)
{
    Page page;
    const auto image = Image::Create();
    ASSERT_EQ(image->AttachBitmap(Solid(4, 6, kRed)), S_OK);
    ASSERT_EQ(image->SetSize(ImageSize(3, 2, 3)), S_OK);
    // The item's frame in the job's layout is 2 x 3 inches; aligned bottom-right on the page.
    ASSERT_EQ(DrawLayoutItem(page.device, page.space, QRect(0, 0, 50, 70), image, ImageSize(3, 5, 7),
                             ImageFrame(3, 1, 1.5, 2, 3), 5),
              S_OK);
    EXPECT_EQ(page.Inked(), QRect(30, 40, 20, 30));
    EXPECT_EQ(DrawLayoutItem(page.device, page.space, QRect(0, 0, 50, 70), nullptr, ImageSize(3, 5, 7),
                             ImageFrame(3, 1, 1.5, 2, 3), 5),
              S_FALSE);
}

TEST(IndexLineDrawingTest, ChoosesBetweenTwoSides)
{
    const IndexLineCandidate below{3, 100, 400, 600};
    const struct
    {
        int rightRoom;
        int cx;
        int expected;
    } cases[] = {
        {105, 300, 3}, // not more than 1.05 times the room below: below
        {106, 300, 4}, // more: right, the text being shorter than the paper's height
        {200, 900, 4}, // right still, as the text is wider than the page below
        {100, 700, 4}, // too wide below, fits on the right
        {100, 900, 3}, // fits nowhere: stays below
    };
    for (const auto& c : cases) {
        const IndexLineCandidate right{4, c.rightRoom, 500, 800};
        EXPECT_EQ(ChooseIndexLinePlacement(below, right, c.cx, 20), c.expected) << c.rightRoom << " " << c.cx;
    }
}

TEST(IndexLineDrawingTest, PlacesShrinksAndCentresTheLine)
{
    // A 5 x 7 inch paper at 72 dots per inch (points are pixels), the picture 3 x 4 inches at the
    // top-left corner.
    const ImageFrame paper(3, 2.5, 3.5, 5, 7);
    const ImageFrame picture(3, 1.5, 2, 3, 4);
    RenderParams params(PixelRect{0, 0, 360, 504});
    params.mapping.SetFromFrames(paper, ImageFrame(0, 180, 252, 360, 504));
    const auto draw = [&](const IndexLineSettings& look, int alignment, const QString& text) {
        auto dc = DeviceContext::CreateImage(360, 504, 72, 72);
        DrawIndexLine(*dc, params, paper, picture, look, alignment, text);
        QRect box;
        for (int y = 0; y < 504; ++y)
            for (int x = 0; x < 360; ++x)
                if (qGray(dc->Image()->pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QString shortText = QStringLiteral("IMG 0001");

    // Below the picture, starting at its left edge; with a gap of 0 the baseline is the text
    // height below the picture (nothing above the picture's bottom edge at y 288).
    const QRect below = draw(IndexLineSettings{12, 0, 2, 0, {}}, 1, shortText);
    ASSERT_FALSE(below.isEmpty());
    EXPECT_GE(below.top(), 288);
    EXPECT_LE(below.bottom(), 288 + 12 + 4);
    EXPECT_LE(below.left(), 3);

    // Position 1 with more room on the right: right of the picture, turned to read upwards.
    const QRect right = draw(IndexLineSettings{12, 50, 1, 0, {}}, 1, shortText);
    ASSERT_FALSE(right.isEmpty());
    EXPECT_GE(right.left(), 216 + 6);
    EXPECT_GT(right.height(), right.width());

    // Wider than the picture, narrower than the page: centred on the page width.
    const QString wide = QStringLiteral("A LONGER LINE OF INDEX TEXT THAN THREE INCHES");
    const QRect centred = draw(IndexLineSettings{12, 50, 2, 0, {}}, 1, wide);
    ASSERT_FALSE(centred.isEmpty());
    EXPECT_GT(centred.width(), 216);
    EXPECT_NEAR(centred.center().x(), 180, 4);

    // Wider than the page: shrunk to the page width.
    const QRect shrunk = draw(IndexLineSettings{40, 50, 2, 0, {}}, 1, wide);
    ASSERT_FALSE(shrunk.isEmpty());
    EXPECT_LE(shrunk.width(), 362);
    EXPECT_LT(shrunk.height(), 40);
}
