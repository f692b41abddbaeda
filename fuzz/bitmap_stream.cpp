// Whole pictures decoded from streams: a picture file or the bitmap stream form of job files,
// through LoadFromStream and LoadPersisted. The first byte picks the entry point.

#include "FuzzSupport.h"

#include "imaging/Bitmap.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::EnsureQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    auto stream = std::make_shared<MemoryStream>(FuzzSupport::Bytes(data + 1, size - 1));
    Bitmap bitmap;
    if (data[0] & 2)
        bitmap.SetDecodeSize(QSize(7, 5)); // a preview's scaled decode
    const HRESULT hr = (data[0] & 1) ? bitmap.LoadPersisted(stream.get()) : bitmap.LoadFromStream(stream.get());
    if (hr != S_OK && hr != E_FAIL && hr != E_OUTOFMEMORY && hr != STG_E_READFAULT)
        std::abort();
    if (FAILED(hr) != bitmap.IsEmpty())
        std::abort();
    return 0;
}
