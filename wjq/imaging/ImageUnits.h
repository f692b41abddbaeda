#pragma once
// Unit codes of the frame records and the conversion between the physical ones.

namespace ImageUnits
{
constexpr int DevicePixel = 0;   // the pixel side of a mapping
constexpr int Pixel = 1;         // treated like DevicePixel: no conversion
constexpr int Relative = 2;      // factors of the parent frame's size
constexpr int Inch = 3;
constexpr int Millimetre = 4;
constexpr int Twip = 5;

constexpr double MillimetresPerInch = 25.4;
constexpr double TwipsPerInch = 1440.0;
constexpr double TwipsPerMillimetre = 56.69291338582677;

constexpr bool IsValid(int units) { return units >= DevicePixel && units <= Twip; }
constexpr bool IsPixels(int units) { return units == DevicePixel || units == Pixel; }
constexpr bool IsPhysical(int units) { return units >= Inch && units <= Twip; }
} // namespace ImageUnits

// Converts a length between inch, millimetre and twip; any other pair of codes (pixels, relative,
// unknown codes, or the same code twice) leaves the value unchanged.
double ConvertUnits(double value, int from, int to);
