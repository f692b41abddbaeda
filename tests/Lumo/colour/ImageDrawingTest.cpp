#include "Lumo/colour/ImageDrawing.h"
#include "Lumo/colour/DisplayDevice.h"
#include "Lumo/colour/ImageSourceSpace.h"
#include "Lumo/colour/IndexLineDrawing.h"
#include "Lumo/colour/PrinterDevice.h"
#include "Lumo/print/PrintConfig.h"
#include "Ostra/ComError.h"
#include "platform/DeviceContext.h"
#include "platform/SystemMetrics.h"
#include "imaging/Bitmap.h"
#include "imaging/Image.h"
#include "imaging/RenderParams.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>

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

namespace
{

constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kFold = 0xFFFAFAFA;

// A screen context with a blue background and the dialog units the previews measure in.
struct Screen
{
    explicit Screen(int width = 200, int height = 280) : client(0, 0, width, height)
    {
        dc->FillRect(client, RGB(0, 0, 255));
    }
    QRect client;
    std::unique_ptr<DeviceContext> dc = DeviceContext::CreateImage(client.width(), client.height(), 96, 96);
    DisplayDevice device{dc.get(), std::make_shared<const CColorManagement::Settings>()};
    ImageSourceSpace space{nullptr};
    int du = GetDialogBaseUnits() & 0xFFFF;
    QRgb At(int x, int y) const { return dc->Image()->pixel(x, y); }
    QRect Box(const std::function<bool(QRgb)>& wanted) const
    {
        QRect box;
        for (int y = 0; y < client.height(); ++y)
            for (int x = 0; x < client.width(); ++x)
                if (wanted(At(x, y)))
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    // The sheet's rectangle: what is not background, less the outline's row above it.
    QRect Sheet() const { return Box([](QRgb c) { return c != kBlue; }).adjusted(0, 1, 0, 0); }
    QRect Red() const { return Box([](QRgb c) { return c == kRed; }); }
};

} // namespace

TEST(PreviewDrawingTest, SheetHasAnOutlineAndAFoldedCorner)
{
    for (const bool fold : {false, true}) {
        SCOPED_TRACE(fold);
        Screen screen;
        ASSERT_GT(screen.du, 0);
        EXPECT_EQ(DrawScriptPreview(screen.device, screen.space, screen.client, nullptr, ImageSize(3, 2, 3),
                                    ImageSize(3, 5, 7), ImageSize(3, 5, 7), 0, fold),
                  S_FALSE);
        const QRect sheet = screen.Sheet();
        const int m = screen.du * 2 / 4;
        const int f = screen.du * 6 / 4;
        // The paper (the sheet less its margin) is the 5 x 7 view fitted into the client area
        // less twice the margin, centred.
        const QRect paper = sheet.adjusted(m, m, -m, -m);
        EXPECT_NEAR(paper.width() * 7.0 / 5.0, paper.height(), 1.5);
        EXPECT_TRUE(paper.width() == 200 - 4 * m || paper.height() == 280 - 4 * m) << paper.width();
        EXPECT_NEAR(sheet.center().x(), 100, 1);
        EXPECT_NEAR(sheet.center().y(), 140, 1);
        const int left = sheet.left();
        const int right = sheet.right() + 1;
        const int top = sheet.top();
        const int bottom = sheet.bottom() + 1;
        // Outline: the row above the sheet, its left and right columns and its last row.
        for (const QPoint p : {QPoint(left, top - 1), QPoint(left + 5, top - 1), QPoint(left, bottom - 1),
                               QPoint(right - 1, bottom - 1), QPoint(right - 1, bottom - 5), QPoint(left, top + 5)})
            EXPECT_EQ(screen.At(p.x(), p.y()), kGrey) << p.x() << "," << p.y();
        EXPECT_EQ(screen.At(left + 1, top), kWhite);
        EXPECT_EQ(screen.At(sheet.center().x(), sheet.center().y()), kWhite);
        if (fold) {
            // Above the diagonal the background shows again; below it the folded-over half,
            // edged in grey.
            EXPECT_EQ(screen.At(right - 1, top - 1), kBlue);
            EXPECT_EQ(screen.At(right - 2, top + 1), kBlue);
            EXPECT_EQ(screen.At(right - f, top + f - 3), kFold);
            EXPECT_EQ(screen.At(right - f - 1, top + 1), kGrey);
            EXPECT_EQ(screen.At(right - 3, top + f - 1), kGrey);
            EXPECT_EQ(screen.At(right - 1, top + f), kGrey); // the outline goes on below the fold
        } else {
            EXPECT_EQ(screen.At(right - 1, top - 1), kGrey);
            EXPECT_EQ(screen.At(right - 2, top + 1), kWhite);
        }
    }
    // A client 15 dialog units wide or less gets no fold.
    const int du = GetDialogBaseUnits() & 0xFFFF;
    Screen narrow(du * 15 / 4, 280);
    DrawScriptPreview(narrow.device, narrow.space, narrow.client, nullptr, ImageSize(3, 2, 3), ImageSize(3, 5, 7),
                      ImageSize(3, 5, 7), 0, true);
    const QRect sheet = narrow.Sheet();
    EXPECT_EQ(narrow.At(sheet.right(), sheet.top() - 1), kGrey);
    EXPECT_EQ(narrow.At(sheet.right() - 1, sheet.top() + 1), kWhite);
}

TEST(PreviewDrawingTest, ScriptPreviewCentresThePictureAtItsSize)
{
    Screen empty;
    DrawScriptPreview(empty.device, empty.space, empty.client, nullptr, ImageSize(3, 5, 7), ImageSize(3, 5, 7),
                      ImageSize(3, 5, 7), 0, false);
    const int m = empty.du * 2 / 4;
    const QRect paper = empty.Sheet().adjusted(m, m, -m, -m);
    const double ppi = paper.width() / 5.0;
    const struct
    {
        ImageSize picture;
        double width, height; // inches
    } cases[] = {
        {ImageSize(3, 5, 7), 5, 7},          // fills the paper
        {ImageSize(3, 2, 3), 2, 3},          // keeps its size, centred
        {ImageSize(4, 50.8, 76.2), 2, 3},    // millimetres
        {ImageSize(3, 10, 14), 10, 14},      // larger than the sheet: clipped to it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Screen screen;
        ASSERT_EQ(DrawScriptPreview(screen.device, screen.space, screen.client, Solid(8, 12, kRed), c.picture,
                                    ImageSize(3, 5, 7), ImageSize(3, 5, 7), 0, false),
                  S_OK);
        const QRect red = screen.Red();
        const QRect sheet = screen.Sheet();
        if (c.width > 5) {
            EXPECT_EQ(red, sheet.adjusted(1, 0, -1, -1)); // inside the outline
            continue;
        }
        EXPECT_NEAR(red.width(), c.width * ppi, 1);
        EXPECT_NEAR(red.height(), c.height * ppi, 1);
        EXPECT_NEAR(red.center().x(), paper.center().x(), 1);
        EXPECT_NEAR(red.center().y(), paper.center().y(), 1);
        if (c.width == 5) {
            EXPECT_EQ(red, paper);
        }
    }
}

TEST(PreviewDrawingTest, BitmapPreviewFillsThePacksFrame)
{
    CPacks::CPack pack(QStringLiteral("p1"), QStringLiteral("Full"));
    pack.AddLens(Lens{0, 0, 5, 7});
    Screen screen;
    ASSERT_EQ(DrawBitmapPreview(screen.device, screen.space, screen.client, pack, Solid(10, 14, kRed), ImageCrop{},
                                ImageSize(3, 5, 7), ImageSize(3, 5, 7), 0, true),
              S_OK);
    const int m = screen.du * 2 / 4;
    const QRect paper = screen.Sheet().adjusted(m, m, -m, -m);
    EXPECT_EQ(screen.Red(), paper);

    // Without a bitmap only the sheet is drawn.
    Screen blank;
    EXPECT_EQ(DrawBitmapPreview(blank.device, blank.space, blank.client, pack, nullptr, ImageCrop{},
                                ImageSize(3, 5, 7), ImageSize(3, 5, 7), 0, true),
              S_FALSE);
    EXPECT_TRUE(blank.Red().isEmpty());
    EXPECT_EQ(blank.Sheet(), screen.Sheet());
}
