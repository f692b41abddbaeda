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
