#pragma once
// Plain sRGB, for thumbnails and previews of job-file images.

#include "Lumo/colour/IcmSourceSpace.h"

class sRgbSourceSpace : public IcmSourceSpace
{
public:
    sRgbSourceSpace() = default;

    ColorSpacePtr GetImageColorSpace(const CColorManagement::Settings& settings, const Item* image) override;
};
