#pragma once
// An object that takes a look-up table (or correction curves) as a VARIANT holding a
// two-dimensional byte SAFEARRAY (entries, channels). Callers ask for it with dynamic_cast; an
// object without it does not take tables.

#include "Ostra/Variant.h"
#include "platform/WinTypes.h"

class LutTarget
{
public:
    virtual ~LutTarget() = default;
    // E_INVALIDARG for a table of the wrong shape. VT_EMPTY removes a table given before; an
    // object that applies a table to its pixels at once (the bitmap) takes it as no change.
    virtual HRESULT ApplyLutTable(const Variant& table) = 0;
};
