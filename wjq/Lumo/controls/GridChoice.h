#pragma once
// One choice of a choice column: the value a cell takes and the text it shows. A column shares
// its list of choices; the list is copied on write (a new list is set, never edited in place).

#include "Ostra/Variant.h"
#include "platform/WinTypes.h"

#include <memory>
#include <vector>

struct GridChoice
{
    Variant value;
    CString text;
};

using GridChoiceList = std::shared_ptr<const std::vector<GridChoice>>;
