#pragma once
// The image list of a print job: reads the job's "@Images" storage (docs/formats.md) and gives
// the layout item of each key, or a picture of it for previews. Pictures are read from their
// streams only when drawn.

#include "Ostra/Variant.h"
#include "platform/WinTypes.h"
#include "imaging/Item.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Bitmap;
class Storage;

class ImageList
{
public:
    // Largest side of a preview rendered from a layout.
    static constexpr int PreviewSide = 1024;

    // Reads the catalog of the "@Images" storage, replacing what the list held. S_OK;
    // STG_E_FILENOTFOUND without a catalog; HRESULT_INVALID_DATA for a catalog that is not ours,
    // of another major version, or inconsistent (bad kinds, units, references, nesting too deep);
    // HRESULT_HANDLE_EOF when it is cut off; E_OUTOFMEMORY when its arrays claim more elements than
    // can be held. On failure the list is empty.
    HRESULT Load(const std::shared_ptr<const Storage>& images);

    // The layout item of a text key. HRESULT_FROM_WIN32(ERROR_NOT_FOUND) for an unknown key,
    // DISP_E_TYPEMISMATCH for a key that does not convert to text.
    HRESULT GetItem(const Variant& key, ItemPtr& item) const;

    // The item of a key as a new bitmap object of the caller's own, for previews: its stored
    // preview, else the picture of an image item, else the item rendered at up to PreviewSide
    // pixels on its longer side. The bitmap comes loaded (Bitmap::Prepare keeps it so). Errors as
    // GetItem, or those of loading or rendering.
    HRESULT GetBitmap(const Variant& key, std::unique_ptr<Bitmap>& bitmap) const;

    QStringList Keys() const;

private:
    struct Entry
    {
        QString key;
        ItemPtr item;
        QString preview;
    };
    const Entry* Find(const Variant& key, HRESULT& hr) const;

    std::shared_ptr<const Storage> m_storage;
    std::vector<Entry> m_entries;
};
