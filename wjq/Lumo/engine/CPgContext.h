#pragma once
// A paper context: it owns the printer device context of a printer destination and, before every
// sheet, sets paper, orientation and copies in the printer's device mode so that the item, with
// the room of its index line, fits: the printer's default paper (CDefaultPgContext), the best of
// the sizes the printer defines (CPaperPickerPgContext), or paper cut to the item's size
// (CCustomSizerPgContext), as the settings' PickBestSize says. Sizes are inches in here and
// tenths of a millimetre towards the printer.

#include "Lumo/engine/DestinationSettings.h"
#include "Lumo/engine/PrinterDC.h"

#include <memory>

class CutList;

class CPgContext
{
public:
    explicit CPgContext(const DestinationSettings& settings) : m_settings(settings) {}
    virtual ~CPgContext();
    CPgContext(const CPgContext&) = delete;
    CPgContext& operator=(const CPgContext&) = delete;

    // Takes the settings' printer (its default device mode when it has none) and makes the device
    // context. False with the error text set.
    virtual bool Open();
    // How the next items lie on a roll: code 0 one strip, 1 cut across x, 2 across y.
    virtual bool FixDimension(float width, float height, int code) = 0;
    // Sets the paper for an item of width x height inches and the copies; the device context set
    // up for the sheet, or null with the error text set.
    virtual PrinterDC* SelectPaper(bool script, int alignment, float width, float height, int copies,
                                   const CutList& cutList) = 0;

    // LOGPIXELSX and LOGPIXELSY of the printer; false with the error text set.
    bool GetResolution(int& x, int& y);

    const CString& GetErrorText() const { return m_errorText; }
    float GetRotation() const { return m_rotation; }
    PrinterDC& GetDC() { return m_dc; }
    DevMode& GetDevMode() { return m_devMode; }
    const PrinterRecord& GetPrinter() const { return m_printer; }

    // The driver's custom-size limits, tenths of a millimetre (32767: none) and inches.
    struct Extents
    {
        int minWidth = 32767, minLength = 32767, maxWidth = 32767, maxLength = 32767;
        float maxWidthInches = 32767 / 254.0f, maxLengthInches = 32767 / 254.0f;
        bool lengthShorter = false; // the maximum length is shorter than the maximum width
    };
    Extents ReadExtents() const;

    // Index-line room of the settings for a kind of page (script: job-file pages).
    bool IndexLineFits(bool script, int alignment, float width, float height, float sheetWidth,
                       float sheetHeight) const;
    bool AddIndexLineRoom(bool script, int alignment, float& width, float& height, float widthLimit,
                          float heightLimit) const;
    // The cut capability test for a device mode and direction.
    bool DriverAccepts(const DevMode& devMode, int direction) const;

protected:
    void SetErrorText(const CString& text);
    void SetErrorFromLastError(const char* file, int line);
    // ResetDC with the device mode, the orientation check (check answers whether dmOrientation
    // must flip) and a second reset; false with the error text set.
    bool ResetWithCheck(const std::function<bool()>& check);
    // The default paper's rotation rule.
    float DefaultRotation() const;
    // The index line's settings, code and room for a page kind.
    const IndexLineRoom& Room(bool script) const;
    int EffectiveCode(bool script, int alignment) const;
    float RoomInches(bool script) const;

    const DestinationSettings& m_settings;
    CString m_errorText;
    PrinterRecord m_printer;
    DevMode m_devMode;
    int m_preferredOrientation = 0;
    float m_rotation = 0;
    PrinterDC m_dc;
};

// A new context of the kind the settings' PickBestSize names.
std::unique_ptr<CPgContext> CreatePaperContext(const DestinationSettings& settings);
