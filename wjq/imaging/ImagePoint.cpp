#include "imaging/ImagePoint.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
double RoundTo5Places(double v)
{
    double scaled = v * 100000.0;
    scaled += scaled >= 0 ? 0.5 : -0.5;
    // The rounding goes through a 32-bit integer as the geometry always did; values beyond it are
    // left unrounded rather than wrapped.
    if (!(std::fabs(scaled) < static_cast<double>(std::numeric_limits<int32_t>::max())))
        return v;
    return static_cast<double>(static_cast<int32_t>(scaled)) / 100000.0;
}
} // namespace

ImagePoint RotatePoint(double x, double y, double cx, double cy, double rotation, LONG units)
{
    const double dx = x - cx;
    const double dy = y - cy;
    if (rotation == 0.0)
        return {units, x, y};
    if (rotation == 0.25)
        return {units, cx + dy, cy - dx};
    if (rotation == 0.5)
        return {units, 2 * cx - x, 2 * cy - y};
    if (rotation == 0.75)
        return {units, cx - dy, cy + dx};
    const double turns = rotation - std::trunc(rotation);
    const double a = 2 * std::numbers::pi * turns;
    const double c = std::cos(a), s = std::sin(a);
    return {units, RoundTo5Places(dx * c + dy * s + cx), RoundTo5Places(dy * c - dx * s + cy)};
}
