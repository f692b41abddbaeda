#pragma once
// A SAFEARRAY: an element type, one or more dimensions (lower bound, element count), and the
// elements in the array's memory order, the first dimension varying fastest. Elements of the
// fixed-size types are plain bytes (little-endian values); BSTR and VARIANT elements are objects,
// all empty until one is stored.

#include "Ostra/Bstr.h"
#include "Ostra/VarType.h"
#include "platform/WinTypes.h"

#include <span>
#include <vector>

class Variant;

struct SafeArrayBound
{
    LONG lowerBound = 0;
    ULONG count = 0;

    friend bool operator==(const SafeArrayBound&, const SafeArrayBound&) = default;
};

class SafeArray
{
public:
    // The most elements (and, for fixed-size types, bytes) an array holds.
    static constexpr ULONGLONG MaxElements = 0x7FFFFFFF;

    // An array without type or dimensions; Create makes a usable one.
    SafeArray();
    SafeArray(const SafeArray&);
    SafeArray(SafeArray&&) noexcept;
    SafeArray& operator=(const SafeArray&);
    SafeArray& operator=(SafeArray&&) noexcept;
    ~SafeArray();

    // Makes an array of zero (or empty) elements. E_INVALIDARG for no dimensions or an element type
    // that arrays do not hold (VT_EMPTY, VT_NULL, interfaces, flags); E_OUTOFMEMORY past
    // MaxElements. out is only changed on success.
    static HRESULT Create(VARTYPE elementType, std::span<const SafeArrayBound> bounds, SafeArray& out);

    // The size of one element of the fixed-size types (VT_I2 to VT_DATE, VT_ERROR, VT_BOOL,
    // VT_I1 to VT_UI4); 0 for any other type.
    static unsigned FixedElementSize(VARTYPE elementType);

    bool IsValid() const { return !m_bounds.empty(); }
    VARTYPE ElementType() const { return m_type; }
    unsigned Dimensions() const { return static_cast<unsigned>(m_bounds.size()); }
    const std::vector<SafeArrayBound>& Bounds() const { return m_bounds; }
    // Bytes per element: FixedElementSize of the type.
    unsigned ElementSize() const { return FixedElementSize(m_type); }
    ULONGLONG ElementCount() const { return m_count; }

    // The element bytes of a fixed-size array in memory order; empty for other types.
    BYTE* Data() { return m_bytes.data(); }
    const BYTE* Data() const { return m_bytes.data(); }
    size_t DataSize() const { return m_bytes.size(); }

    // The element at one index per dimension. DISP_E_BADINDEX when the index count differs from
    // the dimensions or an index lies outside its bounds; E_INVALIDARG when the elements are not
    // bytes (BSTR, VARIANT).
    HRESULT PtrOfIndex(std::span<const LONG> indices, BYTE** element);
    HRESULT PtrOfIndex(std::span<const LONG> indices, const BYTE** element) const;

    // BSTR elements (DISP_E_BADINDEX as above; DISP_E_TYPEMISMATCH for another element type).
    HRESULT GetBstr(std::span<const LONG> indices, Bstr& value) const;
    HRESULT PutBstr(std::span<const LONG> indices, const Bstr& value);
    // VARIANT elements, likewise.
    HRESULT GetVariant(std::span<const LONG> indices, Variant& value) const;
    HRESULT PutVariant(std::span<const LONG> indices, const Variant& value);

    friend bool operator==(const SafeArray& a, const SafeArray& b);
    friend bool operator!=(const SafeArray& a, const SafeArray& b) { return !(a == b); }

private:
    // The position of an element in memory order, or -1 for a bad index.
    LONGLONG Offset(std::span<const LONG> indices) const;

    VARTYPE m_type = VT_EMPTY;
    std::vector<SafeArrayBound> m_bounds;
    ULONGLONG m_count = 0;
    std::vector<BYTE> m_bytes;
    // Empty until the first element is stored, so a large array of empty elements costs nothing.
    std::vector<Bstr> m_bstrs;
    std::vector<Variant> m_variants;
};
