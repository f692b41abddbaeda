// The packs record of the settings (packs with their lenses, sets with their items), and what the
// print path does with what was read: bounds, lens sizes and the frame layout of every pack.

#include "FuzzSupport.h"

#include "Lumo/print/CPacks.h"
#include "Ostra/ComError.h"
#include "imaging/Layout.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::EnsureQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = FuzzSupport::Bytes(data, size);
    CPacks packs = CPacks::MakeDefaultPacks();
    try
    {
        ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
        packs.Read(ar);
    }
    catch (const Archive::Exception&)
    {
        // What was read before the fault stays, and is used below as a damaged value would be.
    }
    for (int i = 0; i < packs.GetPackCount(); ++i)
    {
        const CPacks::CPack& pack = packs.GetPack(PackKey(i));
        float left, top, width, height;
        pack.GetBounds(left, top, width, height);
        pack.GetLensSizes(true);
        pack.GetLensSizes(false);
        try
        {
            pack.CreateLayout(i % 2 == 0);
        }
        catch (const ComError&)
        {
        }
    }
    for (int i = 0; i < packs.GetSetCount(); ++i)
    {
        const CPacks::CSet& set = packs.GetSet(PackKey(i));
        for (int k = 0; k < set.GetItemCount(); ++k)
            packs.ContainsPack(PackKey(set.GetItem(k).packId));
    }
    return 0;
}
