#pragma once
// Where a picture sits in its lens and how large: an offset of the picture's centre in lens units and
// a zoom factor. The user interface shows x * 100, -y * 100 and scale * 100 as whole percentages.

#include "platform/WinTypes.h"

#include <QRect>

class CropScale
{
public:
    static constexpr double MinOffset = -1.5;
    static constexpr double MaxOffset = 1.5;
    static constexpr double MinScale = 0.15;
    static constexpr double MaxScale = 5.0;

    // The picture centred at its natural size.
    CropScale() = default;

    // Keeps the three values to two decimals when all of them lie in range after rounding; when
    // any of them does not, the values given are clamped into range instead (without rounding).
    // A value that is not a number falls back to its default (offset 0, scale 1).
    CropScale(double x, double y, double scale);

    // Rounds to two decimals, halves away from zero.
    static double RoundToHundredths(double value);

    // The rectangle of a picture placed by this crop in rect: moved by x and y times rect's size,
    // then grown or shrunk to scale times its size about the same centre (whole pixels, each step
    // truncated).
    QRect ApplyToRect(const QRect& rect) const;

    double x = 0.0;
    double y = 0.0;
    double scale = 1.0;
    BYTE flag = 0;
    std::int32_t reserved1 = 1;
    std::int32_t reserved2 = 1;
};
