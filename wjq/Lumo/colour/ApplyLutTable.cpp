/*
 * Offers a look-up table to a target that may be absent.
 */
#include "Lumo/colour/ApplyLutTable.h"

#include "Ostra/ComError.h"
#include "imaging/LutTarget.h"

bool ApplyLutTable(const Variant& table, LutTarget* target)
{
    // Tested before the target, so an empty table succeeds even with a null target.
    if (table.IsEmpty())
        return true;
    if (!target)
        return false;
    const HRESULT hr = target->ApplyLutTable(table);
    if (FAILED(hr))
        ComError::Raise(hr);
    return true;
}
