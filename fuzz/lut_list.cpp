// The stored look-up-table list (the binary values "General" and "Print" of the "LUTs" settings):
// read on both media; what was read must write and read back to the same list.

#include "FuzzSupport.h"

#include "Lumo/colour/LutList.h"

#include <cstdlib>

namespace
{
QByteArray Written(const LutList& list)
{
    ArchiveMemory ar(4000);
    WriteLutList(ar, list);
    return ar.Bytes();
}
} // namespace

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
        const QByteArray once = Written(list);
        QByteArray copy = once;
        ArchiveMemory back(copy.data(), static_cast<unsigned>(copy.size()));
        LutList again;
        ReadLutList(back, again);
        if (Written(again) != once)
            std::abort();
    });
    return 0;
}
