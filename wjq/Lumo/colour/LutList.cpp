/*
 * Holds look-up table entries in order and records each list's address in a process-wide set for
 * as long as the list exists. Reading fills a list entry by entry and keeps what came through
 * whole, so damage costs single entries where possible.
 */
#include "Lumo/colour/LutList.h"

#include "Ostra/Archive.h"

#include <set>

namespace
{
constexpr const char* kSource = "LUT";
constexpr int kSchemaLine = 285;
constexpr WORD kSchema = 0x0100;

std::set<LutList*>& LiveLists()
{
    static std::set<LutList*> lists;
    return lists;
}
} // namespace

LutList::LutList()
{
    LiveLists().insert(this);
}

// A copy has its own address and must register itself; assignment needs no such step, as both
// lists are already registered.
LutList::LutList(const LutList& other) : entries(other.entries)
{
    LiveLists().insert(this);
}

LutList::~LutList()
{
    LiveLists().erase(this);
}

LutEntry LutList::FindById(const CString& text) const
{
    for (const LutEntry& entry : entries)
        if (entry.id == text)
            return entry;
    return LutEntry();
}

void LutList::ForEachLive(const std::function<void(LutList&)>& visit)
{
    // A copy: a visitor may make or drop lists.
    const std::set<LutList*> lists = LiveLists();
    // The copied set may hold a list that an earlier visit destroyed, so each pointer is checked
    // against the current set before use.
    for (LutList* list : lists)
        if (LiveLists().count(list))
            visit(*list);
}

void ReadLutList(Archive& ar, LutList& list)
{
    // Only the high byte counts: 0x0100 and 0x01FF pass, 0x0200 does not.
    if ((ar.ReadSchema() >> 8) != 1)
        throw Archive::BadSchema(kSource, kSchemaLine);
    list.entries.clear();
    LONG count = 0;
    ar.ReadInt32(count);
    for (LONG i = 0; i < count; ++i) {
        if (ar.Remaining() == 0)
            return;
        LutEntry entry;
        try {
            ReadLutEntry(ar, entry);
        } catch (const Archive::EndOfFile&) {
            return;
        } catch (...) {
            // A damaged entry is left out; the next one may still be whole.
            continue;
        }
        list.entries.push_back(std::move(entry));
    }
}

void WriteLutList(Archive& ar, const LutList& list)
{
    ar.WriteSchema(kSchema);
    ar.WriteInt32(static_cast<LONG>(list.entries.size()));
    for (const LutEntry& entry : list.entries)
        WriteLutEntry(ar, entry);
}
