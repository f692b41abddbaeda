/*
 * Keeps a multi-dimensional array whose element type is chosen at run time in one of three flat
 * vectors: raw bytes for the fixed-size types, Bstr objects or Variant objects. Create sets the
 * type, bounds and element count; after that, indexed access turns its indices into one position
 * through Offset and reaches into the vector the type selects. The byte vector is allocated in
 * full at creation, an object vector only on the first store, so the getters and the comparison
 * must read an empty object vector as an array of empty elements.
 */
#include "Ostra/SafeArray.h"

#include "Ostra/Variant.h"

// Defaulted here and not in the header, which only forward-declares Variant: copying or destroying
// the vector of variants needs the complete type.
SafeArray::SafeArray() = default;
SafeArray::SafeArray(const SafeArray&) = default;
SafeArray::SafeArray(SafeArray&&) noexcept = default;
SafeArray& SafeArray::operator=(const SafeArray&) = default;
SafeArray& SafeArray::operator=(SafeArray&&) noexcept = default;
SafeArray::~SafeArray() = default;

unsigned SafeArray::FixedElementSize(VARTYPE elementType)
{
    switch (elementType) {
    case VT_I1: case VT_UI1:
        return 1;
    case VT_I2: case VT_UI2: case VT_BOOL:
        return 2;
    case VT_I4: case VT_UI4: case VT_R4: case VT_ERROR:
        return 4;
    case VT_R8: case VT_CY: case VT_DATE:
        return 8;
    // VT_I8, VT_UI8, VT_INT, VT_UINT and VT_DECIMAL end here too, so Create refuses them.
    default:
        return 0;
    }
}

HRESULT SafeArray::Create(VARTYPE elementType, std::span<const SafeArrayBound> bounds, SafeArray& out)
{
    const unsigned size = FixedElementSize(elementType);
    // Size 0 stands both for types that arrays do not hold and for the two object types, so the
    // latter are let through by name.
    if (bounds.empty() || (size == 0 && elementType != VT_BSTR && elementType != VT_VARIANT))
        return E_INVALIDARG;
    // The element count, stopped at the limit before it can overflow.
    ULONGLONG count = 1;
    for (const SafeArrayBound& b : bounds) {
        // Dividing the limit keeps the product from being formed when it is too large: for 65536 x
        // 65536 the second step compares 65536 with 32767 and stops. The zero test guards the
        // division; a dimension of count 0 makes the whole count 0.
        if (b.count != 0 && count > MaxElements / b.count)
            return E_OUTOFMEMORY;
        count *= b.count;
    }
    // The same limit applied to bytes: 8-byte elements stop at 268435455.
    if (size && count > MaxElements / size)
        return E_OUTOFMEMORY;
    // Built in a local and moved at the end, so an allocation that throws leaves out untouched as
    // well.
    SafeArray a;
    a.m_type = elementType;
    a.m_bounds.assign(bounds.begin(), bounds.end());
    a.m_count = count;
    if (size)
        a.m_bytes.assign(static_cast<size_t>(count * size), 0);
    out = std::move(a);
    return S_OK;
}

LONGLONG SafeArray::Offset(std::span<const LONG> indices) const
{
    if (indices.size() != m_bounds.size() || m_bounds.empty())
        return -1;
    LONGLONG offset = 0;
    LONGLONG stride = 1;
    // The stride of a dimension is the product of the counts before it. With bounds (lower 1,
    // count 3) and (lower 0, count 4), indices 2 and 3 give 1 * 1 + 3 * 3 = 10.
    for (size_t k = 0; k < m_bounds.size(); ++k) {
        // Widened before subtracting, since a large index minus a negative lower bound can exceed
        // 32 bits.
        const LONGLONG relative = static_cast<LONGLONG>(indices[k]) - m_bounds[k].lowerBound;
        if (relative < 0 || relative >= static_cast<LONGLONG>(m_bounds[k].count))
            return -1;
        offset += relative * stride;
        stride *= m_bounds[k].count;
    }
    return offset;
}

HRESULT SafeArray::PtrOfIndex(std::span<const LONG> indices, BYTE** element)
{
    const BYTE* p = nullptr;
    const HRESULT hr = static_cast<const SafeArray*>(this)->PtrOfIndex(indices, &p);
    *element = const_cast<BYTE*>(p);
    return hr;
}

HRESULT SafeArray::PtrOfIndex(std::span<const LONG> indices, const BYTE** element) const
{
    *element = nullptr;
    // The index is tested before the type, so a bad index into a BSTR array reports
    // DISP_E_BADINDEX. The pointer handed out lasts until the array is assigned over or destroyed,
    // because the byte vector keeps its size after Create.
    const LONGLONG offset = Offset(indices);
    if (offset < 0)
        return DISP_E_BADINDEX;
    const unsigned size = ElementSize();
    if (size == 0)
        return E_INVALIDARG;
    *element = m_bytes.data() + offset * size;
    return S_OK;
}

HRESULT SafeArray::GetBstr(std::span<const LONG> indices, Bstr& value) const
{
    const LONGLONG offset = Offset(indices);
    if (offset < 0)
        return DISP_E_BADINDEX;
    if (m_type != VT_BSTR)
        return DISP_E_TYPEMISMATCH;
    // Reading does not allocate: before the first store the value is simply an empty Bstr.
    value = m_bstrs.empty() ? Bstr() : m_bstrs[static_cast<size_t>(offset)];
    return S_OK;
}

HRESULT SafeArray::PutBstr(std::span<const LONG> indices, const Bstr& value)
{
    const LONGLONG offset = Offset(indices);
    if (offset < 0)
        return DISP_E_BADINDEX;
    if (m_type != VT_BSTR)
        return DISP_E_TYPEMISMATCH;
    // The vector goes from empty to the full count in one step, so a position accepted by Offset
    // is within it from then on.
    if (m_bstrs.empty())
        m_bstrs.resize(static_cast<size_t>(m_count));
    m_bstrs[static_cast<size_t>(offset)] = value;
    return S_OK;
}

HRESULT SafeArray::GetVariant(std::span<const LONG> indices, Variant& value) const
{
    const LONGLONG offset = Offset(indices);
    if (offset < 0)
        return DISP_E_BADINDEX;
    if (m_type != VT_VARIANT)
        return DISP_E_TYPEMISMATCH;
    value = m_variants.empty() ? Variant() : m_variants[static_cast<size_t>(offset)];
    return S_OK;
}

HRESULT SafeArray::PutVariant(std::span<const LONG> indices, const Variant& value)
{
    const LONGLONG offset = Offset(indices);
    if (offset < 0)
        return DISP_E_BADINDEX;
    if (m_type != VT_VARIANT)
        return DISP_E_TYPEMISMATCH;
    if (m_variants.empty())
        m_variants.resize(static_cast<size_t>(m_count));
    // Assigning a Variant duplicates any array it carries, so the element does not share that
    // array with value.
    m_variants[static_cast<size_t>(offset)] = value;
    return S_OK;
}

bool operator==(const SafeArray& a, const SafeArray& b)
{
    // Equal bounds mean equal counts, which the loops below rely on to index both sides.
    // Fixed-size elements are compared as bytes, so 0.0 and -0.0 differ here although two variants
    // holding them are equal.
    if (a.m_type != b.m_type || a.m_bounds != b.m_bounds || a.m_bytes != b.m_bytes)
        return false;
    // Elements not yet stored are empty, so a lazily filled array equals one filled with empties.
    if (a.m_type == VT_BSTR && a.m_bstrs != b.m_bstrs) {
        // Reached when the vectors differ, which is also the case when only one side has been
        // stored to. Each vector is either empty or m_count long.
        for (size_t i = 0; i < a.m_count; ++i) {
            const Bstr none;
            if ((a.m_bstrs.empty() ? none : a.m_bstrs[i]) != (b.m_bstrs.empty() ? none : b.m_bstrs[i]))
                return false;
        }
    }
    if (a.m_type == VT_VARIANT && a.m_variants != b.m_variants) {
        for (size_t i = 0; i < a.m_count; ++i) {
            const Variant none;
            if ((a.m_variants.empty() ? none : a.m_variants[i]) != (b.m_variants.empty() ? none : b.m_variants[i]))
                return false;
        }
    }
    return true;
}
