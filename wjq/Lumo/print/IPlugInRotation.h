#pragma once
// How a printer plug-in wants its pages turned (optional; without it nothing is turned).

#include "Lumo/foundation/IUnknown.h"

struct PlugInRotation
{
    float threshold = 0; // inches
    DWORD mode = 0;      // 0 none, 1 by width, 2 by height
    WORD halfTurn = 0;
    WORD direction = 0;
};

class IPlugInRotation : public IUnknown
{
public:
    // {2A701EE4-CF95-412B-9B4D-E0E6964E5D9A}
    static inline const Guid kIid{0x2A701EE4, 0xCF95, 0x412B, {0x9B, 0x4D, 0xE0, 0xE6, 0x96, 0x4E, 0x5D, 0x9A}};

    virtual HRESULT GetRotation(PlugInRotation* rotation) = 0;

protected:
    ~IPlugInRotation() = default;
};
