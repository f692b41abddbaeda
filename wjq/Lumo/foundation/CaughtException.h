#pragma once
// The exception being handled, classified, for code that must not let exceptions escape (a COM
// callback called by the imaging components). Made inside a catch-all block:
//
//     catch (...) { CaughtException caught(true); return caught.SetComErrorInfo(); }

#include "Ostra/ComError.h"
#include "platform/WinTypes.h"
#include <exception>
#include <optional>

class CException;

class CaughtException
{
public:
    enum class Kind
    {
        Mfc,     // CException*
        My,      // CMyException&
        Std,     // std::exception& (the archive's exceptions among them)
        Com,     // ComError&
        Unknown, // anything else, or no exception being handled
    };

    // Classifies the exception being handled. deleteMfcException asks for a caught CException*
    // to be deleted when the record goes.
    explicit CaughtException(bool deleteMfcException);
    ~CaughtException();
    CaughtException(const CaughtException&) = delete;
    CaughtException& operator=(const CaughtException&) = delete;

    Kind GetKind() const { return m_kind; }

    // The exception's text in text; returns the HRESULT that goes with the kind (the exception's
    // own for CMyException and ComError, the framework's mapping for CException*, E_FAIL else).
    HRESULT GetErrorText(CString& text) const;

    // The text of the exception being handled, for a last-error text: inside a catch-all block,
    //     catch (...) { SetLastErrorText(CaughtException::HandledText()); }
    static CString HandledText();

    // Leaves the thread's error info as a COM caller should see it and returns the HRESULT to
    // give back: the text as a new error info for CException*, CMyException and std::exception
    // (none, and E_OUTOFMEMORY, for std::bad_alloc), the error's own info for a ComError, none
    // and E_FAIL for anything else.
    HRESULT SetComErrorInfo() const;

private:
    std::exception_ptr m_exception; // keeps the caught object alive
    Kind m_kind = Kind::Unknown;
    CException* m_mfc = nullptr;
    bool m_deleteMfc = false;
    bool m_badAlloc = false;
    HRESULT m_hr = E_FAIL;
    CString m_text;
    std::optional<ComError> m_com;
};
