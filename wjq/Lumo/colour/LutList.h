#pragma once
// An ordered list of look-up tables. Every list is known to a process-wide set of live lists
// while it exists, so that shutdown can empty them all (LutCollection::Clear) and release their
// objects before the process ends. Lists are made, copied and destroyed on the user-interface
// thread only.
//
// Archive form (ReadLutList, WriteLutList): schema 0x0100, int32 count, the entries.

#include "Lumo/colour/LutEntry.h"

#include <functional>
#include <vector>

class LutList
{
public:
    LutList();
    LutList(const LutList& other);
    LutList& operator=(const LutList& other) = default;
    ~LutList();

    int Count() const { return static_cast<int>(entries.size()); }
    // A copy of the first entry whose id is text (compared exactly); an empty entry otherwise.
    LutEntry FindById(const CString& text) const;

    // Calls visit with every live list.
    static void ForEachLive(const std::function<void(LutList&)>& visit);

    std::vector<LutEntry> entries;
};

// Empties list and reads it. A schema of another major raises Archive::BadSchema (list
// unchanged). An entry that cannot be read is dropped and reading goes on with the next one,
// until the count is reached or the data ends: a count larger than the data, or an entry cut
// off, ends the list with the entries read so far (never raises for it).
void ReadLutList(Archive& ar, LutList& list);
void WriteLutList(Archive& ar, const LutList& list);
