#pragma once
// A property bag over one key of the settings registry: the bag that printer plug-ins load their
// settings from and save them to. Values are kept as the registry types them:
//   read   REG_SZ as text and REG_DWORD as a 32-bit number, each converted to the type asked for;
//          other types are refused;
//   write  booleans and non-negative integers as REG_DWORD, negative signed integers as REG_SZ
//          of their decimal text, text as REG_SZ, empty and null as "delete the value".
// The bag never raises: every failure is an HRESULT to the component.

#include "Lumo/foundation/IPropertyBag.h"
#include "platform/RegKey.h"

#include <atomic>

namespace fyx
{

class PropertyBagReg final : public IPropertyBag
{
public:
    PropertyBagReg() = default;
    ~PropertyBagReg();
    PropertyBagReg(const PropertyBagReg&) = delete;
    PropertyBagReg& operator=(const PropertyBagReg&) = delete;

    HRESULT QueryInterface(const Guid& iid, void** object) override;
    ULONG AddRef() override;
    // Closes the key and deletes the bag when the count reaches 0 (only for a bag made with new).
    ULONG Release() override;

    // Opens subKey below parent; with any of KEY_SET_VALUE, KEY_CREATE_SUB_KEY or READ_CONTROL in
    // access, creates it when missing. E_UNEXPECTED when the bag has a key already; otherwise S_OK
    // or HRESULT_FROM_WIN32 of the registry's error.
    HRESULT Open(const RegKey& parent, const CString& subKey, REGSAM access);

    // Missing values and REG_NONE: E_INVALIDARG with value emptied; types above 10:
    // HRESULT_FROM_WIN32(ERROR_INVALID_DATATYPE); REG_EXPAND_SZ, REG_BINARY and the other types
    // up to 10: E_FAIL. A failed conversion to the type asked for returns its result and leaves
    // value as it was.
    HRESULT Read(const CString& name, Variant& value, IErrorLog* log) override;
    // Types the registry cannot hold (VT_R8, arrays, ...) give E_FAIL and write nothing.
    HRESULT Write(const CString& name, const Variant& value) override;

private:
    std::atomic<LONG> m_refs{1};
    RegKey m_key;
};

} // namespace fyx
