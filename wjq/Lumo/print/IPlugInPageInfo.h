#pragma once
// A printer plug-in that looks at the size of each page file before it is written (optional) and
// may change how it is turned.

#include "Lumo/print/IPlugInRotation.h"

class IPlugInPageInfo : public IUnknown
{
public:
    // {2A701EE6-CF95-412B-9B4D-E0E6964E5D9A}
    static inline const Guid kIid{0x2A701EE6, 0xCF95, 0x412B, {0x9B, 0x4D, 0xE0, 0xE6, 0x96, 0x4E, 0x5D, 0x9A}};

    virtual HRESULT PageInfo(float widthInches, float heightInches, PlugInRotation* rotation) = 0;

protected:
    ~IPlugInPageInfo() = default;
};
