/*
 * Folds two look-up tables into one by sending each value of the first through the second.
 */
#include "Lumo/jobs/PageTableComposition.h"

#include "Ostra/ComError.h"
#include "imaging/LutTableVariant.h"

#include <algorithm>

Variant ComposePageTables(const Variant& imageTable, const Variant& curves)
{
    if (curves.IsEmpty())
        return imageTable;
    if (imageTable.IsEmpty())
        return curves;
    LutTable a;
    LutTable b;
    ComError::Check(LutTableVariant::ToTable(imageTable, a));
    ComError::Check(LutTableVariant::ToTable(curves, b));
    // A variant that is not empty can still yield an empty table.
    if (a.IsEmpty())
        return curves;
    if (b.IsEmpty())
        return imageTable;
    LutTable out = a;
    for (int c = 0; c < a.channels; ++c) {
        const int bc = std::min(c, b.channels - 1);
        for (int e = 0; e < a.entries; ++e) {
            // A value beyond the curve's entries takes its last one.
            const int index = std::min<int>(a.At(e, c), b.entries - 1);
            // Channels lie one after another: if entry 5 of channel 1 holds 40 and the curve maps
            // 40 to 55, byte a.entries + 5 becomes 55.
            out.bytes[c * a.entries + e] = static_cast<char>(b.At(index, bc));
        }
    }
    return LutTableVariant::FromTable(out);
}
