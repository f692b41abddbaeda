#pragma once
// A frame: a rectangle given by its centre and size in a unit, turned about its centre by a
// fraction of a full turn (0.25 is a quarter turn). As a block: {int32 units; 4 bytes padding;
// double centre x; double centre y; double width; double height; double rotation} (48 bytes).

#include "platform/WinTypes.h"
#include "imaging/ImagePoint.h"
#include "imaging/ImageSize.h"
#include "imaging/PixelRect.h"
#include <QByteArray>

class Archive;

struct ImageFrame
{
    static constexpr int ByteSize = 48;

    LONG units = 0;
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double rotation = 0.0;

    ImageFrame() = default;
    ImageFrame(LONG u, double cx, double cy, double w, double h, double r = 0.0)
        : units(u), x(cx), y(cy), width(w), height(h), rotation(r)
    {
    }

    // The corners in the frame's units, turned with the frame about its centre.
    ImagePoint TopLeft() const;
    ImagePoint TopRight() const;
    ImagePoint BottomLeft() const;
    ImagePoint BottomRight() const;

    // The axis-aligned frame around this one (same centre, rotation 0).
    ImageFrame GetBoundingFrame() const;

    // The largest frame of the child's proportions inside this one, with this frame's units,
    // centre and rotation. Raises fyxImage::IllegalParentFrameUnits when this frame is in
    // relative units. Child units outside 0-5 are taken as pixels.
    ImageFrame FitChild(const ImageSize& child) const;
    // The smallest frame of the child's proportions that covers this one, with this frame's
    // units, centre and rotation; units as FitChild.
    ImageFrame FillChild(const ImageSize& child) const;

    // The integer rectangle whose edges and size are this (unrotated) frame's, rounded so that
    // right - left and bottom - top equal the rounded width and height.
    PixelRect ToPixelRect() const;

    // The block form through an archive; ReadFrom raises Archive::EndOfFile on a short read.
    void WriteTo(Archive& out) const;
    void ReadFrom(Archive& in);
    QByteArray ToBytes() const;
    static bool FromBytes(const QByteArray& bytes, ImageFrame& frame);

    bool operator==(const ImageFrame&) const = default;

private:
    // FitChild (cover false) and FillChild (cover true).
    ImageFrame ScaledChild(const ImageSize& child, bool cover) const;
};
