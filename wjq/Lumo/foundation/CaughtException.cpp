/*
 * Sorts the exception in flight into a kind, a text and an HRESULT, once, in the constructor.
 * GetErrorText and SetComErrorInfo then work from these stored values, so they can be called after
 * the classification without throwing again. The destructor settles who deletes an exception
 * thrown as a pointer.
 */
#include "Lumo/foundation/CaughtException.h"

#include "Lumo/foundation/CException.h"
#include "Ostra/CMyException.h"
#include "Lumo/foundation/COleException.h"
#include "Lumo/foundation/ErrorTexts.h"
#include "Ostra/ErrorInfo.h"

#include <new>

namespace
{
// The framework's buffer: 511 characters and the terminator.
constexpr UINT kMessageChars = 512;
} // namespace

CaughtException::CaughtException(bool deleteMfcException) : m_exception(std::current_exception())
{
    if (!m_exception)
    {
        m_text = GetUnexpectedErrorText();
        return;
    }
    // Throwing it again lets the handlers find its type. Their order matters: a CMyException is
    // also a std::exception, so its handler has to stand before the general one.
    try
    {
        std::rethrow_exception(m_exception);
    }
    catch (CException* e)
    {
        m_kind = Kind::Mfc;
        m_mfc = e;
        m_deleteMfc = deleteMfcException;
        if (e)
            e->GetErrorMessage(m_text, kMessageChars);
        // A null pointer can be thrown as well; it leaves the text empty and maps to E_UNEXPECTED.
        m_hr = COleException::Process(e);
    }
    catch (const CMyException& e)
    {
        m_kind = Kind::My;
        m_text = GetMyExceptionText(e);
        m_hr = e.GetHResult();
    }
    catch (const std::exception& e)
    {
        m_kind = Kind::Std;
        m_badAlloc = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        m_text = GetStdExceptionText(e);
        m_hr = E_FAIL;
    }
    catch (const ComError& e)
    {
        m_kind = Kind::Com;
        m_com = e;
        m_text = GetComErrorText(e).description;
        m_hr = e.Error();
    }
    catch (...)
    {
        m_kind = Kind::Unknown;
        m_text = GetUnexpectedErrorText();
        m_hr = E_FAIL;
    }
}

CaughtException::~CaughtException()
{
    // The exception_ptr keeps only the thrown pointer alive, not the object behind it, so that
    // object needs its own delete.
    if (m_kind == Kind::Mfc && m_deleteMfc && m_mfc)
        m_mfc->Delete();
}

HRESULT CaughtException::GetErrorText(CString& text) const
{
    text = m_text;
    return m_hr;
}

HRESULT CaughtException::SetComErrorInfo() const
{
    switch (m_kind)
    {
    case Kind::Mfc:
    case Kind::My:
        return SetErrorInfoText(m_hr, m_text);
    case Kind::Std:
        // The old error info is cleared first, so that the out-of-memory return leaves no text of
        // an earlier failure behind.
        SetErrorInfo(0, nullptr);
        if (m_badAlloc)
            return E_OUTOFMEMORY;
        return SetErrorInfoText(E_FAIL, m_text);
    case Kind::Com:
        SetErrorInfo(0, m_com->Info());
        return m_com->Error();
    case Kind::Unknown:
        break;
    }
    SetErrorInfo(0, nullptr);
    return E_FAIL;
}

CString CaughtException::HandledText()
{
    CaughtException caught(true);
    CString text;
    caught.GetErrorText(text);
    return text;
}
