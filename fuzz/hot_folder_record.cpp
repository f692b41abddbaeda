// The hot-folder record (a binary value "Folder<n>" of the "Hot" settings): read on both media;
// what was read whole must write and read back to the same record.

#include "FuzzSupport.h"

#include "Lumo/jobs/HotFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    FuzzSupport::OnBothMedia(bytes, [](Archive& ar) {
        HotFolder folder;
        ReadHotFolder(ar, folder);
        FuzzSupport::ExpectStableRoundTrip(folder, WriteHotFolder, ReadHotFolder);
    });
    return 0;
}
