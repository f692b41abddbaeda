#pragma once
// The base of every interface that components (printer plug-ins, the property bag) speak: asking
// for another interface by its id, and a reference count. Header-only, so that plug-ins built
// apart from the program speak it too.

#include "Ostra/Guid.h"
#include "platform/WinTypes.h"

class IUnknown
{
public:
    // {00000000-0000-0000-C000-000000000046}
    static inline const Guid kIid{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    // *object gets the interface iid with a reference added, or null and E_NOINTERFACE.
    virtual HRESULT QueryInterface(const Guid& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    // Drops a reference; the object deletes itself when the last one goes.
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
