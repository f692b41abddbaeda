#pragma once
// The space of each image of a page as its file records it, for printing pages: an image of a job
// with a colour-space table carries its table key in an image property; a file without a table
// (bitmap files, and jobs of clients that send none) is in the settings' space for bitmaps. Each
// key of the page is resolved once; the spaces (and the temporary profiles made from a job's
// profile bytes) live as long as this object, that is one page rendering.

#include "Lumo/colour/IcmSourceSpace.h"
#include "Lumo/colour/IcmSourceTable.h"

#include <map>
#include <memory>

class ImageSourceSpace : public IcmSourceSpace
{
public:
    explicit ImageSourceSpace(std::shared_ptr<const IcmSourceTable> source);

    // With a table: sRGB for an image without a key; else the entry of its key, or entry 0 when
    // the key has none (no entry at all raises CMyException E_UNEXPECTED, source Icm, line 44).
    // Without a table: the settings' space for bitmaps.
    ColorSpacePtr GetImageColorSpace(const CColorManagement::Settings& settings, const Item* image) override;

private:
    std::shared_ptr<const IcmSourceTable> m_source;
    CString m_propertyName;
    std::map<LONG, ColorSpacePtr> m_spaces; // also keeps the keys whose answer is none
};
