/*
 * Converts lengths with one direct factor per pair of physical units, so 6 inches give 152.4 mm
 * and 2 inches give 2880 twips.
 */
#include "Lumo/print/ConvertUnits.h"

namespace {
constexpr double MmPerInch = 25.4;
constexpr double TwipsPerInch = 1440;
constexpr double TwipsPerMm = 56.69291338582677; // 1440 / 25.4
} // namespace

double ConvertUnits(double value, int from, int to)
{
    switch (from) {
    case UnitsInch:
        if (to == UnitsMillimetre)
            return value * MmPerInch;
        if (to == UnitsTwip)
            return value * TwipsPerInch;
        break;
    case UnitsMillimetre:
        if (to == UnitsInch)
            return value / MmPerInch;
        if (to == UnitsTwip)
            return value * TwipsPerMm;
        break;
    case UnitsTwip:
        if (to == UnitsInch)
            return value / TwipsPerInch;
        if (to == UnitsMillimetre)
            return value / TwipsPerMm;
        break;
    default:
        break;
    }
    // Pixel, relative and unknown codes end here too, so a caller gets no sign that nothing was
    // converted.
    return value;
}
