#pragma once
// A bag of named values through which a component loads and saves its own settings.

#include "Lumo/foundation/IUnknown.h"
#include "Ostra/Variant.h"

class IErrorLog;

class IPropertyBag : public IUnknown
{
public:
    // {55272A00-42CB-11CE-8135-00AA004BB851}
    static inline const Guid kIid{0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

    // Reads a value into value; the type that value holds on the call is the type asked for
    // (VT_EMPTY: any).
    virtual HRESULT Read(const CString& name, Variant& value, IErrorLog* log) = 0;
    virtual HRESULT Write(const CString& name, const Variant& value) = 0;

protected:
    ~IPropertyBag() = default;
};
