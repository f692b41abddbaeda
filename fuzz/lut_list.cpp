// The stored look-up-table list (the binary values "General" and "Print" of the "LUTs" settings):
// read on both media; every entry with a curve hands out a table, and what was read must write
// and read back to the same list.

#include "FuzzSupport.h"

#include "Lumo/colour/LutList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    FuzzSupport::OnBothMedia(bytes, [](Archive& ar) {
        LutList list;
        ReadLutList(ar, list);
        for (const LutEntry& entry : list.entries) {
            Variant table;
            entry.GetTable(table);
            if (entry.Object() && table.IsEmpty())
                std::abort();
        }
        FuzzSupport::ExpectStableRoundTrip(list, WriteLutList, ReadLutList);
    });
    return 0;
}
