/*
 * Returns the GetSRgb space whatever the settings or the image.
 */
#include "Lumo/colour/sRgbSourceSpace.h"

ColorSpacePtr sRgbSourceSpace::GetImageColorSpace(const CColorManagement::Settings&, const Item*)
{
    return GetSRgb();
}
