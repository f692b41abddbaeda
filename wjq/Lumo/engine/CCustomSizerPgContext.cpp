/*
 * Works out a custom paper size for each item, writes it to the device mode and resets the device
 * context to it. FixDimension decides beforehand whether one side is tied to the roll; SelectPaper
 * reads that state from m_fixedA, m_fixedB and m_turn, and with neither extent fixed it weighs the
 * item unturned against turned. Open has to come first, because the size limits are read from the
 * device context's capabilities. Room for the index line is added in inches, before the sizes
 * become tenths of a millimetre.
 */
#include "Lumo/engine/CCustomSizerPgContext.h"

#include "Lumo/print/CutList.h"

#include <algorithm>

// Capping at 129 inches before the multiplication keeps the product at 32766, so a huge size
// cannot overflow the short. 4 inches give 1016, and 0 inches end as 1, never as an empty paper.
short CCustomSizerPgContext::Tenths(float inches, int limit)
{
    const int tenths = static_cast<int>(std::min(inches, 129.0f) * 254 + 0.5);
    return static_cast<short>(std::clamp(std::min(tenths, limit), 1, 32767));
}

bool CCustomSizerPgContext::FixDimension(float width, float height, int code)
{
    // Extents left from an earlier roll would tie the next item to the wrong side. Code 0 ends
    // with them cleared, which gives SelectPaper its free choice.
    m_fixedA = m_fixedB = 0;
    m_turn = false;
    if (code == 0)
        return true;
    // 0 means the roll limits the paper's width, 1 its length. A preferred orientation decides
    // first, otherwise the smaller of the driver's two maxima; equal maxima give 0.
    const int roll = m_preferredOrientation == 1 ? 0 : m_preferredOrientation == 2 ? 1 : ReadExtents().lengthShorter;
    if (roll == 0) {
        if (code == 1) {
            m_fixedA = height;
            m_turn = true;
        } else if (code == 2) {
            m_fixedA = width;
        }
    } else {
        if (code == 1) {
            m_fixedB = height;
        } else if (code == 2) {
            m_fixedB = width;
            m_turn = true;
        }
    }
    return true;
}

PrinterDC* CCustomSizerPgContext::SelectPaper(bool script, int alignment, float width, float height, int copies,
                                              const CutList& cutList)
{
    DevMode& dm = m_devMode;
    dm.copies = static_cast<short>(std::clamp(copies, 1, 9999));
    dm.paperSize = 0;
    // A paper number or form name left in the fields would make customInForce answer false.
    dm.fields &= ~(DM_FORMNAME | DM_PAPERSIZE);
    dm.fields |= DM_COPIES | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION;
    dm.formName.clear();
    const Extents ext = ReadExtents();

    float w = width, h = height;
    if (m_fixedA != 0 || m_fixedB != 0) {
        if (m_fixedA != 0 && m_turn) {
            w = width;
            h = m_fixedA;
            // The limit belongs to the slot that lies across the roll, here the height because the
            // item is turned; 0 leaves the other slot unlimited. Where the settings allow the
            // index line on either side, it goes to the free side once the roll is too narrow for
            // it.
            AddIndexLineRoom(script, alignment, w, h, 0, ext.maxWidthInches);
            dm.paperWidth = Tenths(h, ext.maxWidth);
            dm.paperLength = Tenths(w, ext.maxLength);
            dm.orientation = DMORIENT_LANDSCAPE;
        } else if (m_fixedA != 0) {
            w = m_fixedA;
            h = height;
            AddIndexLineRoom(script, alignment, w, h, ext.maxWidthInches, 0);
            dm.paperWidth = Tenths(w, ext.maxWidth);
            dm.paperLength = Tenths(h, ext.maxLength);
            dm.orientation = DMORIENT_PORTRAIT;
        } else if (m_turn) {
            w = m_fixedB;
            h = height;
            AddIndexLineRoom(script, alignment, w, h, ext.maxLengthInches, 0);
            dm.paperWidth = Tenths(h, ext.maxWidth);
            dm.paperLength = Tenths(w, ext.maxLength);
            dm.orientation = DMORIENT_LANDSCAPE;
        } else {
            w = width;
            h = m_fixedB;
            AddIndexLineRoom(script, alignment, w, h, 0, ext.maxLengthInches);
            dm.paperWidth = Tenths(w, ext.maxWidth);
            dm.paperLength = Tenths(h, ext.maxLength);
            dm.orientation = DMORIENT_PORTRAIT;
        }
    } else {
        // Free choice between the item unturned (A) and turned (B).
        struct Choice
        {
            float paperWidth = 0, paperLength = 0;
            bool fitted = false, good = false;
            short orientation = DMORIENT_PORTRAIT;
        };
        const auto make = [&](bool turned) {
            float ws = width, hs = height;
            // The width slot runs along the paper width unturned and along its length turned.
            const bool widthAlongLength = turned;
            // One slot gets a limit, the one that runs along the smaller maximum; the other
            // maximum is tested below in good.
            float wLimit = 0, hLimit = 0;
            if (ext.lengthShorter)
                (widthAlongLength ? wLimit : hLimit) = ext.maxLengthInches;
            else
                (widthAlongLength ? hLimit : wLimit) = ext.maxWidthInches;
            Choice c;
            c.fitted = AddIndexLineRoom(script, alignment, ws, hs, wLimit, hLimit);
            c.paperWidth = turned ? hs : ws;
            c.paperLength = turned ? ws : hs;
            c.orientation = turned ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            c.good = c.fitted && c.paperWidth <= 129 && c.paperLength <= 129 && c.paperWidth <= ext.maxWidthInches &&
                     c.paperLength <= ext.maxLengthInches;
            return c;
        };
        const Choice a = make(false), b = make(true);
        // The side along the larger maximum. With a maximum width of 8 inches, a longer maximum
        // length and no index line, a 4 x 6 item needs length 6 unturned and 4 turned, so the
        // turned choice wins. A tie stays unturned.
        const auto side = [&](const Choice& c) { return ext.lengthShorter ? c.paperWidth : c.paperLength; };
        bool takeB;
        if (a.good != b.good)
            takeB = b.good;
        else if (a.good)
            takeB = side(b) < side(a);
        else if (a.fitted != b.fitted)
            takeB = b.fitted;
        else
            takeB = side(b) > side(a);
        const auto set = [&](const Choice& c) {
            dm.paperWidth = Tenths(c.paperWidth, ext.maxWidth);
            dm.paperLength = Tenths(c.paperLength, ext.maxLength);
            dm.orientation = c.orientation;
        };
        set(takeB ? b : a);
        if (!DriverAccepts(dm, cutList.direction))
            set(takeB ? a : b);
    }

    const auto customInForce = [&] {
        return (dm.fields & (DM_ORIENTATION | DM_PAPERWIDTH | DM_PAPERLENGTH)) ==
                   (DM_ORIENTATION | DM_PAPERWIDTH | DM_PAPERLENGTH) &&
               !(dm.fields & (DM_PAPERSIZE | DM_FORMNAME));
    };
    if (!ResetWithCheck([&] {
            if (!customInForce() || m_dc.DeviceCaps(PHYSICALWIDTH) == m_dc.DeviceCaps(PHYSICALHEIGHT))
                return false;
            const bool pageLandscape = m_dc.DeviceCaps(PHYSICALWIDTH) > m_dc.DeviceCaps(PHYSICALHEIGHT);
            // The driver turns the page for landscape, so paper 6 wide and 4 long with landscape
            // should give an upright page. If the page reports the opposite, the orientation is
            // flipped.
            const bool should = (dm.paperWidth > dm.paperLength) != (dm.orientation == DMORIENT_LANDSCAPE);
            return pageLandscape != should;
        }))
        return nullptr;
    // Comes after the reset, since a flip there changes the orientation that DefaultRotation
    // reads.
    if (customInForce())
        m_rotation = m_fixedA != 0 ? (m_turn ? 0.75f : 0) : m_fixedB != 0 ? (m_turn ? 0.25f : 0) : DefaultRotation();
    else
        m_rotation = DefaultRotation();
    return &m_dc;
}
