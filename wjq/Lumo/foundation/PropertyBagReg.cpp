/*
 * Serves a property bag from one registry key, which Open must attach before Read or Write can
 * succeed. Read picks a variant by the stored registry type and then converts it to the type the
 * caller asked for; Write goes the other way, reducing a variant to a number, a text or the
 * deletion of the value. Registry errors come back as HRESULTs, and running out of memory is
 * caught inside both.
 */
#include "Lumo/foundation/PropertyBagReg.h"

#include <QtEndian>

#include <new>

namespace fyx
{

namespace {

// The access rights that a bag's key is opened with at most.
constexpr REGSAM kAccessMask = 0x2001F;
constexpr DWORD kLastKnownType = 10;

// The text of REG_SZ data: its UTF-16 units less one terminating NUL when there is one. A value
// of 0 or 1 bytes is empty; an odd last byte is not part of any unit.
CString RegistryText(const QByteArray& data)
{
    // Halving drops an odd last byte. Only one terminator is removed, so the six bytes of "A"
    // followed by two NULs give a text of two units.
    int units = data.size() / 2;
    const char* in = data.constData();
    if (units > 0 && qFromLittleEndian<quint16>(in + 2 * (units - 1)) == 0)
        --units;
    CString text(units, Qt::Uninitialized);
    for (int i = 0; i < units; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(in + 2 * i));
    return text;
}

// Decides how the 32 stored bits are read: FFFFFFFF is -1 for a signed request and 4294967295
// otherwise, including when no type was asked for.
bool AsksSigned(VARTYPE asked)
{
    return asked == VT_I1 || asked == VT_I2 || asked == VT_I4 || asked == VT_I8 || asked == VT_INT;
}

} // namespace

PropertyBagReg::~PropertyBagReg() = default;

HRESULT PropertyBagReg::QueryInterface(const Guid& iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IPropertyBag::kIid || iid == IUnknown::kIid)
    {
        *object = static_cast<IPropertyBag*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG PropertyBagReg::AddRef()
{
    return static_cast<ULONG>(++m_refs);
}

ULONG PropertyBagReg::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    const LONG refs = --m_refs;
    if (refs == 0)
    {
        m_key.Close();
        delete this;
    }
    return static_cast<ULONG>(refs);
}

HRESULT PropertyBagReg::Open(const RegKey& parent, const CString& subKey, REGSAM access)
{
    // A bag is attached once; a second Open would otherwise swap the key under its users.
    if (m_key.IsOpen())
        return E_UNEXPECTED;
    // Our keys check no access rights; the mask is kept for what a caller may ask.
    access &= kAccessMask;
    const bool create = (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | READ_CONTROL)) != 0;
    // Opening into a local leaves m_key closed on failure, so Open can be tried again.
    RegKey key;
    const LONG result = create ? key.Create(parent, subKey) : key.Open(parent, subKey);
    if (result != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(result);
    m_key = key;
    return S_OK;
}

HRESULT PropertyBagReg::Read(const CString& name, Variant& value, IErrorLog*)
{
    if (!m_key.IsOpen())
    {
        value.Clear();
        return E_INVALIDARG;
    }
    try
    {
        DWORD type = REG_NONE;
        QByteArray data;
        const LONG result = m_key.QueryValue(name, &type, &data);
        // A missing value gives the same code as a bag that is not open; other registry errors
        // keep their own.
        if (result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND)
        {
            value.Clear();
            return E_INVALIDARG;
        }
        if (result != ERROR_SUCCESS)
        {
            value.Clear();
            return HRESULT_FROM_WIN32(result);
        }
        if (type > kLastKnownType)
        {
            value.Clear();
            return HRESULT_FROM_WIN32(ERROR_INVALID_DATATYPE);
        }

        // The requested type has to be taken before value is overwritten with the result.
        const VARTYPE asked = value.Type();
        Variant read;
        switch (type)
        {
        case REG_NONE:
            value.Clear();
            return E_INVALIDARG;
        case REG_SZ:
            read = Variant(RegistryText(data));
            break;
        case REG_DWORD:
            if (data.size() != 4)
            {
                value.Clear();
                return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
            }
            {
                const DWORD number = qFromLittleEndian<quint32>(data.constData());
                read = AsksSigned(asked) ? Variant(static_cast<LONG>(number)) : Variant(number);
            }
            break;
        // Known types without a case, such as REG_BINARY, end here with value left as it was
        // passed in.
        default:
            return E_FAIL;
        }
        if (asked == VT_EMPTY)
        {
            value = std::move(read);
            return S_OK;
        }
        // Converting into a separate variant means a failed conversion does not replace what the
        // caller passed in.
        Variant converted;
        const HRESULT hr = read.ChangeType(asked, converted);
        if (SUCCEEDED(hr))
            value = std::move(converted);
        return hr;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

HRESULT PropertyBagReg::Write(const CString& name, const Variant& value)
{
    const VARTYPE type = value.Type();
    if (!m_key.IsOpen() || type >= 42)
        return E_FAIL;
    try
    {
        LONG result = ERROR_SUCCESS;
        switch (type)
        {
        case VT_EMPTY:
        case VT_NULL:
        case 24: // VT_VOID
            // Writing an empty variant removes the value, and one that is already absent counts as
            // success.
            result = m_key.DeleteValue(name);
            if (result == ERROR_FILE_NOT_FOUND)
                result = ERROR_SUCCESS;
            break;
        case VT_BOOL:
            // The boolean type is not stored; without a requested type this reads back as the
            // number 1 or 0.
            result = m_key.SetDWORD(name, value.Bool() ? 1 : 0);
            break;
        case VT_I1:
        case VT_I2:
        case VT_I4:
        case VT_INT: {
            const LONGLONG number = value.Integer().value_or(0);
            // A negative number is stored as decimal text, so -5 becomes "-5" and comes back as a
            // number only when the reader asks for a numeric type; 5 is stored as a DWORD.
            result = number >= 0 ? m_key.SetDWORD(name, static_cast<DWORD>(number))
                                 : m_key.SetString(name, QString::number(number));
            break;
        }
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_UINT:
            result = m_key.SetDWORD(name, static_cast<DWORD>(value.Integer().value_or(0)));
            break;
        case VT_BSTR:
            // An empty or null text is stored as its terminator alone.
            result = m_key.SetString(name, value.BstrValue().ToString());
            break;
        default:
            return E_FAIL;
        }
        // ERROR_SUCCESS maps to S_OK, so one return serves both outcomes.
        return HRESULT_FROM_WIN32(result);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

} // namespace fyx
