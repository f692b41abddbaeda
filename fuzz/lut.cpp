// Look-up tables from their stream form (class id, then the table), and the table applied.

#include "FuzzSupport.h"

#include "imaging/Bitmap.h"
#include "imaging/Lut.h"

#include <QImage>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::shared_ptr<Lut> lut;
    const HRESULT hr = Lut::LoadFromStream(std::make_shared<MemoryStream>(FuzzSupport::Bytes(data, size)), lut);
    // These failures are allowed because the class id and the table both come from the input.
    if (hr != S_OK && hr != HRESULT_INVALID_DATA && hr != HRESULT_HANDLE_EOF && hr != REGDB_E_CLASSNOTREG)
        std::abort();
    // A failed load must leave the pointer null; the comma gives the abort branch an int value.
    if (FAILED(hr))
        return lut ? (std::abort(), 0) : 0;
    if (!lut || !Lut::IsValidTable(lut->Table()))
        std::abort();
    Variant table;
    lut->GetTable(table);
    QImage picture(4, 3, QImage::Format_RGB888);
    picture.fill(Qt::gray);
    Bitmap bitmap;
    bitmap.AttachDib(std::move(picture));
    // The table has passed IsValidTable, so applying it to a plain RGB picture must succeed.
    if (FAILED(bitmap.ApplyTable(lut->Table())))
        std::abort();
    return 0;
}
