/*
 * Converts look-up tables between VARIANT byte arrays and LutTable. Both forms keep the entries of
 * one channel contiguous, so each direction is a shape check followed by one block copy.
 */
#include "imaging/LutTableVariant.h"

#include <array>
#include <cstring>

namespace LutTableVariant
{

HRESULT ToTable(const Variant& variant, LutTable& table)
{
    if (variant.IsEmpty())
    {
        table = LutTable();
        return S_OK;
    }
    if (variant.Type() != (VT_ARRAY | VT_UI1))
        return E_INVALIDARG;
    const SafeArray& array = variant.Array();
    if (!array.IsValid() || array.Dimensions() != 2 || array.ElementSize() != 1)
        return E_INVALIDARG;
    const ULONG entries = array.Bounds()[0].count;
    const ULONG channels = array.Bounds()[1].count;
    // These limits keep the product at 65536 x 4 = 262144 bytes at most, so the int casts below
    // cannot overflow.
    if (entries < 2 || entries > 65536 || channels < 1 || channels > 4 ||
        array.DataSize() != static_cast<size_t>(entries) * channels)
        return E_INVALIDARG;
    LutTable read;
    read.entries = static_cast<int>(entries);
    read.channels = static_cast<int>(channels);
    read.bytes = QByteArray(reinterpret_cast<const char*>(array.Data()), static_cast<int>(array.DataSize()));
    // Assigned only after every check has passed, so a rejected variant leaves the caller's table
    // unchanged.
    table = std::move(read);
    return S_OK;
}

Variant FromTable(const LutTable& table)
{
    // A byte count that disagrees with entries x channels also gives VT_EMPTY, which keeps the
    // copy below within bytes.
    if (table.IsEmpty() || table.bytes.size() != static_cast<qsizetype>(table.entries) * table.channels)
        return Variant();
    const std::array<SafeArrayBound, 2> bounds{SafeArrayBound{0, static_cast<ULONG>(table.entries)},
                                               SafeArrayBound{0, static_cast<ULONG>(table.channels)}};
    SafeArray array;
    if (FAILED(SafeArray::Create(VT_UI1, bounds, array)))
        return Variant();
    std::memcpy(array.Data(), table.bytes.constData(), array.DataSize());
    return Variant(array);
}

} // namespace LutTableVariant
