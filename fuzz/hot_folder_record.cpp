// The hot-folder record (a binary value "Folder<n>" of the "Hot" settings): read on both media;
// what was read whole must write and read back to the same record.

#include "FuzzSupport.h"

#include "Lumo/jobs/HotFolder.h"

#include <cstdlib>

namespace
{
QByteArray Written(const HotFolder& folder)
{
    ArchiveMemory ar(4000);
    WriteHotFolder(ar, folder);
    return ar.Bytes();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    FuzzSupport::OnBothMedia(bytes, [](Archive& ar) {
        HotFolder folder;
        ReadHotFolder(ar, folder);
        const QByteArray once = Written(folder);
        QByteArray copy = once;
        ArchiveMemory back(copy.data(), static_cast<unsigned>(copy.size()));
        HotFolder again;
        ReadHotFolder(back, again);
        if (Written(again) != once)
            std::abort();
    });
    return 0;
}
