// Compound files opened from memory and walked: every storage listed and opened, every stream
// read in pieces and past its end.

#include "FuzzSupport.h"

#include "platform/CompoundFile.h"
#include "platform/Storage.h"
#include "platform/StorageStream.h"

#include <cstdlib>
#include <vector>

namespace
{

// Goes depth first; a storage that cannot be listed is left without complaint.
void Walk(const Storage& storage, int depth)
{
    QList<StorageEntry> children;
    if (FAILED(storage.Children(children)))
        return;
    for (const StorageEntry& entry : children)
    {
        if (entry.isStorage)
        {
            std::shared_ptr<Storage> child;
            // The open precedes the depth test, so child storages found at depth 16 are opened but
            // not entered, which bounds the recursion.
            if (SUCCEEDED(storage.OpenStorage(entry.name, child)) && depth < 16)
                Walk(*child, depth + 1);
            continue;
        }
        StreamPtr stream;
        if (FAILED(storage.OpenStream(entry.name, stream)))
            continue;
        ULONGLONG size = 0;
        stream->GetSize(&size);
        char buffer[777];
        ULONGLONG total = 0;
        // At most 4096 reads of 777 bytes, 3,182,592 in all, so a very long stream cannot stall a
        // run.
        for (int i = 0; i < 4096; ++i)
        {
            ULONG read = 0;
            if (FAILED(stream->Read(buffer, sizeof buffer, &read)) || read == 0)
                break;
            total += read;
        }
        // Fewer bytes than stated are fine, since the loop may stop at its cap or on a failed
        // read.
        if (total > size)
            std::abort();
        // Origin 2 is the stream's end, so the read asks for 16 bytes where one remains; on an
        // empty stream the target lies before the start.
        stream->Seek(-1, 2, nullptr);
        ULONG read = 0;
        stream->Read(buffer, 16, &read);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::shared_ptr<CompoundFile> file;
    if (FAILED(CompoundFile::OpenBytes(std::vector<unsigned char>(data, data + size), file)))
        return 0;
    const std::shared_ptr<Storage> root = file->Root();
    Walk(*root, 0);
    // Look-ups by the names job files use, ignoring case.
    for (const char* name : {"@Header", "@images", "@Pages", "@Bitmaps", "Catalog"})
    {
        root->HasStream(QString::fromLatin1(name));
        root->HasStorage(QString::fromLatin1(name));
    }
    return 0;
}
