#pragma once
// A component that keeps its settings in a property bag.

#include "Lumo/foundation/IPropertyBag.h"

class IPersistPropertyBag : public IUnknown
{
public:
    // {37D84F60-42CB-11CE-8135-00AA004BB851}
    static inline const Guid kIid{0x37D84F60, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

    virtual HRESULT GetClassID(Guid* clsid) = 0;
    virtual HRESULT InitNew() = 0;
    virtual HRESULT Load(IPropertyBag* bag, IErrorLog* log) = 0;
    virtual HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAllProperties) = 0;

protected:
    ~IPersistPropertyBag() = default;
};
