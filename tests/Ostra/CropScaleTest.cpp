#include "Ostra/CropScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct CropCase
{
    double x, y, scale;
    double wantX, wantY, wantScale;
};

// Rounded when everything is in range after rounding; otherwise the raw values are clamped.
const CropCase kCropCases[] = {
    {0.456, 0.0, 1.0, 0.46, 0.0, 1.0},
    {0.456, -2.0, 1.0, 0.456, -1.5, 1.0},      // one value out of range: nothing is rounded
    {-0.455, 0.0, 1.0, -0.46, 0.0, 1.0},       // halves go away from zero
    {0.004, -0.004, 1.004, 0.0, 0.0, 1.0},
    {0.0, 0.0, 0.1, 0.0, 0.0, 0.15},
    {0.0, 0.0, 7.0, 0.0, 0.0, 5.0},
    {0.123, 0.0, 0.149, 0.12, 0.0, 0.15},     // 0.149 rounds into range
    {0.123, 0.0, 0.144, 0.123, 0.0, 0.15},    // 0.144 rounds to 0.14: out of range, clamped raw
    {1.504, 0.0, 1.0, 1.5, 0.0, 1.0},
    {1.506, 0.3333, 1.0, 1.5, 0.3333, 1.0},
    {-1.5, 1.5, 5.0, -1.5, 1.5, 5.0},
    {1e300, -1e300, 1e300, 1.5, -1.5, 5.0},    // no overflow on the way to two decimals
};

TEST(CropScale, RoundsOrClampsByTable)
{
    for (const CropCase& c : kCropCases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.scale);
        const CropScale cs(c.x, c.y, c.scale);
        EXPECT_DOUBLE_EQ(cs.x, c.wantX);
        EXPECT_DOUBLE_EQ(cs.y, c.wantY);
        EXPECT_DOUBLE_EQ(cs.scale, c.wantScale);
        EXPECT_EQ(cs.flag, 0);
        EXPECT_EQ(cs.reserved1, 1);
        EXPECT_EQ(cs.reserved2, 1);
    }
}

TEST(CropScale, DefaultIsCentredAtNaturalSize)
{
    const CropScale cs;
    EXPECT_EQ(cs.x, 0.0);
    EXPECT_EQ(cs.y, 0.0);
    EXPECT_EQ(cs.scale, 1.0);
}

TEST(CropScale, NotANumberFallsBackToDefaults)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CropScale cs(nan, 0.5, nan);
    EXPECT_EQ(cs.x, 0.0);
    EXPECT_EQ(cs.y, 0.5);
    EXPECT_EQ(cs.scale, 1.0);
}
} // namespace

TEST(CropScale, PlacesAPictureInARectangle)
{
    const struct
    {
        double x, y, scale;
        QRect want;
    } cases[] = {
        {0, 0, 1, QRect(10, 20, 100, 50)},
        {0.1, -0.2, 1, QRect(20, 10, 100, 50)},  // moved by a share of the size
        {0, 0, 0.5, QRect(35, 32, 50, 26)},      // shrunk about the centre, 12.5 truncated on each side
        {0, 0, 2, QRect(-40, -5, 200, 100)},     // grown about the centre
        {0.5, 0, 0.15, QRect(102, 41, 16, 8)},   // moved, then shrunk
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.scale);
        CropScale crop;
        crop.x = c.x;
        crop.y = c.y;
        crop.scale = c.scale;
        EXPECT_EQ(crop.ApplyToRect(QRect(10, 20, 100, 50)), c.want);
    }
}
