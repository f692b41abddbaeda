#pragma once
// The image-access object: an item rendered into it lists the pictures it uses, each image object
// once, so a caller can reach every picture of a layout (to give it a table, or to connect to its
// events and serve its bitmap on demand).

#include "Ostra/Variant.h"
#include "platform/WinTypes.h"

#include <memory>
#include <vector>

class Image;
class ImageAccessEntry;

class ImageAccess
{
public:
    // The number of pictures met during the last render into this object.
    HRESULT GetCount(LONG& count) const;
    // The entry at a 0-based index (any variant that converts to a 32-bit integer).
    // DISP_E_TYPEMISMATCH when it does not convert, DISP_E_BADINDEX outside the list.
    HRESULT GetEntry(const Variant& index, std::shared_ptr<ImageAccessEntry>& entry) const;

    // Used by the renderer: empties the list; adds a picture unless it is listed already.
    void Clear();
    void Add(const std::shared_ptr<Image>& picture);

private:
    std::vector<std::shared_ptr<Image>> m_pictures;
};
