/*
 * Converts a length in one multiplication or division. Equal codes return early, so each case has
 * just two targets left: 2 inches give 50.8 mm or 2880 twips.
 */
#include "imaging/ImageUnits.h"

double ConvertUnits(double value, int from, int to)
{
    using namespace ImageUnits;
    if (from == to || !IsPhysical(from) || !IsPhysical(to))
        return value;
    switch (from)
    {
    case Inch:
        return to == Millimetre ? value * MillimetresPerInch : value * TwipsPerInch;
    case Millimetre:
        return to == Inch ? value / MillimetresPerInch : value * TwipsPerMillimetre;
    default: // Twip
        return to == Inch ? value / TwipsPerInch : value / TwipsPerMillimetre;
    }
}
