// The settings file's text: parsed, written, parsed and written again. Nothing that was read may
// be lost on the way, so the second writing must equal the first.

#include "FuzzSupport.h"

#include "platform/RegistryFile.h"
#include "platform/RegistryStore.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text = FuzzSupport::Bytes(data, size);
    RegistryStore store;
    RegistryFile::Parse(text, store);
    const QByteArray written = RegistryFile::Write(store);
    RegistryStore again;
    RegistryFile::Parse(written, again);
    if (RegistryFile::Write(again) != written)
        std::abort();
    return 0;
}
