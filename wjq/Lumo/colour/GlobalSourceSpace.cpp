#include "Lumo/colour/GlobalSourceSpace.h"

ColorSpacePtr GlobalSourceSpace::GetImageColorSpace(const CColorManagement::Settings& settings, const Item*)
{
    // The settings of later requests are not looked at: one drawing keeps one space.
    if (!m_made)
    {
        m_space = MakeColorSpaceFromCode(settings.BitmapSpace, settings.BitmapSpaceIccFile);
        m_made = true;
    }
    return m_space;
}
