/*
 * Works out a frame's corners, bounds, fitted children and pixel rectangle from its centre and
 * size. FitChild and FillChild share ScaledChild, where the cover flag decides the scale factor
 * and which empty children give a zero-sized result. ToPixelRect rounds edges and size separately,
 * then moves one edge per axis where they disagree; it ignores rotation.
 */
#include "imaging/ImageFrame.h"

#include "Ostra/Archive.h"
#include "imaging/RecordBytes.h"
#include "imaging/IllegalParentFrameUnits.h"
#include "imaging/ImageUnits.h"

#include <algorithm>
#include <cmath>

namespace
{
// Half away from zero, kept within 2^29 so that hostile sizes cannot overflow the edges or their
// differences.
LONG RoundEdge(double v)
{
    constexpr double limit = static_cast<double>(1 << 29);
    // std::clamp would let NaN through, and casting NaN to an integer is undefined.
    if (std::isnan(v))
        return 0;
    v = std::clamp(v, -limit, limit);
    return static_cast<LONG>(v >= 0 ? v + 0.5 : v - 0.5);
}

LONG SignOf(double v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
} // namespace

ImagePoint ImageFrame::TopLeft() const
{
    return RotatePoint(x - width / 2, y - height / 2, x, y, rotation, units);
}

ImagePoint ImageFrame::TopRight() const
{
    return RotatePoint(x + width / 2, y - height / 2, x, y, rotation, units);
}

ImagePoint ImageFrame::BottomLeft() const
{
    return RotatePoint(x - width / 2, y + height / 2, x, y, rotation, units);
}

ImagePoint ImageFrame::BottomRight() const
{
    return RotatePoint(x + width / 2, y + height / 2, x, y, rotation, units);
}

ImageFrame ImageFrame::GetBoundingFrame() const
{
    // Exact quarter turns only keep or swap the sides, which avoids the rounding of sine and
    // cosine.
    if (rotation == 0.0 || rotation == 0.5)
        return {units, x, y, width, height, 0.0};
    if (rotation == 0.25 || rotation == 0.75)
        return {units, x, y, height, width, 0.0};
    const ImagePoint c[4] = {TopLeft(), TopRight(), BottomLeft(), BottomRight()};
    double minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const ImagePoint& p : c)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {units, x, y, maxX - minX, maxY - minY, 0.0};
}

ImageFrame ImageFrame::FitChild(const ImageSize& child) const
{
    return ScaledChild(child, false);
}

ImageFrame ImageFrame::FillChild(const ImageSize& child) const
{
    return ScaledChild(child, true);
}

ImageFrame ImageFrame::ScaledChild(const ImageSize& child, bool cover) const
{
    using namespace ImageUnits;
    if (units == Relative)
        throw fyxImage::IllegalParentFrameUnits();
    // A relative child is a fraction of this frame: 0.5 by 1 in a 200 by 100 frame becomes 100 by
    // 100.
    if (child.units == Relative)
        return ScaledChild(ImageSize(units, width * child.width, height * child.height, child.rotation), cover);

    double cw = child.width, ch = child.height;
    if (IsPhysical(child.units) && !IsPixels(units) && child.units != units)
    {
        cw = ConvertUnits(cw, child.units, units);
        ch = ConvertUnits(ch, child.units, units);
    }
    // A fit needs one side to scale by; a cover needs both.
    if (cover ? !(cw > 0) || !(ch > 0) : !(cw > 0) && !(ch > 0))
        return {units, x, y, 0.0, 0.0, rotation};
    // With a 200 by 100 frame and a 50 by 50 child, sx is 4 and sy is 2: a fit takes 2 for 100 by
    // 100, a cover takes 4 for 200 by 200. In a fit, a child side of 0 makes its factor infinite
    // here, and the comparison picks the other one.
    const double sx = width / cw;
    const double sy = height / ch;
    const double s = (sx < sy) != cover ? sx : sy;
    return {units, x, y, s * cw, s * ch, rotation};
}

PixelRect ImageFrame::ToPixelRect() const
{
    const double left = x - width / 2;
    const double top = y - height / 2;
    const double right = left + width;
    const double bottom = top + height;

    LONG L = RoundEdge(left), T = RoundEdge(top), R = RoundEdge(right), B = RoundEdge(bottom);
    LONG W = RoundEdge(width), H = RoundEdge(height);
    // A frame thinner than half a pixel still gets one pixel, while a size of exactly 0 stays 0.
    if (W == 0)
        W = SignOf(width);
    if (H == 0)
        H = SignOf(height);

    // Edges clamped at both ends of the range lie further apart than a LONG holds.
    if (LONGLONG(R) - L > W)
    {
        // The edge that rounding pushed further out gives way: from 0.3 to 1.6, L is 0, R is 2 and
        // W is 1, so R drops to 1.
        if ((left - L) > (R - right))
            ++L;
        else
            --R;
    }
    else if (LONGLONG(R) - L < W)
    {
        if ((L - left) >= (right - R))
            --L;
        else
            ++R;
    }

    if (LONGLONG(B) - T > H)
    {
        // Ties move an edge down on this axis, where horizontal ties move an edge left.
        if ((top - T) >= (B - bottom))
            ++T;
        else
            --B;
    }
    else if (LONGLONG(B) - T < H)
    {
        if ((T - top) > (bottom - B))
            --T;
        else
            ++B;
    }
    return {L, T, R, B};
}

void ImageFrame::WriteTo(Archive& out) const
{
    // 4 + 4 + 5 * 8 bytes make the 48 of ByteSize; ReadFrom must keep the same order.
    out.WriteInt32(units).WriteInt32(DWORD(0));
    out.WriteInt64(x).WriteInt64(y).WriteInt64(width).WriteInt64(height).WriteInt64(rotation);
}

void ImageFrame::ReadFrom(Archive& in)
{
    DWORD padding = 0;
    in.ReadInt32(units).ReadInt32(padding);
    in.ReadInt64(x).ReadInt64(y).ReadInt64(width).ReadInt64(height).ReadInt64(rotation);
}

QByteArray ImageFrame::ToBytes() const
{
    return RecordToBytes(*this);
}

bool ImageFrame::FromBytes(const QByteArray& bytes, ImageFrame& frame)
{
    return RecordFromBytes(bytes, frame);
}
