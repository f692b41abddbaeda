/*
 * Keeps the printer's own paper and only turns it, by comparing the page that the device context
 * reports with the item's shape. A square item counts as upright.
 */
#include "Lumo/engine/CDefaultPgContext.h"

PrinterDC* CDefaultPgContext::SelectPaper(bool, int, float width, float height, int copies, const CutList&)
{
    m_devMode.fields |= DM_COPIES;
    m_devMode.copies = static_cast<short>(std::clamp(copies, 1, 9999));
    const bool wanted = width > height;
    const bool offers = m_dc.GetCaps().orientations.contains(DMORIENT_LANDSCAPE) &&
                        m_dc.GetCaps().orientations.contains(DMORIENT_PORTRAIT);
    const auto landscape = [this] {
        return m_dc.DeviceCaps(PHYSICALHEIGHT) < m_dc.DeviceCaps(PHYSICALWIDTH);
    };
    const auto change = [&] {
        if (landscape() == wanted || !offers)
            return false;
        // With no orientation in force, the new value is the opposite of what the page shows now.
        if (m_devMode.fields & DM_ORIENTATION)
            m_devMode.orientation = m_devMode.orientation == DMORIENT_LANDSCAPE ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
        else
            m_devMode.orientation = landscape() ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
        m_devMode.fields |= DM_ORIENTATION;
        return true;
    };
    const bool changed = change();
    if (!ResetWithCheck(nullptr))
        return nullptr;
    // If the page still lies the wrong way after the reset, the driver did not follow the flip;
    // this second call toggles the orientation back and resets again.
    if (changed && change() && !ResetWithCheck(nullptr))
        return nullptr;
    m_rotation = DefaultRotation();
    return &m_dc;
}
