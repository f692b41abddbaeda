#include "imaging/ImagePoint.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace
{
double RoundTo5Places(double v)
{
    double scaled = v * 100000.0;
    scaled += scaled >= 0 ? 0.5 : -0.5;
    // Truncated in 64 bits: 15 inches in twips (21600) scaled by 100000 is already past 32 bits.
    // Only values beyond even that (or not finite) are left unrounded rather than wrapped.
    constexpr double limit = 9.0e18;
    if (!(std::fabs(scaled) < limit))
        return v;
    return static_cast<double>(static_cast<std::int64_t>(scaled)) / 100000.0;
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
