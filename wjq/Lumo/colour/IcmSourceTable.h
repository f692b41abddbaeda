#pragma once
// What a source colour space needs of the input file behind a page: the name of the image
// property that carries each image's key into the job's colour-space table, and the table's
// entries. The image sources of job files answer it.

#include "Lumo/colour/ColorSpaceEntry.h"
#include "platform/WinTypes.h"

class IcmSourceTable
{
public:
    // The property name when the file has a colour-space table, else empty.
    virtual CString GetIcmPropertyName() const = 0;
    // The entry for key, or null when there is no table or no such key.
    virtual const ColorSpaceEntry* FindColorSpaceEntry(int key) const = 0;

protected:
    ~IcmSourceTable() = default;
};
