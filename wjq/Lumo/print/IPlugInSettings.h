#pragma once
// The settings of a printer plug-in that the program reads and sets: its properties dialog, its
// output colour profile, the look-up table and the sharpening for its page bitmaps.

#include "Lumo/foundation/IUnknown.h"
#include "Ostra/Variant.h"

class QWidget;

// Sharpening of the page bitmaps: on (0 or 1), kernel size, strength.
struct PlugInSharpen
{
    WORD on = 0;
    WORD kernel = 0;
    WORD strength = 0;
};

class IPlugInSettings : public IUnknown
{
public:
    // {2A701EE2-CF95-412B-9B4D-E0E6964E5D9A}
    static inline const Guid kIid{0x2A701EE2, 0xCF95, 0x412B, {0x9B, 0x4D, 0xE0, 0xE6, 0x96, 0x4E, 0x5D, 0x9A}};

    // Shows the plug-in's properties; S_OK when the user accepted them.
    virtual HRESULT ShowProperties(QWidget* owner) = 0;
    // The full path of the output ICC profile (empty: none).
    virtual HRESULT GetOutputProfile(CString* path) = 0;
    virtual HRESULT SetOutputProfile(const CString& path) = 0;
    // The look-up table for the page bitmaps (VT_EMPTY: none).
    virtual HRESULT GetLut(Variant* lut) = 0;
    virtual HRESULT GetSharpen(PlugInSharpen* sharpen) = 0;

protected:
    ~IPlugInSettings() = default;
};
