#pragma once
// One entry of a set: the identity of a pack with the description and key the operator gave it.

#include "platform/WinTypes.h"

struct SetItem
{
    CString packId;
    CString description;
    CString key;

    bool operator==(const SetItem&) const = default;
};
