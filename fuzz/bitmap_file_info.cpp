// Picture headers: the bitmap-file information object over a file held in memory.

#include "FuzzSupport.h"

#include "imaging/BitmapFileInfo.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::EnsureQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    BitmapFileInfo info;
    const HRESULT hr = info.OpenData(FuzzSupport::Bytes(data, size));
    // Any other code aborts, which the fuzzer records as a crash.
    if (hr != S_OK && hr != E_FAIL)
        std::abort();
    if (FAILED(hr))
    {
        // A failed open must leave nothing behind: closed, with no stored sizes.
        if (info.IsOpen() || !info.StoredSizes().isEmpty())
            std::abort();
        return 0;
    }
    if (info.Size().isEmpty() || info.StoredSizes().isEmpty())
        std::abort();
    // A QSize is empty once either side is zero or less, so 16 by 0 aborts.
    for (const QSize& s : info.StoredSizes())
        if (s.isEmpty())
            std::abort();
    return 0;
}
