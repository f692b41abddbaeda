#pragma once
// Look-up tables between their VARIANT form (VT_ARRAY | VT_UI1, two dimensions: the entries,
// then the channels, the entries of one channel contiguous) and LutTable.

#include "Ostra/Variant.h"
#include "imaging/LutTable.h"

namespace LutTableVariant
{
// VT_EMPTY gives an empty table. E_INVALIDARG for anything but a two-dimensional byte array with
// at least 2 entries and 1 to 4 channels (any lower bounds).
HRESULT ToTable(const Variant& variant, LutTable& table);
// An empty table gives VT_EMPTY; otherwise an array with lower bounds 0.
Variant FromTable(const LutTable& table);
} // namespace LutTableVariant
