/*
 * Places a picture inside a rectangle from an offset and a zoom factor. The constructor brings the
 * three values into range, and ApplyToRect turns them into whole pixels relative to the given
 * rectangle.
 */
#include "Ostra/CropScale.h"

#include <algorithm>
#include <cmath>

double CropScale::RoundToHundredths(double value)
{
    // Truncation in floating point keeps huge values defined where a cast to int would not be.
    const double hundredths = value * 100.0;
    return std::trunc(hundredths > 0.0 ? hundredths + 0.5 : hundredths - 0.5) / 100.0;
}

namespace
{
double ClampOr(double value, double low, double high, double fallback)
{
    // std::clamp would hand a NaN straight back, since its comparisons are false.
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, low, high);
}

bool InRange(double value, double low, double high)
{
    return value >= low && value <= high;
}
} // namespace

CropScale::CropScale(double x_, double y_, double scale_)
{
    const double rx = RoundToHundredths(x_);
    const double ry = RoundToHundredths(y_);
    const double rs = RoundToHundredths(scale_);
    // A NaN fails these comparisons too and reaches the clamps. One bad value leaves the others
    // unrounded: x 0.123 with scale 6 gives 0.123 and 5.
    if (InRange(rs, MinScale, MaxScale) && InRange(rx, MinOffset, MaxOffset) && InRange(ry, MinOffset, MaxOffset)) {
        x = rx;
        y = ry;
        scale = rs;
        return;
    }
    x = ClampOr(x_, MinOffset, MaxOffset, 0.0);
    y = ClampOr(y_, MinOffset, MaxOffset, 0.0);
    scale = ClampOr(scale_, MinScale, MaxScale, 1.0);
}

QRect CropScale::ApplyToRect(const QRect& rect) const
{
    // Edges as GDI keeps them (right and bottom exclusive), each step in whole pixels.
    const double width = rect.width();
    const double height = rect.height();
    const int dx = static_cast<int>(width * x);
    const int dy = static_cast<int>(height * y);
    // Negative when scale exceeds 1, which moves the edges outwards. Width 200, x 0.25 and scale
    // 0.5 give dx 50 and shrinkX 50, so left moves by 100 and the new width is 100.
    const int shrinkX = static_cast<int>(width * (1.0 - scale) / 2.0);
    const int shrinkY = static_cast<int>(height * (1.0 - scale) / 2.0);
    const int left = rect.left() + dx + shrinkX;
    const int top = rect.top() + dy + shrinkY;
    const int right = rect.left() + rect.width() + dx - shrinkX;
    const int bottom = rect.top() + rect.height() + dy - shrinkY;
    return QRect(left, top, right - left, bottom - top);
}
