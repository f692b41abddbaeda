/*
 * Keeps one image's size, bitmap sources, look-up table and event sinks. A draw needs
 * FirePictureNeeded before GetPicture and FirePictureDrawn last, so that a bitmap attached by a
 * sink is found ahead of the stored picture. SetSize, AttachBitmap and ApplyTable check their
 * input before storing it, so a refusal leaves the old state.
 */
#include "imaging/Image.h"

#include "imaging/Bitmap.h"
#include "imaging/ImageAccessEvents.h"
#include "imaging/ImageUnits.h"
#include "imaging/LutTableVariant.h"
#include "imaging/StoredPicture.h"

#include <cmath>

std::shared_ptr<Image> Image::Create()
{
    return std::shared_ptr<Image>(new Image());
}

HRESULT Image::GetSize(ImageSize& size) const
{
    if (m_hasSize)
    {
        size = m_size;
        return S_OK;
    }
    // Without a set size this may load the stored picture, and a failed load is reported as 0 by 0
    // with S_OK.
    std::shared_ptr<const Bitmap> picture;
    if (SUCCEEDED(GetPicture(picture)))
    {
        const QSize pixels = picture->Size();
        size = ImageSize(ImageUnits::Pixel, pixels.width(), pixels.height(), 0.0);
        return S_OK;
    }
    size = ImageSize(ImageUnits::Pixel, 0.0, 0.0, 0.0);
    return S_OK;
}

HRESULT Image::SetSize(const ImageSize& size)
{
    if (!ImageUnits::IsValid(size.units) || !std::isfinite(size.width) || !std::isfinite(size.height) ||
        size.width < 0 || size.height < 0)
        return E_INVALIDARG;
    m_size = size;
    m_hasSize = true;
    return S_OK;
}

HRESULT Image::AttachBitmap(std::shared_ptr<const Bitmap> bitmap)
{
    // Null passes this test and detaches, which lets GetPicture fall back to the stored picture.
    if (bitmap && bitmap->IsEmpty())
        return E_INVALIDARG;
    m_attached = std::move(bitmap);
    return S_OK;
}

void Image::SetStoredPicture(std::shared_ptr<StoredPicture> stored)
{
    m_stored = std::move(stored);
}

HRESULT Image::GetPicture(std::shared_ptr<const Bitmap>& picture) const
{
    if (m_attached)
    {
        picture = m_attached;
        return S_OK;
    }
    if (m_stored)
        return m_stored->Load(picture);
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

HRESULT Image::ApplyLutTable(const Variant& table)
{
    LutTable read;
    const HRESULT hr = LutTableVariant::ToTable(table, read);
    if (FAILED(hr))
        return hr;
    return ApplyTable(read);
}

HRESULT Image::ApplyTable(const LutTable& table)
{
    // The byte count must match exactly: 256 entries of 3 channels need 768 bytes.
    if (!table.IsEmpty() &&
        (table.entries < 2 || (table.channels != 1 && table.channels != 3 && table.channels != 4) ||
         table.bytes.size() != static_cast<qsizetype>(table.entries) * table.channels))
        return E_INVALIDARG;
    m_table = table.IsEmpty() ? LutTable() : table;
    return S_OK;
}

HRESULT Image::Advise(const std::shared_ptr<ImageAccessEvents>& sink, DWORD& cookie)
{
    if (!sink)
        return E_POINTER;
    // Unadvise does not give cookies back, so until the counter wraps an old cookie cannot match a
    // later sink.
    cookie = m_nextCookie++;
    m_sinks.emplace_back(cookie, sink);
    return S_OK;
}

HRESULT Image::Unadvise(DWORD cookie)
{
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it)
    {
        if (it->first == cookie)
        {
            m_sinks.erase(it);
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

short Image::FirePictureNeeded()
{
    short served = 0;
    // A sink may disconnect while it is called; walk a copy.
    const auto sinks = m_sinks;
    // Each live sink is called, even after one has served; lock keeps it alive during the call and
    // skips one that is gone.
    for (const auto& [cookie, weak] : sinks)
        if (const auto sink = weak.lock())
            if (sink->PictureNeeded(*this) == 1)
                served = 1;
    return served;
}

void Image::FirePictureDrawn()
{
    // A sink added during a callback is not in this copy, so it first hears the next event.
    const auto sinks = m_sinks;
    for (const auto& [cookie, weak] : sinks)
        if (const auto sink = weak.lock())
            sink->PictureDrawn(*this);
}
