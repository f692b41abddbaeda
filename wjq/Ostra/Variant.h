#pragma once
// A VARIANT: a value tagged with its VARTYPE. Two variants are equal when type and value are
// equal (1 as VT_I4 is not 1 as VT_I2, nor the text "1"); conversions are asked for explicitly.

#include "Ostra/Bstr.h"
#include "Ostra/Currency.h"
#include "Ostra/SafeArray.h"
#include "Ostra/VarType.h"
#include "platform/WinTypes.h"

#include <memory>
#include <optional>

class Variant
{
public:
    // VT_EMPTY.
    Variant() = default;
    explicit Variant(std::int16_t value) : m_type(VT_I2), m_int(value) {}
    explicit Variant(LONG value) : m_type(VT_I4), m_int(value) {}
    explicit Variant(float value) : m_type(VT_R4), m_real(value) {}
    explicit Variant(double value) : m_type(VT_R8), m_real(value) {}
    explicit Variant(Currency value) : m_type(VT_CY), m_int(value.Value()) {}
    explicit Variant(const Bstr& value) : m_type(VT_BSTR), m_bstr(value) {}
    explicit Variant(const CString& text) : m_type(VT_BSTR), m_bstr(Bstr::FromString(text)) {}
    explicit Variant(bool value) : m_type(VT_BOOL), m_int(value ? VARIANT_TRUE : VARIANT_FALSE) {}
    explicit Variant(signed char value) : m_type(VT_I1), m_int(value) {}
    explicit Variant(BYTE value) : m_type(VT_UI1), m_int(value) {}
    explicit Variant(WORD value) : m_type(VT_UI2), m_int(value) {}
    explicit Variant(DWORD value) : m_type(VT_UI4), m_int(value) {}
    // VT_ARRAY combined with the array's element type.
    explicit Variant(const SafeArray& array);

    static Variant Null();
    // An integer of one of the integer types (VT_I1, VT_I2, VT_I4, VT_I8, VT_INT, VT_UI1, VT_UI2,
    // VT_UI4, VT_UI8, VT_UINT), cut to the type's width; VT_EMPTY for another type.
    static Variant FromInteger(VARTYPE type, LONGLONG value);
    static Variant FromDate(DATE value);
    static Variant FromError(SCODE value);

    Variant(const Variant& other);
    Variant(Variant&&) noexcept = default;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&&) noexcept = default;
    ~Variant() = default;

    VARTYPE Type() const { return m_type; }
    bool IsEmpty() const { return m_type == VT_EMPTY; }
    bool IsArray() const { return (m_type & VT_ARRAY) != 0; }
    // Back to VT_EMPTY.
    void Clear();

    // The value of the variant's own type; 0 (or empty) when the type differs.
    std::int16_t Int16() const { return m_type == VT_I2 ? static_cast<std::int16_t>(m_int) : 0; }
    LONG Int32() const { return m_type == VT_I4 ? static_cast<LONG>(m_int) : 0; }
    float Float() const { return m_type == VT_R4 ? static_cast<float>(m_real) : 0.0f; }
    double Double() const { return m_type == VT_R8 ? m_real : 0.0; }
    Currency CurrencyValue() const { return m_type == VT_CY ? Currency(m_int) : Currency(); }
    DATE Date() const { return m_type == VT_DATE ? m_real : 0.0; }
    const Bstr& BstrValue() const;
    SCODE Error() const { return m_type == VT_ERROR ? static_cast<SCODE>(m_int) : 0; }
    // VT_BOOL holds VARIANT_TRUE or VARIANT_FALSE; any non-zero value counts as true.
    bool Bool() const { return m_type == VT_BOOL && m_int != 0; }
    signed char Char() const { return m_type == VT_I1 ? static_cast<signed char>(m_int) : 0; }
    BYTE Byte() const { return m_type == VT_UI1 ? static_cast<BYTE>(m_int) : 0; }
    WORD UInt16() const { return m_type == VT_UI2 ? static_cast<WORD>(m_int) : 0; }
    DWORD UInt32() const { return m_type == VT_UI4 ? static_cast<DWORD>(m_int) : 0; }
    // The value of any integer type (see FromInteger); nothing for other types.
    std::optional<LONGLONG> Integer() const;
    // The array of a VT_ARRAY variant; an invalid empty array otherwise.
    const SafeArray& Array() const;
    SafeArray& Array();

    // The value converted to type: numbers between each other (floating values round halves to
    // even), numbers and booleans to and from text (C locale; "True"/"False" and numbers read as
    // booleans), VT_EMPTY to 0, "" or false. DISP_E_OVERFLOW when the value does not fit,
    // DISP_E_TYPEMISMATCH when it cannot be converted (VT_NULL, VT_ERROR, arrays to another type).
    // out is only changed on success.
    HRESULT ChangeType(VARTYPE type, Variant& out) const;

    // Shorthands for ChangeType; nothing on failure.
    std::optional<LONG> ToInt32() const;
    std::optional<double> ToDouble() const;
    std::optional<bool> ToBool() const;
    std::optional<CString> ToString() const;

    friend bool operator==(const Variant& a, const Variant& b);
    friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }

private:
    VARTYPE m_type = VT_EMPTY;
    // Integer types, VT_BOOL, VT_ERROR and VT_CY.
    LONGLONG m_int = 0;
    // VT_R4, VT_R8 and VT_DATE.
    double m_real = 0.0;
    Bstr m_bstr;
    std::unique_ptr<SafeArray> m_array;
};
