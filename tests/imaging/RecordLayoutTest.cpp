/*
 * Pins the byte layout of the size, placement and render parameter records. Objects are written
 * with ToBytes, and Int32At and DoubleAt pick numbers out at fixed offsets, independently of the
 * classes' own reading code. FromBytes is then tried on the same bytes and on a wrong length.
 */
#include "imaging/ImagePlacement.h"
#include "imaging/ImageSize.h"
#include "imaging/RenderParams.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Reads little-endian. The casts to BYTE stop a char above 0x7F from sign-extending over the
// higher bytes, and DWORD keeps the shift by 24 out of the sign bit of an int.
LONG Int32At(const QByteArray& b, int at)
{
    return static_cast<LONG>(static_cast<BYTE>(b[at]) | static_cast<BYTE>(b[at + 1]) << 8 |
                             static_cast<BYTE>(b[at + 2]) << 16 | static_cast<DWORD>(static_cast<BYTE>(b[at + 3])) << 24);
}

double DoubleAt(const QByteArray& b, int at)
{
    ULONGLONG raw = 0;
    // Starts at the highest byte, so the lowest one ends up in the low bits.
    for (int i = 7; i >= 0; --i)
        raw = raw << 8 | static_cast<BYTE>(b[at + i]);
    double d;
    std::memcpy(&d, &raw, sizeof d);
    return d;
}

TEST(RecordLayout, ImageSizeFrameAndPlacementBlocks)
{
    const QByteArray size = ImageSize(4, 101.6, 152.4, 0.25).ToBytes();
    ASSERT_EQ(size.size(), 32);
    EXPECT_EQ(Int32At(size, 0), 4);
    EXPECT_EQ(Int32At(size, 4), 0);
    EXPECT_EQ(DoubleAt(size, 8), 101.6);
    EXPECT_EQ(DoubleAt(size, 16), 152.4);
    EXPECT_EQ(DoubleAt(size, 24), 0.25);

    const ImagePlacement placement(ImageFrame(2, 0.5, 0.25, 1, 2, 0.75));
    const QByteArray p = placement.ToBytes();
    ASSERT_EQ(p.size(), 56);
    EXPECT_EQ(Int32At(p, 0), 1);
    EXPECT_EQ(Int32At(p, 8), 2);
    const double expected[] = {0.5, 0.25, 1, 2, 0.75};
    // The frame starts at offset 8, with its doubles at 16 to 48; the last ends at 56, the
    // record's size.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(DoubleAt(p, 16 + 8 * i), expected[i]);

    ImagePlacement back;
    ASSERT_TRUE(ImagePlacement::FromBytes(p, back));
    EXPECT_EQ(back, placement);
    EXPECT_FALSE(ImagePlacement::FromBytes(p.left(55), back));
}

TEST(RecordLayout, RenderParamsIs184BytesWithTheMappingAt64)
{
    RenderParams params = RenderParams::ForFrame(PixelRect{10, 20, 110, 220}, ImageFrame(3, 2, 4, 2, 4));
    const QByteArray b = params.ToBytes();
    ASSERT_EQ(b.size(), RenderParams::ByteSize);
    EXPECT_EQ(Int32At(b, 0), 10);
    EXPECT_EQ(Int32At(b, 4), 20);
    EXPECT_EQ(Int32At(b, 8), 110);
    EXPECT_EQ(Int32At(b, 12), 220);
    // The identity transform frame.
    EXPECT_EQ(Int32At(b, 16), 1);
    EXPECT_EQ(DoubleAt(b, 24), 0.0);
    EXPECT_EQ(DoubleAt(b, 40), 1.0);
    EXPECT_EQ(DoubleAt(b, 48), 1.0);
    EXPECT_EQ(DoubleAt(b, 56), 0.0);
    // Frame centre, pixel centre, scale: 32 bytes each.
    EXPECT_EQ(Int32At(b, 64), 3);
    EXPECT_EQ(DoubleAt(b, 72), 2.0);
    EXPECT_EQ(DoubleAt(b, 80), 4.0);
    EXPECT_EQ(Int32At(b, 96), 0);
    // The middle of the pixel rectangle: (10 + 110) / 2 = 60 and (20 + 220) / 2 = 120.
    EXPECT_EQ(DoubleAt(b, 104), 60.0);
    EXPECT_EQ(DoubleAt(b, 112), 120.0);
    EXPECT_EQ(Int32At(b, 128), 3);
    // Frame units per pixel: 2 / 100 across and 4 / 200 down, both 0.02.
    EXPECT_EQ(DoubleAt(b, 136), 0.02);
    EXPECT_EQ(DoubleAt(b, 144), 0.02);
    EXPECT_EQ(b.mid(160), QByteArray(24, '\0'));

    RenderParams back;
    ASSERT_TRUE(RenderParams::FromBytes(b, back));
    EXPECT_EQ(back.rect, params.rect);
    EXPECT_EQ(back.mapping, params.mapping);
    // One byte too many is refused, so the length must match exactly.
    EXPECT_FALSE(RenderParams::FromBytes(b + "x", back));
}

} // namespace
