/*
 * Holds what the paper contexts share: opening the printer, the driver's size limits, the index
 * line's room and the reset of the device context. A context is made by CreatePaperContext, opened
 * once, and then asked for paper sheet by sheet; the derived SelectPaper fills m_devMode, calls
 * ResetWithCheck and sets m_rotation last. Failures leave their text in m_errorText.
 */
#include "Lumo/engine/CPgContext.h"

#include "Lumo/engine/CCustomSizerPgContext.h"
#include "Lumo/engine/CDefaultPgContext.h"
#include "Lumo/engine/CPaperPickerPgContext.h"
#include "Lumo/foundation/ErrorTexts.h"
#include "Lumo/print/PrinterEscape.h"

#include <algorithm>

CPgContext::~CPgContext() = default;

// The context keeps a reference to settings, so they must outlive it. Values other than 1 and 2
// get the default paper.
std::unique_ptr<CPgContext> CreatePaperContext(const DestinationSettings& settings)
{
    switch (settings.PickBestSize) {
    case 2:
        return std::make_unique<CCustomSizerPgContext>(settings);
    case 1:
        return std::make_unique<CPaperPickerPgContext>(settings);
    default:
        return std::make_unique<CDefaultPgContext>(settings);
    }
}

void CPgContext::SetErrorText(const CString& text)
{
    // The first text stays, so a follow-on failure cannot hide the cause.
    if (m_errorText.isEmpty())
        m_errorText = text;
}

void CPgContext::SetErrorFromLastError(const char* file, int line)
{
    if (m_errorText.isEmpty())
        SetErrorTextFromLastError(m_errorText, FormatSourceLocation(QString::fromLatin1(file), line));
}

bool CPgContext::Open()
{
    m_printer = m_settings.Printer;
    if (!m_printer.HasDevMode())
        m_printer.FetchDevMode();
    if (!m_printer.HasDevMode() || !DevMode::Parse(m_printer.GetDevMode(), m_devMode)) {
        SetErrorText(QStringLiteral("The printer \"%1\" has no options to print with; its driver did not give "
                                    "them.")
                         .arg(m_printer.name));
        return false;
    }
    m_preferredOrientation = 0;
    m_rotation = 0;
    // Taken here because SelectPaper later overwrites the orientation in m_devMode. 1 is portrait,
    // 2 landscape, and 0 means no preference.
    if (IsZDriver(m_printer.name) && (m_devMode.fields & DM_ORIENTATION))
        m_preferredOrientation = m_devMode.orientation;
    if (!m_dc.Create(m_printer.name, m_devMode)) {
        SetErrorText(m_dc.GetErrorText());
        return false;
    }
    return true;
}

bool CPgContext::GetResolution(int& x, int& y)
{
    PrinterCapabilities caps;
    if (!PrintSystem::Global().Capabilities(m_printer.name, caps)) {
        SetErrorText(QStringLiteral("The printer \"%1\" is not known to the spooler.").arg(m_printer.name));
        return false;
    }
    // Both axes get the same value, and at least 1, so that a caller can divide by it.
    x = y = std::max(caps.dpi, 1);
    return true;
}

CPgContext::Extents CPgContext::ReadExtents() const
{
    Extents e;
    const PrinterCapabilities& caps = m_dc.GetCaps();
    if (caps.customSizes) {
        // The paper fields of the device mode are shorts, hence the cap at 32767. Without custom
        // sizes the defaults stay, about 129 inches each way.
        const auto cap = [](int v) { return std::min(v, 32767); };
        e.minWidth = cap(caps.customMinWidth);
        e.minLength = cap(caps.customMinLength);
        e.maxWidth = cap(caps.customMaxWidth);
        e.maxLength = cap(caps.customMaxLength);
    }
    e.maxWidthInches = e.maxWidth / 254.0f;
    e.maxLengthInches = e.maxLength / 254.0f;
    e.lengthShorter = e.maxLength < e.maxWidth;
    return e;
}

const IndexLineRoom& CPgContext::Room(bool script) const
{
    return script ? m_settings.IndexLineScript : m_settings.IndexLineBitmap;
}

int CPgContext::EffectiveCode(bool script, int alignment) const
{
    if (alignment >= 1 && alignment <= 9)
        return alignment;
    // Only 0 hands the choice to the settings; values outside 0 to 9 count as 9. The settings' own
    // code is passed on unchecked and may be 0, which the room rules treat like 1.
    if (alignment != 0)
        return 9;
    return Room(script).Align;
}

float CPgContext::RoomInches(bool script) const
{
    const IndexLineRoom& room = Room(script);
    // The gap is a percentage of the height, and 72 points make an inch: height 12 with gap 50
    // gives 18 points, or 0.25 inch.
    return static_cast<float>(room.Height + room.Height * room.Gap / 100) / 72.0f;
}

// The line needs room on one axis only, beside or below the item, and some codes need it twice.
// With room 0.25, code 9 and position 1, a 4 x 6 item needs a sheet at least 4.5 wide and 6 high.
// AddIndexLineRoom uses the same codes, so change both together.
bool CPgContext::IndexLineFits(bool script, int alignment, float w, float h, float sw, float sh) const
{
    if (!Room(script).On)
        return w <= sw && h <= sh;
    const int code = EffectiveCode(script, alignment);
    const float r = RoomInches(script);
    const auto beside = [&](float room) { return sw >= w + room && h <= sh; };
    const auto below = [&](float room) { return w <= sw && sh >= h + room; };
    switch (Room(script).Position) {
    case 1:
        return beside((code == 0 || code == 1 || code == 8 || code == 9) ? 2 * r : r);
    case 2:
        return below((code == 0 || code == 1 || code == 6 || code == 7) ? 2 * r : r);
    default:
        if (code == 0 || code == 1)
            return beside(2 * r) || below(2 * r);
        if (code == 6 || code == 7)
            return below(2 * r) || beside(r);
        if (code == 8 || code == 9)
            return beside(2 * r) || below(r);
        return beside(r) || below(r);
    }
}

// Grows w or h in place; a limit of 0 means none. False comes only from positions 1 and 2, and the
// size has grown by then, so callers get the full measure even when it exceeds the limit.
bool CPgContext::AddIndexLineRoom(bool script, int alignment, float& w, float& h, float wLimit, float hLimit) const
{
    if (!Room(script).On)
        return true;
    const int code = EffectiveCode(script, alignment);
    const float r = RoomInches(script);
    switch (Room(script).Position) {
    case 1:
        w += (code == 0 || code == 1 || code == 8 || code == 9) ? 2 * r : r;
        return wLimit == 0 || w <= wLimit;
    case 2:
        h += (code == 0 || code == 1 || code == 6 || code == 7) ? 2 * r : r;
        return hLimit == 0 || h <= hLimit;
    default: {
        float besideRoom = r, belowRoom = r;
        if (code == 0 || code == 1)
            besideRoom = belowRoom = 2 * r;
        else if (code == 6 || code == 7)
            belowRoom = 2 * r;
        else if (code == 8 || code == 9)
            besideRoom = 2 * r;
        // The limited side is tried first and the other one takes the line if it does not fit.
        // With w 3.9, limit 4, room 0.25 and code 9, 3.9 + 0.5 is too wide, so h grows by 0.25.
        // With no limits the line goes below.
        if (wLimit != 0) {
            if (w + besideRoom <= wLimit)
                w += besideRoom;
            else
                h += belowRoom;
        } else if (hLimit == 0 || h + belowRoom <= hLimit) {
            h += belowRoom;
        } else {
            w += besideRoom;
        }
        return true;
    }
    }
}

bool CPgContext::DriverAccepts(const DevMode&, int direction) const
{
    // The escape answers for the printer whatever the paper: the device mode needs no context of
    // its own here.
    return direction == 0 || PrinterEscape(m_printer.name).DriverAccepts(direction);
}

bool CPgContext::ResetWithCheck(const std::function<bool()>& check)
{
    if (!m_dc.Reset(m_devMode)) {
        SetErrorText(m_dc.GetErrorText());
        return false;
    }
    // The check measures the page, so it can only run after the first reset. It is asked once; the
    // flipped orientation stays in m_devMode for the rotation and the next sheet.
    if (check && check()) {
        m_devMode.orientation = m_devMode.orientation == DMORIENT_LANDSCAPE ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
        m_devMode.fields |= DM_ORIENTATION;
        if (!m_dc.Reset(m_devMode)) {
            SetErrorText(m_dc.GetErrorText());
            return false;
        }
    }
    return true;
}

float CPgContext::DefaultRotation() const
{
    if (!(m_devMode.fields & DM_ORIENTATION))
        return 0;
    // The page is rotated only when its orientation differs from the one the driver was set to at
    // Open; without a preference the result is 0.
    if ((m_preferredOrientation == 1 && m_devMode.orientation == 2) ||
        (m_preferredOrientation == 2 && m_devMode.orientation == 1))
        return 0.75f;
    return 0;
}
