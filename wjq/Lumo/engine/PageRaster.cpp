#include "Lumo/engine/PageRaster.h"

#include <cmath>

namespace {

// One image in memory holds less than 2^31 bytes, at three bytes a pixel plus row padding.
constexpr double kMaxBytes = 2147483647.0;

} // namespace

PageRaster PageRaster::Make(int dpi, const OutputSize& inches)
{
    if (dpi <= 0)
        return {};
    const double width = std::trunc(dpi * inches.width);
    const double height = std::trunc(dpi * inches.height);
    if (!(width >= 1 && height >= 1))
        return {}; // also NaN
    const double rowBytes = std::ceil(width * 3 / 4) * 4;
    if (!(rowBytes * height < kMaxBytes))
        return {}; // also infinities
    return {static_cast<int>(width), static_cast<int>(height)};
}

double FrameInches(int units, double value)
{
    switch (units) {
    case 4:
        return value / 25.4;
    case 5:
        return value / 1440;
    default:
        return value;
    }
}
