#pragma once
// The colour space an image's pixels are in, asked before the image is drawn with colour
// management: a ColorSpace, or none when the pixels are already in the printer's space. A drawing
// makes one source space on its stack, hands it to the render device with the image, and drops
// it afterwards; the spaces it made (with their handles and temporary profiles) go with it.
//
// The image object is the item the renderer is about to draw; a picture that is not an image item
// (a bitmap drawn directly) is passed as null.

#include "Lumo/colour/CColorManagement.h"
#include "Ostra/ColorSpace.h"

#include <QByteArray>
#include <mutex>

class Item;

class IcmSourceSpace
{
public:
    // The image's space, or null for none.
    virtual ColorSpacePtr GetImageColorSpace(const CColorManagement::Settings& settings, const Item* image) = 0;

    // The handle of the image's space for the settings' intent; null when the image has none. The
    // handle belongs to the space, which this object's caches keep alive.
    HCOLORSPACE GetColorSpaceHandle(const CColorManagement::Settings& settings, const Item* image);
    // Whether the image's space is space; false when the image has none. A null space raises
    // CMyException E_INVALIDARG (source Icm, line 16).
    bool IsSameSpace(const CColorManagement::Settings& settings, const Item* image, const ColorSpacePtr& space);

protected:
    IcmSourceSpace() = default;
    ~IcmSourceSpace() = default;
    IcmSourceSpace(const IcmSourceSpace&) = delete;
    IcmSourceSpace& operator=(const IcmSourceSpace&) = delete;

    // sRGB, made on first request and kept.
    ColorSpacePtr GetSRgb();
    // The space of profile bytes (a job's embedded profile), written as a temporary profile. Empty
    // bytes raise CMyException 0x800707DB (source Icm, line 92).
    static ColorSpacePtr getColorSpace(const QByteArray& profile);

    friend ColorSpacePtr MakeColorSpaceFromEntry(int code, const QByteArray& profile);

private:
    ColorSpacePtr m_sRgb;
};

// -1: none (null); 0 and -2: CMyException E_UNEXPECTED (source Icm, line 44); any other code the
// built-in space (which refuses codes outside 1 to 9).
ColorSpacePtr MakeColorSpaceFromStandardCode(int code);
// -2: the profile at path (an invalid path raises the system's error); else as above.
ColorSpacePtr MakeColorSpaceFromCode(int code, const CString& path);
// -2: the profile of the bytes; else as above.
ColorSpacePtr MakeColorSpaceFromEntry(int code, const QByteArray& profile);

// The image's key into its job's colour-space table, from the named property. False when the
// object is no image item, when the image has no such property, or when its value is 0 or no
// number; true with key unchanged when the property cannot be read or converted for another
// reason; else true with the key.
bool QueryImageIcmKey(const Item* image, const CString& propertyName, LONG& key);
