/*
 * Chains two byte lookup tables in place, so that a then gives what b makes of a's old output,
 * channel by channel. IsTable checks the shape of both. Every check comes before the first write,
 * so a false return leaves a's values unchanged.
 */
#include "Lumo/colour/ComposeLuts.h"

#include "Ostra/SafeArray.h"

namespace
{
// The channel bounds that tables are made with.
bool IsTable(const Variant& v)
{
    if (!v.IsArray())
        return false;
    const SafeArray& array = v.Array();
    if (!array.IsValid() || array.Dimensions() != 2 || array.ElementSize() != 1)
        return false;
    const SafeArrayBound& entries = array.Bounds()[0];
    const SafeArrayBound& channels = array.Bounds()[1];
    const bool channelsFit = (channels.lowerBound == 0 && (channels.count == 3 || channels.count == 4)) ||
                             (channels.lowerBound == 2 && (channels.count == 2 || channels.count == 3));
    // The cast widens the product before multiplying; 256 entries in 3 channels need exactly 768
    // bytes.
    return channelsFit && entries.count >= 1 &&
           array.DataSize() == static_cast<size_t>(entries.count) * channels.count;
}
} // namespace

bool ComposeLuts(Variant& a, const Variant& b)
{
    if (b.IsEmpty())
        return false;
    // An empty a stands for no mapping yet, so the result is b itself.
    if (a.IsEmpty()) {
        a = b;
        return true;
    }
    if (!IsTable(a) || !IsTable(b))
        return false;
    SafeArray& target = a.Array();
    const SafeArray& curve = b.Array();
    const ULONG entries = target.Bounds()[0].count;
    if (curve.Bounds()[0].count != entries || curve.Bounds()[1].count != target.Bounds()[1].count)
        return false;

    // Every value of a must index b's table: a short table of b is not read past its end.
    BYTE* values = target.Data();
    const size_t size = target.DataSize();
    // With 256 entries any byte passes; with 16, a value of 16 is refused.
    for (size_t i = 0; i < size; ++i)
        if (values[i] >= entries)
            return false;

    const BYTE* mapped = curve.Data();
    const ULONG channels = target.Bounds()[1].count;
    for (ULONG c = 0; c < channels; ++c) {
        // Each channel's entries lie together, so channel c starts at c * entries.
        BYTE* row = values + static_cast<size_t>(c) * entries;
        const BYTE* map = mapped + static_cast<size_t>(c) * entries;
        // If row[5] is 10 and map[10] is 12, row[5] becomes 12.
        for (ULONG j = 0; j < entries; ++j)
            row[j] = map[row[j]];
    }
    return true;
}
