/*
 * Draws solid or four-coloured pictures through images, layouts and frames onto an in-memory
 * device context and checks which pixels took which colour. A typical test builds a tree of items,
 * makes a fresh page, sets the page's parameters where the default mapping will not do, renders,
 * and then compares a colour's bounding rectangle or pixel count with values worked out by hand.
 * The parameters map frame units to pixels, so they must be set before drawing. Later tests check
 * the colour-preparation callback and the errors for bad records, cycles, huge numbers and
 * exploding trees.
 */
#include "ImagingFixtures.h"

#include "imaging/Frame.h"
#include "imaging/Image.h"
#include "imaging/ImageAccess.h"
#include "imaging/ImageAccessEntry.h"
#include "imaging/ImageUnits.h"
#include "imaging/Layout.h"
#include "imaging/RenderIcmCallback.h"

#include <gtest/gtest.h>

using namespace ImagingFixtures;

namespace
{

// Centre at one half and size one, in relative units, so it spans 0 to 1 on both axes.
const ImagePlacement kWhole(ImageFrame(ImageUnits::Relative, 0.5, 0.5, 1, 1));

ImagePtr MakeImage(const QImage& picture)
{
    // The check below is an EXPECT because an ASSERT returns without a value and so cannot be used
    // in a function that returns one. A failed attach is therefore reported, but the image is
    // still handed back.
    ImagePtr image = Image::Create();
    EXPECT_EQ(image->AttachBitmap(MakeBitmap(picture)), S_OK);
    return image;
}

// A 4 x 3 inch page on a 400 x 300 pixel context at 100 dots per inch.
struct Page
{
    std::unique_ptr<DeviceContext> dc = DeviceContext::CreateImage(400, 300, 100, 100);
    // A frame gives its centre first and then its size: 2 - 4/2 = 0 and 1.5 - 3/2 = 0, so this one
    // runs from (0, 0) to (4, 3) inches.
    ImageFrame frame{ImageUnits::Inch, 2, 1.5, 4, 3};
    // Members are initialised in the order they are declared, so the frame must stay above this
    // line, which reads it. The result maps 4 inches to 400 pixels, 100 to the inch on both axes.
    RenderParams params = RenderParams::ForFrame(PixelRect{0, 0, 400, 300}, frame);

    HRESULT Draw(Item& item, const ImageFrame& where)
    {
        // The parameters are read at the time of the call, so a test may replace or alter them
        // between making the page and drawing. The placement is built from the same frame as the
        // destination.
        return item.Render(*dc, params, where, ImagePlacement(where), 513);
    }
};

TEST(Render, TwoImagesOfALayoutLandWhereTheirFramesSay)
{
    LayoutPtr layout = Layout::Create();
    // Relative frames of the children are resolved against this size: a centre at 0.25 becomes 1
    // inch across and 0.75 inch down.
    ASSERT_EQ(layout->SetSize(ImageSize(ImageUnits::Inch, 4, 3)), S_OK);
    // Red fills the left half at a quarter of the page's height, relative to the layout.
    ASSERT_EQ(layout->AddItem(Variant(std::int16_t(0)), "a", ImageFrame(ImageUnits::Relative, 0.25, 0.25, 0.5, 0.5),
                              kWhole, MakeImage(SolidPicture(8, 6, Red))),
              S_OK);
    // Blue: 1.37 x 0.5 inch at (3, 2.25).
    ASSERT_EQ(layout->AddItem(Variant(std::int16_t(1)), "b", ImageFrame(ImageUnits::Inch, 3, 2.25, 1.37, 0.5),
                              kWhole, MakeImage(SolidPicture(30, 11, Blue))),
              S_OK);

    Page page;
    ASSERT_EQ(page.Draw(*layout, page.frame), S_OK);
    EXPECT_EQ(PaintedRect(*page.dc, Red), QRect(0, 0, 200, 150));
    // The right edge, 3 + 0.685 inches or 368.5 pixels, rounds the same way to 369, so the width
    // stays 137.
    EXPECT_EQ(PaintedRect(*page.dc, Blue), QRect(232, 200, 137, 50)); // 231.5 rounds away to 232
    // A bounding rectangle would not show holes or blended pixels inside it. A count equal to the
    // full area does rule them out.
    EXPECT_EQ(CountPixels(*page.dc, Red), 200 * 150);
    EXPECT_EQ(CountPixels(*page.dc, Blue), 137 * 50);
}

// One spelling of the same place on the page. The name serves both the failure messages and the
// generated test name.
struct UnitCase
{
    const char* name;
    ImageFrame frame;
};

class RenderUnits : public ::testing::TestWithParam<UnitCase>
{
};

// One inch wide, half an inch high, centred at (1, 1) inch: pixels 50..150 x 75..125.
TEST_P(RenderUnits, FrameGeometryMapsToTheSamePixels)
{
    const ImagePtr image = MakeImage(SolidPicture(16, 8, Green));
    Page page;
    const ImageFrame& where = GetParam().frame;
    ASSERT_EQ(page.Draw(*image, where), S_OK);
    EXPECT_EQ(PaintedRect(*page.dc, Green), QRect(50, 75, 100, 50)) << GetParam().name;

    // The same frame as a child of a 4 x 3 inch layout drawn over the whole page.
    if (!ImageUnits::IsPixels(where.units))
    {
        // A second page is needed because the green left on the first one would satisfy the check
        // even if the layout drew nothing.
        Page again;
        LayoutPtr layout = Layout::Create();
        layout->SetSize(ImageSize(ImageUnits::Inch, 4, 3));
        ASSERT_EQ(layout->AddItem(Variant(), QString(), where, kWhole, image), S_OK);
        ASSERT_EQ(again.Draw(*layout, again.frame), S_OK);
        EXPECT_EQ(PaintedRect(*again.dc, Green), QRect(50, 75, 100, 50)) << GetParam().name << " in a layout";
    }
}

// The values are one geometry converted: 25.4 millimetres or 1440 twips to the inch, 100 pixels to
// the inch on this page, and fractions of 4 x 3 inches, where 1/3 of 3 is the 1 inch centre and
// 1/6 of 3 the half inch height.
INSTANTIATE_TEST_SUITE_P(
    EveryUnit, RenderUnits,
    ::testing::Values(UnitCase{"inch", ImageFrame(ImageUnits::Inch, 1, 1, 1, 0.5)},
                      UnitCase{"millimetre", ImageFrame(ImageUnits::Millimetre, 25.4, 25.4, 25.4, 12.7)},
                      UnitCase{"twip", ImageFrame(ImageUnits::Twip, 1440, 1440, 1440, 720)},
                      UnitCase{"relative", ImageFrame(ImageUnits::Relative, 0.25, 1.0 / 3, 0.25, 1.0 / 6)},
                      UnitCase{"device pixels", ImageFrame(ImageUnits::DevicePixel, 100, 100, 100, 50)},
                      UnitCase{"pixels", ImageFrame(ImageUnits::Pixel, 100, 100, 100, 50)}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest does not accept spaces in a parameter's test name, so "device pixels" becomes
        // "device_pixels".
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST(Render, PhysicalFramesOnAPixelMappingGoThroughTheResolution)
{
    const ImagePtr image = MakeImage(SolidPicture(4, 4, Green));
    Page page;
    // This mapping knows nothing of inches, so the context's 100 dots per inch have to supply the
    // scale: 25.4 mm is 1 inch or 100 pixels, and centre 100 less half the size gives the left
    // edge 50.
    page.params = RenderParams(PixelRect{0, 0, 400, 300}); // pixels map to themselves
    ASSERT_EQ(page.Draw(*image, ImageFrame(ImageUnits::Millimetre, 25.4, 25.4, 25.4, 25.4)), S_OK);
    EXPECT_EQ(PaintedRect(*page.dc, Green), QRect(50, 50, 100, 100));
}

// As a job-file item is drawn onto its aligned place: the mapping takes the item's frame in the
// job's layout (whatever its units) onto the pixels, and that frame is the destination.
TEST(Render, ADestinationInTheMappingsOwnUnitsIsTakenAsIs)
{
    const ImagePtr image = MakeImage(SolidPicture(6, 3, Blue));
    for (const ImageFrame& f : {ImageFrame(ImageUnits::Relative, 0.7, 0.2, 0.4, 0.2),
                                ImageFrame(ImageUnits::Pixel, 700, 200, 400, 200),
                                ImageFrame(ImageUnits::Millimetre, 70, 20, 40, 20)})
    {
        Page page;
        // The target is 200 x 100 pixels centred at (150, 100), so it starts at (50, 50). In the
        // millimetre case a conversion through the resolution would make 40 mm about 157 pixels
        // wide; the expected 200 shows that the mapping alone decides.
        page.params.mapping.SetFromFrames(f, ImageFrame(ImageUnits::DevicePixel, 150, 100, 200, 100));
        ASSERT_EQ(page.Draw(*image, f), S_OK);
        EXPECT_EQ(PaintedRect(*page.dc, Blue), QRect(50, 50, 200, 100)) << f.units;
    }
}

TEST(Render, QuarterTurnsAreExact)
{
    // A 40 x 20 pixel picture turned in a 40 x 20 pixel frame centred at (100, 100).
    struct Case
    {
        // Rotation is a fraction of a full turn, so 0.25 is 90 degrees counter-clockwise.
        double rotation;
        // The tables below fill these in this order, which is also clockwise from the top-left
        // quarter of the unturned picture. After a quarter turn the 40 x 20 frame covers 20 x 40
        // pixels, columns 90 to 110 and rows 80 to 120.
        QRect red, green, blue, yellow;
    } cases[] = {
        {0.0, {80, 90, 20, 10}, {100, 90, 20, 10}, {100, 100, 20, 10}, {80, 100, 20, 10}},
        // Counter-clockwise: what was right of the centre goes above it.
        {0.25, {90, 100, 10, 20}, {90, 80, 10, 20}, {100, 80, 10, 20}, {100, 100, 10, 20}},
        {0.5, {100, 100, 20, 10}, {80, 100, 20, 10}, {80, 90, 20, 10}, {100, 90, 20, 10}},
        {0.75, {100, 80, 10, 20}, {100, 100, 10, 20}, {90, 100, 10, 20}, {90, 80, 10, 20}},
    };
    const ImagePtr image = MakeImage(QuadrantPicture(40, 20));
    for (const Case& c : cases)
    {
        Page page;
        page.params = RenderParams(PixelRect{0, 0, 400, 300});
        ASSERT_EQ(page.Draw(*image, ImageFrame(ImageUnits::DevicePixel, 100, 100, 40, 20, c.rotation)), S_OK);
        EXPECT_EQ(PaintedRect(*page.dc, Red), c.red) << c.rotation;
        EXPECT_EQ(PaintedRect(*page.dc, Green), c.green) << c.rotation;
        EXPECT_EQ(PaintedRect(*page.dc, Blue), c.blue) << c.rotation;
        EXPECT_EQ(PaintedRect(*page.dc, Yellow), c.yellow) << c.rotation;
        // The picture covers 40 x 20 = 800 pixels in any of these turns, so a single smeared or
        // missing edge pixel changes this count.
        EXPECT_EQ(CountPixels(*page.dc, White), 400 * 300 - 800) << c.rotation;
    }
}

TEST(Render, OtherTurnsStayInsideTheTurnedFrame)
{
    const ImagePtr image = MakeImage(SolidPicture(50, 50, Blue));
    Page page;
    page.params = RenderParams(PixelRect{0, 0, 400, 300});
    // An eighth of a turn is 45 degrees. Half the diagonal of the 100 pixel square is about 70.7,
    // which is how far the tips reach from the centre.
    ASSERT_EQ(page.Draw(*image, ImageFrame(ImageUnits::DevicePixel, 200, 150, 100, 100, 0.125)), S_OK);
    // A diamond: its centre and the tips along the axes are painted, the bounding box's corners
    // are not.
    EXPECT_EQ(PixelAt(*page.dc, 200, 150), Blue);
    // 65 pixels above the centre, still within the 70.7 of the tip.
    EXPECT_EQ(PixelAt(*page.dc, 200, 85), Blue);
    EXPECT_EQ(PixelAt(*page.dc, 265, 150), Blue);
    // 60 pixels off on both axes: inside the bounding box, but 60 + 60 is well over 70.7 and so
    // outside the diamond.
    EXPECT_EQ(PixelAt(*page.dc, 140, 90), White);
    EXPECT_EQ(PixelAt(*page.dc, 260, 210), White);
    const int painted = 400 * 300 - CountPixels(*page.dc, White);
    // Turning keeps the area of 100 x 100. The tolerance allows for pixels the slanted edges only
    // partly cover, which count as painted as soon as they are not white.
    EXPECT_NEAR(painted, 10000, 300);
}

TEST(Render, NothingIsDrawnOutsideTheParameterRectangle)
{
    const ImagePtr image = MakeImage(SolidPicture(10, 10, Red));
    Page page;
    // The last two numbers of the rectangle are its right and bottom edges, so one inch maps to
    // 100 pixels, starting at pixel 100.
    page.params = RenderParams::ForFrame(PixelRect{100, 100, 200, 200}, ImageFrame(ImageUnits::Inch, 0.5, 0.5, 1, 1));
    // Three inches centred at 0.5 run from -1 to 2 inches, or pixels 0 to 300. Only 100 to 200
    // lies in the rectangle.
    ASSERT_EQ(page.Draw(*image, ImageFrame(ImageUnits::Inch, 0.5, 0.5, 3, 3)), S_OK);
    EXPECT_EQ(PaintedRect(*page.dc, Red), QRect(100, 100, 100, 100));
}

// A pack-like tree: a 7 x 10 inch layout with the frame "image" in two landscape 7 x 5 lenses,
// each frame 5 x 7 turned by a quarter, holding the image layout of a portrait picture.
TEST(Render, PackLayoutPutsThePictureIntoEveryLens)
{
    FramePtr frame = Frame::Create();
    ASSERT_EQ(frame->SetProperty("outline", Variant(std::int16_t(1))), S_OK);
    LayoutPtr pack = Layout::Create();
    pack->SetSize(ImageSize(ImageUnits::Inch, 7, 10));
    // The name and both lenses refer to this one frame object, so whatever is put into it later
    // appears in both lenses.
    ASSERT_EQ(pack->NameItem(Variant(QString("image")), QString(), frame), S_OK);
    for (int i = 0; i < 2; ++i)
    {
        // The unturned 5 x 7 frame covers 7 x 5 after its quarter turn. With centres at 2.5 and
        // 7.5 inches the two lenses fill rows 0 to 5 and 5 to 10 without overlap.
        const ImageFrame lens(ImageUnits::Inch, 3.5, 2.5 + 5 * i, 5, 7, 0.25);
        ASSERT_EQ(pack->AddItem(Variant(std::int16_t(i)), QString(), lens, ImagePlacement(lens), frame), S_OK);
    }

    // The image layout: picture pixels, the picture filling it (crop 0, 0, scale 1).
    LayoutPtr picture = Layout::Create();
    // 500 x 700 has the 5:7 shape of the unturned lens, so the picture fills it without
    // distortion.
    picture->SetSize(ImageSize(ImageUnits::Pixel, 500, 700));
    ASSERT_EQ(picture->AddItem(Variant(), QString(), ImageFrame(ImageUnits::Relative, 0.5, 0.5, 1, 1), kWhole,
                               MakeImage(QuadrantPicture(500, 700))),
              S_OK);
    ItemPtr found;
    ASSERT_EQ(pack->FindFrame(Variant(QString("image")), found), S_OK);
    ASSERT_EQ(found, frame);
    ASSERT_EQ(frame->PutItem(picture), S_OK);

    auto dc = DeviceContext::CreateImage(700, 1000, 100, 100);
    const ImageFrame sheet(ImageUnits::Inch, 3.5, 5, 7, 10);
    const RenderParams params = RenderParams::ForFrame(PixelRect{0, 0, 700, 1000}, sheet);
    ASSERT_EQ(pack->Render(*dc, params, sheet, ImagePlacement(sheet), 513), S_OK);
    // Turned counter-clockwise, the picture's top-right quarter (green) is at each lens's
    // top-left, its top-left (red) at the bottom-left.
    EXPECT_EQ(PaintedRect(*dc, Green), QRect(0, 0, 350, 750));
    // Each rectangle spans both lenses: red lies in rows 250 to 500 and again in 750 to 1000,
    // giving a height of 750 with a gap between. The counts below make sure that both parts are
    // there and the gap is not red.
    EXPECT_EQ(PaintedRect(*dc, Red), QRect(0, 250, 350, 750));
    EXPECT_EQ(PaintedRect(*dc, Blue), QRect(350, 0, 350, 750));
    EXPECT_EQ(PaintedRect(*dc, Yellow), QRect(350, 250, 350, 750));
    for (const QColor& c : {Red, Green, Blue, Yellow})
        EXPECT_EQ(CountPixels(*dc, c), 2 * 350 * 250);
}

TEST(Render, AnOutlinedFrameClipsWhatItHolds)
{
    // Crop scale 2: the picture is twice the image layout, centred; the frame cuts it to the lens.
    LayoutPtr crop = Layout::Create();
    crop->SetSize(ImageSize(ImageUnits::Pixel, 10, 10));
    crop->AddItem(Variant(), QString(), ImageFrame(ImageUnits::Relative, 0.5, 0.5, 2, 2), kWhole,
                  MakeImage(SolidPicture(10, 10, Red)));
    for (const bool outline : {true, false})
    {
        FramePtr frame = Frame::Create();
        frame->SetProperty("outline", Variant(std::int16_t(outline ? 1 : 0)));
        frame->PutItem(crop);
        Page page;
        page.params = RenderParams(PixelRect{0, 0, 400, 300});
        ASSERT_EQ(page.Draw(*frame, ImageFrame(ImageUnits::DevicePixel, 100, 100, 40, 40)), S_OK);
        // The lens is 40 pixels wide around 100, so 80 to 120; the doubled picture is 80 wide, so
        // 60 to 140. The second case also shows that the layout itself does not cut off its
        // children.
        EXPECT_EQ(PaintedRect(*page.dc, Red), outline ? QRect(80, 80, 40, 40) : QRect(60, 60, 80, 80));
    }
}

// Notes the images in the order they are announced and can make one chosen call fail. The pointers
// are borrowed, so the test must keep the images alive.
struct RecordingCallback : RenderIcmCallback
{
    std::vector<Image*> prepared;
    HRESULT answer = S_OK;
    // Zero-based number of the call that returns the answer above; -1 matches no call.
    int failAt = -1;

    HRESULT PrepareIcm(DeviceContext&, Image& image) override
    {
        prepared.push_back(&image);
        // The image was recorded just before, so size less one is the number of this call. With
        // failAt 1 the second image fails, and it still appears in the list.
        return static_cast<int>(prepared.size()) - 1 == failAt ? answer : S_OK;
    }
};

TEST(RenderIcm, PrepareIcmIsCalledOnceBeforeEachImageAndAFailureFailsTheRender)
{
    const ImagePtr left = MakeImage(SolidPicture(4, 4, Red));
    const ImagePtr right = MakeImage(SolidPicture(4, 4, Blue));
    LayoutPtr layout = Layout::Create();
    layout->SetSize(ImageSize(ImageUnits::Inch, 4, 3));
    layout->AddItem(Variant(), QString(), ImageFrame(ImageUnits::Relative, 0.25, 0.5, 0.5, 1), kWhole, left);
    layout->AddItem(Variant(), QString(), ImageFrame(ImageUnits::Relative, 0.75, 0.5, 0.5, 1), kWhole, right);
    // A third copy of the left picture lies outside the page: it is neither prepared nor drawn.
    layout->AddItem(Variant(), QString(), ImageFrame(ImageUnits::Inch, 9, 9, 1, 1), kWhole, left);

    // The interface is reached by a cast from the layout and holds no reference of its own, so the
    // layout must outlive this pointer.
    auto* renderer = dynamic_cast<IcmRenderer*>(layout.get());
    ASSERT_NE(renderer, nullptr);
    {
        Page page;
        RecordingCallback callback;
        ASSERT_EQ(renderer->RenderIcm(*page.dc, page.params, page.frame, ImagePlacement(page.frame), 513, callback), S_OK);
        ASSERT_EQ(callback.prepared.size(), 2u);
        EXPECT_EQ(callback.prepared[0], left.get());
        EXPECT_EQ(callback.prepared[1], right.get());
        EXPECT_EQ(CountPixels(*page.dc, Red), 200 * 300);
        EXPECT_EQ(CountPixels(*page.dc, Blue), 200 * 300);
    }
    {
        // A fresh page and callback, so that neither colours nor recorded calls from the
        // successful run are counted.
        Page page;
        RecordingCallback callback;
        callback.failAt = 1;
        callback.answer = HRESULT_FROM_WIN32(1800);
        EXPECT_EQ(renderer->RenderIcm(*page.dc, page.params, page.frame, ImagePlacement(page.frame), 513, callback),
                  HRESULT_FROM_WIN32(1800));
        EXPECT_EQ(callback.prepared.size(), 2u);
        // What was drawn before the failure stays on the page; the render is not rolled back.
        EXPECT_EQ(CountPixels(*page.dc, Red), 200 * 300);
        EXPECT_EQ(CountPixels(*page.dc, Blue), 0) << "the picture whose preparation failed is not drawn";
    }
}

TEST(Render, RefusesBadRecordsAndSelfReference)
{
    const ImagePtr image = MakeImage(SolidPicture(4, 4, Red));
    Page page;
    EXPECT_EQ(image->Render(*page.dc, page.params, page.frame, ImagePlacement(page.frame, 2), 513), E_INVALIDARG);
    EXPECT_EQ(page.Draw(*image, ImageFrame(9, 1, 1, 1, 1)), E_INVALIDARG);
    // A copy, so that the page's own parameters keep their usable scale.
    RenderParams flat = page.params;
    flat.mapping.scale.x = 0;
    EXPECT_EQ(image->Render(*page.dc, flat, page.frame, ImagePlacement(page.frame), 513), E_INVALIDARG);

    LayoutPtr outer = Layout::Create();
    LayoutPtr inner = Layout::Create();
    FramePtr frame = Frame::Create();
    ASSERT_EQ(outer->AddItem(Variant(), QString(), page.frame, kWhole, inner), S_OK);
    ASSERT_EQ(inner->AddItem(Variant(), QString(), page.frame, kWhole, frame), S_OK);
    // The frame already sits inside the inner layout, which sits inside the outer one, so this
    // would close a loop. The check has to follow the whole chain, since no two neighbours refer
    // directly to each other.
    EXPECT_EQ(frame->PutItem(outer), E_INVALIDARG);
    EXPECT_EQ(outer->AddItem(Variant(), QString(), page.frame, kWhole, outer), E_INVALIDARG);
    EXPECT_EQ(inner->AddItem(Variant(), QString(), page.frame, kWhole, nullptr), E_POINTER);
}

TEST(Render, AbsurdFramesFailTheRender)
{
    LayoutPtr layout = Layout::Create();
    layout->SetSize(ImageSize(ImageUnits::Inch, 4, 3));
    // Adding accepts the numbers; only rendering judges them. At 100 pixels to the inch they still
    // fit a double but not an integer pixel coordinate, and C++ leaves such a conversion
    // undefined.
    ASSERT_EQ(layout->AddItem(Variant(), QString(), ImageFrame(ImageUnits::Inch, 1e300, -1e300, 1e300, 1e300, 0.1),
                              kWhole, MakeImage(SolidPicture(4, 4, Red))),
              S_OK);
    Page page;
    // An ordinary item off the page is skipped silently, but this one must give an error.
    EXPECT_EQ(page.Draw(*layout, page.frame), HRESULT_INVALID_DATA);
    EXPECT_EQ(CountPixels(*page.dc, White), 400 * 300);
}

TEST(Render, ABlowUpOfSharedLayoutsEndsWithAnError)
{
    // Each level holds the one below twice: 2^20 copies of the picture if followed.
    ItemPtr level = MakeImage(SolidPicture(2, 2, Red));
    for (int i = 0; i < 20; ++i)
    {
        LayoutPtr next = Layout::Create();
        next->SetSize(ImageSize(ImageUnits::Pixel, 2, 2));
        for (int copy = 0; copy < 2; ++copy)
            ASSERT_EQ(next->AddItem(Variant(), QString(), ImageFrame(ImageUnits::Relative, 0.5, 0.5, 1, 1), kWhole, level),
                      S_OK);
        // The new layout shares ownership of the old level, so it survives this assignment. Only
        // 20 layouts and one image exist, although a full walk would reach the image 1,048,576
        // times.
        level = next;
    }
    Page page;
    EXPECT_EQ(page.Draw(*level, page.frame), HRESULT_INVALID_DATA);
    EXPECT_EQ(CountPixels(*page.dc, White), 400 * 300) << "refused before anything is drawn";
    ImageAccess access;
    // The path that renders into an access object must stop at such a tree too.
    EXPECT_EQ(level->RenderToAccess(access, page.params), HRESULT_INVALID_DATA);
}

} // namespace
