// Frame geometry at its edges: far coordinates, rounding ties, units on both sides of a mapping.

#include "imaging/FrameRectMapping.h"
#include "imaging/ImageFrame.h"
#include "imaging/ImageUnits.h"
#include <gtest/gtest.h>
#include <cmath>

namespace {

using namespace ImageUnits;

// Coordinates are rounded to 5 places by scaling with 100000: 15 inches from the origin in twips
// (21600) is past 32 bits once scaled and must still round, not wrap or stay unrounded.
TEST(FrameGeometry, RotatePointRoundsFarCoordinates)
{
    for (double centre : {21600.0, 1440.0 * 40, -21600.0, 3.0e8}) {
        SCOPED_TRACE(centre);
        const ImagePoint p = RotatePoint(centre + 100, centre, centre, centre, 0.125, Twip);
        const double a = 2 * M_PI * 0.125;
        const double x = 100 * std::cos(a) + centre;
        const double y = -100 * std::sin(a) + centre;
        EXPECT_EQ(p.x, std::round(x * 100000) / 100000);
        EXPECT_EQ(p.y, std::round(y * 100000) / 100000);
        EXPECT_NEAR(p.x, x, 1e-5);
    }
}

TEST(FrameGeometry, FitChildAcrossUnits)
{
    struct
    {
        const char* what;
        ImageFrame parent;
        ImageSize child;
        double width, height;
    } cases[] = {
        {"twips into millimetres", {Millimetre, 0, 0, 100, 100}, {Twip, 1440, 2880}, 50, 100},
        {"pixels keep their numbers", {Inch, 0, 0, 8, 10}, {DevicePixel, 400, 200}, 8, 4},
        {"a pixel parent takes inches as numbers", {DevicePixel, 0, 0, 100, 100}, {Inch, 2, 1}, 100, 50},
        {"relative child: factors of the parent", {Inch, 0, 0, 8, 4}, {Relative, 0.5, 0.5}, 8, 4},
        {"equal scales", {Inch, 0, 0, 4, 2}, {Inch, 2, 1}, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImageFrame fit = c.parent.FitChild(c.child);
        EXPECT_EQ(fit.units, c.parent.units);
        EXPECT_EQ(fit.x, c.parent.x);
        EXPECT_EQ(fit.y, c.parent.y);
        EXPECT_NEAR(fit.width, c.width, 1e-9);
        EXPECT_NEAR(fit.height, c.height, 1e-9);
    }
}

TEST(FrameGeometry, ToPixelRectTable)
{
    struct
    {
        const char* what;
        ImageFrame frame;
        PixelRect rect;
    } cases[] = {
        {"edges agree with the size", {DevicePixel, 10, 10, 5, 5}, {8, 8, 13, 13}},
        {"whole numbers", {DevicePixel, 50, 25, 100, 50}, {0, 0, 100, 50}},
        // Ties in binary-exact fractions. left 0.375 -> 0, right 3.625 -> 4, size 3.25 -> 3: one
        // side moves in; on a tie the right edge, but the top edge.
        {"rounded edges too wide", {DevicePixel, 2, 2, 3.25, 3.25}, {0, 1, 3, 4}},
        // left 0.75 -> 1, right 2.25 -> 2, size 1.5 -> 2: one side moves out; on a tie the left
        // edge, but the bottom edge.
        {"rounded edges too narrow", {DevicePixel, 1.5, 1.5, 1.5, 1.5}, {0, 1, 2, 3}},
        // left 0.55 -> 1, right 2.35 -> 2, size 1.8 -> 2: the side rounded further moves out.
        {"the larger rounding error moves", {DevicePixel, 1.45, 1.65, 1.8, 1.8}, {0, 1, 2, 3}},
        {"a tiny frame keeps one pixel", {DevicePixel, 10.2, 10.2, 0.2, 0.2}, {10, 10, 11, 11}},
        {"negative coordinates round away from zero", {DevicePixel, -10, -10, 5, 5}, {-13, -13, -8, -8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelRect r = c.frame.ToPixelRect();
        EXPECT_EQ(r, c.rect) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

// A 7 x 10 inch page on a 700 x 1000 pixel rectangle: inches, millimetres and twips land on the
// same pixels.
TEST(FrameGeometry, MappingBetweenUnitsAndPixels)
{
    FrameRectMapping m;
    m.SetFromFrameAndRect(ImageFrame(Inch, 3.5, 5, 7, 10), PixelRect{0, 0, 700, 1000});
    EXPECT_EQ(m.scale.x, 0.01);
    EXPECT_EQ(m.pixelCentre.x, 350);
    EXPECT_EQ(m.pixelCentre.y, 500);

    const ImageFrame frames[] = {
        {Inch, 3.5, 2.5, 7, 5},
        {Millimetre, 3.5 * 25.4, 2.5 * 25.4, 7 * 25.4, 5 * 25.4},
        {Twip, 3.5 * 1440, 2.5 * 1440, 7 * 1440, 5 * 1440},
    };
    for (const ImageFrame& f : frames) {
        SCOPED_TRACE(f.units);
        const ImageFrame px = m.MapFrame(f);
        EXPECT_EQ(px.units, DevicePixel);
        EXPECT_NEAR(px.x, 350, 1e-9);
        EXPECT_NEAR(px.y, 250, 1e-9);
        EXPECT_NEAR(px.width, 700, 1e-9);
        EXPECT_NEAR(px.height, 500, 1e-9);
        EXPECT_EQ(px.ToPixelRect(), (PixelRect{0, 0, 700, 500}));
    }
    // A size turned a quarter swaps the scales it is divided by.
    FrameRectMapping uneven;
    uneven.SetFromFrameAndRect(ImageFrame(Inch, 1, 1, 2, 2), PixelRect{0, 0, 100, 400});
    const ImageSize s = uneven.MapSize(ImageSize(Inch, 1, 1, 0.25));
    EXPECT_EQ(s.width, 200);
    EXPECT_EQ(s.height, 50);
}

} // namespace
