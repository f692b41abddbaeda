// TARGA files without a footer, the kind a hot folder takes by the file name: the header check
// and the decoder must agree and fail cleanly on anything else.

#include "FuzzSupport.h"

#include "imaging/TargaReader.h"

#include <QBuffer>
#include <QImage>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::EnsureQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    buffer.open(QIODevice::ReadOnly);
    QSize inspected;
    bool grey = false;
    const bool readable = TargaReader::Inspect(buffer, &inspected, &grey);
    QImage picture;
    const HRESULT hr = TargaReader::Decode(buffer, 1 << 22, picture);
    if (hr != S_OK && hr != E_FAIL && hr != E_OUTOFMEMORY)
        std::abort();
    if (SUCCEEDED(hr) && (picture.isNull() || !readable || picture.size() != inspected))
        std::abort();
    return 0;
}
