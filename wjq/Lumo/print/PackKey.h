#pragma once
// The argument of every pack and set lookup. With an empty id the position is the answer; with an
// id the position is ignored and the id is searched for (exact text).

#include "platform/WinTypes.h"

struct PackKey
{
    int position = -1;
    CString id;

    PackKey() = default;
    PackKey(int pos) : position(pos) {}
    PackKey(const CString& objectId) : id(objectId) {}
    PackKey(int pos, const CString& objectId) : position(pos), id(objectId) {}
};
