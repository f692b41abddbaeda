#pragma once
// The image object: one picture in a layout. Its picture is a ready bitmap attached by the caller
// (or by a sink on demand), else the picture stored with it in the job file. It takes a
// look-up table, applied to what is drawn, and raises the image-access events to its sinks while a
// render draws it.

#include "imaging/Item.h"
#include "imaging/LutTable.h"
#include "imaging/LutTarget.h"

#include <QString>
#include <memory>
#include <vector>

class Bitmap;
class ImageAccessEvents;
class StoredPicture;

class Image : public Item, public LutTarget
{
public:
    static std::shared_ptr<Image> Create();

    Kind GetKind() const override { return Kind::Image; }

    // The size set with SetSize; without one, the picture's size in pixels (units 1), or
    // {1, 0, 0} when there is no picture.
    HRESULT GetSize(ImageSize& size) const override;
    // Fixes the extent, whatever the resolution of the picture drawn into it.
    HRESULT SetSize(const ImageSize& size) override;

    // Attaches a ready picture, or detaches it with null. E_INVALIDARG for an empty bitmap.
    HRESULT AttachBitmap(std::shared_ptr<const Bitmap> bitmap);
    const std::shared_ptr<const Bitmap>& AttachedBitmap() const { return m_attached; }

    // The picture stored with the image in its job file (used when none is attached).
    void SetStoredPicture(std::shared_ptr<StoredPicture> stored);
    bool HasStoredPicture() const { return m_stored != nullptr; }

    // The picture to draw. HRESULT_FROM_WIN32(ERROR_NOT_FOUND) when there is none, or the load's
    // error.
    HRESULT GetPicture(std::shared_ptr<const Bitmap>& picture) const;

    // The table target: the table (or correction curves) applied to the picture when it is drawn,
    // replacing any given before; VT_EMPTY removes it. E_INVALIDARG for a malformed table.
    HRESULT ApplyLutTable(const Variant& table) override;
    HRESULT ApplyTable(const LutTable& table);
    const LutTable& Table() const { return m_table; }

    // Connects a sink to the picture's events; it is held weakly, so a sink that goes away is
    // simply no longer called. E_POINTER for no sink.
    HRESULT Advise(const std::shared_ptr<ImageAccessEvents>& sink, DWORD& cookie);
    // E_INVALIDARG for a cookie that is not connected.
    HRESULT Unadvise(DWORD cookie);

    // Raised by the renderer around each draw. PictureNeeded answers 1 when any sink served it.
    short FirePictureNeeded();
    void FirePictureDrawn();

private:
    Image() = default;

    bool m_hasSize = false;
    ImageSize m_size;
    std::shared_ptr<const Bitmap> m_attached;
    std::shared_ptr<StoredPicture> m_stored;
    LutTable m_table;
    std::vector<std::pair<DWORD, std::weak_ptr<ImageAccessEvents>>> m_sinks;
    DWORD m_nextCookie = 1;
};

using ImagePtr = std::shared_ptr<Image>;
