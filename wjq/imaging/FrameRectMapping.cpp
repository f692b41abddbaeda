/*
 * Converts frames and sizes into device pixels by dividing by a scale held in frame units per
 * pixel. A setter or ReadFrom fills the centres and the scale, which MapSize and MapFrame then
 * use. The setters store whatever their divisions give, so IsUsable has to be asked before mapping
 * when a side may be zero.
 */
#include "imaging/FrameRectMapping.h"

#include "Ostra/Archive.h"
#include "imaging/IllegalMappingParameter.h"
#include "imaging/ImageUnits.h"

#include <cmath>

namespace
{
void WritePart(Archive& out, const ImagePoint& p)
{
    out.WriteInt32(p.units).WriteInt32(DWORD(0));
    out.WriteInt64(p.x).WriteInt64(p.y).WriteInt64(ULONGLONG(0));
}

void ReadPart(Archive& in, ImagePoint& p)
{
    DWORD padding = 0;
    ULONGLONG reserved = 0;
    in.ReadInt32(p.units).ReadInt32(padding);
    in.ReadInt64(p.x).ReadInt64(p.y).ReadInt64(reserved);
}
} // namespace

void FrameRectMapping::SetFromFrames(const ImageFrame& a, const ImageFrame& b)
{
    if (a.rotation != 0.0 || b.rotation != 0.0)
        throw fyxImage::IllegalMappingParameter();
    // A 10 by 5 frame onto 200 by 50 pixels gives scales 0.05 and 0.1.
    scale = {a.units, a.width / b.width, a.height / b.height};
    frameCentre = {a.units, a.x, a.y};
    pixelCentre = {ImageUnits::DevicePixel, b.x, b.y};
}

void FrameRectMapping::SetFromFrameAndRect(const ImageFrame& f, const PixelRect& r)
{
    if (f.rotation != 0.0)
        throw fyxImage::IllegalMappingParameter();
    // Widening to double before subtracting keeps far-apart edges from overflowing a LONG.
    const double w = static_cast<double>(r.right) - r.left;
    const double h = static_cast<double>(r.bottom) - r.top;
    scale = {f.units, f.width / w, f.height / h};
    frameCentre = {f.units, f.x, f.y};
    // The exact centre: halving in integers would shift odd-sized rectangles by half a pixel.
    pixelCentre = {ImageUnits::DevicePixel, r.left + w / 2, r.top + h / 2};
}

ImageSize FrameRectMapping::MapSize(const ImageSize& s) const
{
    const double w = ConvertUnits(s.width, s.units, scale.units);
    const double h = ConvertUnits(s.height, s.units, scale.units);
    // A quarter turn lays the width along the pixel y axis, so it divides by scale.y: with scales
    // 2 and 4, an 8 by 8 size becomes 2 by 4.
    if (s.rotation == 0.25 || s.rotation == 0.75)
        return {ImageUnits::DevicePixel, w / scale.y, h / scale.x, s.rotation};
    return {ImageUnits::DevicePixel, w / scale.x, h / scale.y, s.rotation};
}

ImageFrame FrameRectMapping::MapFrame(const ImageFrame& f) const
{
    const ImageSize size = MapSize(ImageSize(f.units, f.width, f.height, f.rotation));
    const double cx = ConvertUnits(f.x, f.units, scale.units) - frameCentre.x;
    const double cy = ConvertUnits(f.y, f.units, scale.units) - frameCentre.y;
    // The offset, which may be negative, goes through MapSize with rotation 0 so that the frame's
    // own turn cannot cross its scales.
    const ImageSize offset = MapSize(ImageSize(scale.units, cx, cy, 0.0));
    return {ImageUnits::DevicePixel, pixelCentre.x + offset.width, pixelCentre.y + offset.height, size.width,
            size.height, f.rotation};
}

bool FrameRectMapping::IsUsable() const
{
    // A zero frame side gives scale 0 and a zero pixel side gives infinity or NaN; either would
    // spoil the divisions in MapSize.
    return std::isfinite(scale.x) && std::isfinite(scale.y) && scale.x != 0.0 && scale.y != 0.0 &&
           std::isfinite(frameCentre.x) && std::isfinite(frameCentre.y) && std::isfinite(pixelCentre.x) &&
           std::isfinite(pixelCentre.y);
}

void FrameRectMapping::WriteTo(Archive& out) const
{
    WritePart(out, frameCentre);
    WritePart(out, pixelCentre);
    WritePart(out, scale);
}

void FrameRectMapping::ReadFrom(Archive& in)
{
    ReadPart(in, frameCentre);
    ReadPart(in, pixelCentre);
    ReadPart(in, scale);
}

bool FrameRectMapping::operator==(const FrameRectMapping& o) const
{
    // The comparison is exact, so a mapping holding NaN does not equal even itself.
    auto same = [](const ImagePoint& a, const ImagePoint& b) { return a.units == b.units && a.x == b.x && a.y == b.y; };
    return same(frameCentre, o.frameCentre) && same(pixelCentre, o.pixelCentre) && same(scale, o.scale);
}
