#pragma once
// The space of bitmap files chosen in the colour-management settings, for thumbnails and previews
// of bitmaps: made from the settings of the first request and kept for the object's life.

#include "Lumo/colour/IcmSourceSpace.h"

class GlobalSourceSpace : public IcmSourceSpace
{
public:
    GlobalSourceSpace() = default;

    ColorSpacePtr GetImageColorSpace(const CColorManagement::Settings& settings, const Item* image) override;

private:
    bool m_made = false;
    ColorSpacePtr m_space;
};
