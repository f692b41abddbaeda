/*
 * Builds matrices by chaining Qt transforms, which apply from left to right. Rotation's exact
 * zeros at quarter turns are what IsAxisAligned's comparisons with 0 depend on.
 */
#include "imaging/FrameTransform.h"

#include <cmath>
#include <numbers>

namespace FrameTransform
{

QTransform Rotation(double turns)
{
    // Brings the turn into one circle: -0.25 becomes 0.75, whose table entry is cosine 0, sine -1.
    const double t = turns - std::floor(turns);
    const double quarters = t * 4;
    double c = 0, s = 0;
    if (quarters == std::floor(quarters))
    {
        static constexpr double cosines[4] = {1, 0, -1, 0};
        static constexpr double sines[4] = {0, 1, 0, -1};
        // A tiny negative turn can round t up to 1 and quarters to 4; the mask brings that back to
        // entry 0.
        const int k = static_cast<int>(quarters) & 3;
        c = cosines[k];
        s = sines[k];
    }
    else
    {
        const double a = 2 * std::numbers::pi * t;
        c = std::cos(a);
        s = std::sin(a);
    }
    // x' = x cos + y sin, y' = -x sin + y cos, as RotatePoint turns about a centre.
    return QTransform(c, -s, s, c, 0, 0);
}

QTransform FrameToFrame(const ImageFrame& from, const ImageFrame& to)
{
    // The source's turn is undone before scaling, so the factors act along the frame's own sides.
    return QTransform::fromTranslate(-from.x, -from.y) * Rotation(-from.rotation) *
           QTransform::fromScale(to.width / from.width, to.height / from.height) * Rotation(to.rotation) *
           QTransform::fromTranslate(to.x, to.y);
}

QTransform UnitSquareTo(const ImageFrame& frame)
{
    return QTransform::fromTranslate(-0.5, -0.5) * QTransform::fromScale(frame.width, frame.height) *
           Rotation(frame.rotation) * QTransform::fromTranslate(frame.x, frame.y);
}

bool IsAxisAligned(const QTransform& t)
{
    if (t.isAffine() == false)
        return false;
    return (t.m12() == 0 && t.m21() == 0) || (t.m11() == 0 && t.m22() == 0);
}

} // namespace FrameTransform
