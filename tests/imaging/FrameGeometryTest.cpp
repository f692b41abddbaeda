/*
 * Checks the arithmetic that turns, fits, converts and rounds picture frames on their way from
 * page units to device pixels. A frame's x and y are its centre, so edges lie half a width or
 * height away, and rotation counts whole turns. Fitting and filling scale a child's size to a
 * parent frame, while a mapping holds a scale and a pixel centre that must be set before frames or
 * sizes are mapped through it. The tests share no state.
 */
#include "imaging/FrameRectMapping.h"
#include "imaging/IllegalMappingParameter.h"
#include "imaging/IllegalParentFrameUnits.h"
#include "imaging/ImageFrame.h"
#include "imaging/ImageUnits.h"

#include <gtest/gtest.h>

namespace
{

TEST(RotatePoint, QuarterTurnsAreExactAndOtherAnglesRoundToFivePlaces)
{
    // The point (3, 1) lies 2 to the right of the centre (1, 1). A quarter turn takes it to (1,
    // -1), towards smaller y, and 1.25 turns land in the same place. At 0.125 the exact x is 1 + 2
    // * cos 45° = 2.414213..., which meets the tight comparison with 2.41421 only because the
    // result is rounded to five places.
    struct Case
    {
        double r, x, y;
    } cases[] = {{0.0, 3, 1}, {0.25, 1, -1}, {0.5, -1, 1}, {0.75, 1, 3}, {0.125, 2.41421, -0.41421}, {1.25, 1, -1}};
    for (const Case& c : cases)
    {
        const ImagePoint p = RotatePoint(3, 1, 1, 1, c.r);
        EXPECT_DOUBLE_EQ(p.x, c.x) << "rotation " << c.r;
        EXPECT_DOUBLE_EQ(p.y, c.y) << "rotation " << c.r;
    }
}

TEST(ImageFrame, BoundingFrameOfTurnedFrames)
{
    ImageFrame quarter(3, 5, 5, 4, 2, 0.25);
    EXPECT_EQ(quarter.GetBoundingFrame(), ImageFrame(3, 5, 5, 2, 4, 0));
    ImageFrame half(3, 5, 5, 4, 2, 0.5);
    EXPECT_EQ(half.GetBoundingFrame(), ImageFrame(3, 5, 5, 4, 2, 0));
    // At an eighth of a turn both sides of the box are (4 + 2) * 0.70711 = 4.24264.
    const ImageFrame eighth = ImageFrame(3, 5, 5, 4, 2, 0.125).GetBoundingFrame();
    EXPECT_NEAR(eighth.width, 4.24264, 1e-4);
    EXPECT_NEAR(eighth.height, 4.24264, 1e-4);
    EXPECT_EQ(eighth.rotation, 0.0);
}

TEST(ImageFrame, FitChildKeepsProportionsAcrossUnits)
{
    const ImageFrame square(3, 3, 3, 6, 6, 0);
    // The smaller ratio wins: 6/3 = 2 against 6/2 = 3, so 3 x 2 becomes 6 x 4.
    const ImageFrame fit = square.FitChild(ImageSize(3, 3, 2));
    EXPECT_DOUBLE_EQ(fit.width, 6);
    EXPECT_DOUBLE_EQ(fit.height, 4);
    EXPECT_EQ(fit.units, 3);

    // The child is converted to the parent's inches first: 50.8 x 25.4 mm is 2 x 1, then doubled
    // to 4 x 2.
    const ImageFrame mm = ImageFrame(3, 2, 2, 4, 4, 0).FitChild(ImageSize(4, 50.8, 25.4));
    EXPECT_DOUBLE_EQ(mm.width, 4);
    EXPECT_DOUBLE_EQ(mm.height, 2);

    // A relative child takes its size from the parent.
    const ImageFrame rel = ImageFrame(3, 2, 2, 4, 4, 0.25).FitChild(ImageSize(2, 0.5, 1));
    EXPECT_DOUBLE_EQ(rel.width, 2);
    EXPECT_DOUBLE_EQ(rel.height, 4);
    EXPECT_EQ(rel.rotation, 0.25);

    // A relative parent has no physical size that an inch child could be compared with.
    EXPECT_THROW(ImageFrame(2, 0.5, 0.5, 1, 1).FitChild(ImageSize(3, 1, 1)), fyxImage::IllegalParentFrameUnits);
    try
    {
        // Thrown again to check the message, and that handlers of the base exception type catch
        // it.
        ImageFrame(2, 0.5, 0.5, 1, 1).FitChild(ImageSize(3, 1, 1));
    }
    catch (const fyxImage::fyximage_exception& e)
    {
        EXPECT_STREQ(e.what(), "Illegal parent frame units");
    }
    // Nothing to fit: an empty frame at the centre rather than a division by zero.
    const ImageFrame none = square.FitChild(ImageSize(3, 0, 0));
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
}

TEST(ImageFrame, FillChildCoversTheParent)
{
    // Filling takes the larger ratio: for 3 x 2 in 6 x 6 that is 6/2 = 3, giving 9 x 6, which
    // overhangs the parent's width.
    const struct
    {
        ImageFrame parent;
        ImageSize child;
        double width, height;
    } cases[] = {
        {ImageFrame(3, 3, 3, 6, 6), ImageSize(3, 3, 2), 9, 6},
        {ImageFrame(1, 0, 0, 4000, 6000), ImageSize(0, 60, 40), 9000, 6000},  // pixels compare directly
        {ImageFrame(3, 2, 2, 4, 4), ImageSize(4, 25.4, 50.8), 4, 8},         // millimetres in inches
        {ImageFrame(1, 0, 0, 4, 4), ImageSize(4, 10, 20), 4, 8},              // a pixel parent converts nothing
        {ImageFrame(3, 2, 2, 4, 4), ImageSize(2, 1, 0.5), 8, 4},              // relative to the parent
        {ImageFrame(3, 2, 2, 4, 4), ImageSize(3, 0, 1), 0, 0},                // nothing to cover with
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.child.units << " " << c.child.width << "x" << c.child.height);
        const ImageFrame fill = c.parent.FillChild(c.child);
        EXPECT_DOUBLE_EQ(fill.width, c.width);
        EXPECT_DOUBLE_EQ(fill.height, c.height);
        EXPECT_EQ(fill.units, c.parent.units);
        EXPECT_EQ(fill.x, c.parent.x);
    }
    EXPECT_THROW(ImageFrame(2, 0.5, 0.5, 1, 1).FillChild(ImageSize(3, 1, 1)), fyxImage::IllegalParentFrameUnits);
}

TEST(ImageFrame, PixelRectEdgesAgreeWithRoundedSize)
{
    // Halves round up: centre 10 with width 5 has edges 7.5 and 12.5, which become 8 and 13. In
    // the 2.2 wide case the right edge moved by 0.5 and the left by 0.3, so the right one gives
    // way, from 3 to 2.
    struct Case
    {
        ImageFrame f;
        PixelRect r;
    } cases[] = {
        {ImageFrame(0, 10, 10, 5, 5), {8, 8, 13, 13}},
        {ImageFrame(0, 0.5, 0.5, 1, 1), {0, 0, 1, 1}},
        // Edges 0.3..2.5 round to 0..3 but the width 2.2 to 2: the side with more error moves in.
        {ImageFrame(0, 1.4, 1.4, 2.2, 2.2), {0, 0, 2, 2}},
        {ImageFrame(0, -5, -5, 4, 4), {-7, -7, -3, -3}},
        // A sliver stays one pixel wide.
        {ImageFrame(0, 3.05, 3.05, 0.2, 0.2), {3, 3, 4, 4}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.f.ToPixelRect(), c.r) << c.f.x << "," << c.f.y << " " << c.f.width;
    }
    // Hostile sizes stay inside the integer range.
    const PixelRect huge = ImageFrame(0, 0, 0, 1e300, 1e300).ToPixelRect();
    // Only the signs are checked: an edge that wrapped around could land on the wrong side of
    // zero.
    EXPECT_LT(huge.left, 0);
    EXPECT_GT(huge.right, 0);
}

TEST(ConvertUnits, PhysicalUnitsOnly)
{
    EXPECT_DOUBLE_EQ(ConvertUnits(1, ImageUnits::Inch, ImageUnits::Millimetre), 25.4);
    EXPECT_DOUBLE_EQ(ConvertUnits(1440, ImageUnits::Twip, ImageUnits::Inch), 1);
    // 1440 twips to the inch divided by 25.4 mm.
    EXPECT_DOUBLE_EQ(ConvertUnits(1, ImageUnits::Millimetre, ImageUnits::Twip), 56.69291338582677);
    // Pixels and relative units have no fixed physical length, so the value comes back unchanged.
    EXPECT_DOUBLE_EQ(ConvertUnits(7, ImageUnits::Pixel, ImageUnits::Inch), 7);
    EXPECT_DOUBLE_EQ(ConvertUnits(7, ImageUnits::Inch, ImageUnits::Relative), 7);
}

TEST(FrameRectMapping, MapsFramesToPixelsAndRefusesTurnedFrames)
{
    // A 5 x 7 inch page onto 500 x 700 pixels at (100, 50).
    FrameRectMapping m;
    m.SetFromFrameAndRect(ImageFrame(3, 2.5, 3.5, 5, 7), PixelRect{100, 50, 600, 750});
    // The scale is frame units per pixel, 5 / 500, so mapping divides by it: x = 1 inch lands at
    // 100 + 1 / 0.01 = 200.
    EXPECT_DOUBLE_EQ(m.scale.x, 0.01);
    const ImageFrame px = m.MapFrame(ImageFrame(3, 1, 1, 2, 1));
    EXPECT_DOUBLE_EQ(px.x, 200);
    EXPECT_DOUBLE_EQ(px.y, 150);
    EXPECT_DOUBLE_EQ(px.width, 200);
    EXPECT_DOUBLE_EQ(px.height, 100);
    const ImageFrame mm = m.MapFrame(ImageFrame(4, 25.4, 25.4, 50.8, 25.4));
    EXPECT_NEAR(mm.x, 200, 1e-9);
    EXPECT_NEAR(mm.width, 200, 1e-9);
    // A quarter-turned size crosses the scales.
    m.scale.y = 0.02;
    // The width 2 now runs down the page and is divided by the y scale, 2 / 0.02 = 100, and the
    // height by the x scale, 1 / 0.01 = 100. Uncrossed scales would give 200 x 50.
    const ImageSize turned = m.MapSize(ImageSize(3, 2, 1, 0.25));
    EXPECT_DOUBLE_EQ(turned.width, 100);
    EXPECT_DOUBLE_EQ(turned.height, 100);

    // The exact centre of an odd-sized rectangle.
    m.SetFromFrameAndRect(ImageFrame(3, 0, 0, 1, 1), PixelRect{0, 0, 5, 5});
    // Halving in integers would give 2 and shift everything mapped by half a pixel.
    EXPECT_DOUBLE_EQ(m.pixelCentre.x, 2.5);

    // A mapping has one scale per axis and no angle, so both ways of setting it refuse a turned
    // source frame.
    EXPECT_THROW(m.SetFromFrames(ImageFrame(3, 0, 0, 1, 1, 0.25), ImageFrame(0, 0, 0, 1, 1)),
                 fyxImage::IllegalMappingParameter);
    EXPECT_THROW(m.SetFromFrameAndRect(ImageFrame(3, 0, 0, 1, 1, 0.25), PixelRect{0, 0, 1, 1}),
                 fyxImage::IllegalMappingParameter);
}

} // namespace
