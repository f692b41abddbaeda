#pragma once
// The exception that a failed call of a component raises: its HRESULT, the interface that failed
// and, when the component left one, its error info. Deliberately not a std::exception: callers
// catch it after std::exception and must not see it there.

#include "Ostra/ErrorInfo.h"
#include "Ostra/Guid.h"
#include "platform/WinTypes.h"

class ComError
{
public:
    explicit ComError(HRESULT hr, ErrorInfoPtr info = nullptr, const Guid& iid = Guid());

    HRESULT Error() const { return m_hr; }
    // The low word for interface codes (FACILITY_ITF, 0x200 and up), else 0.
    WORD WCode() const;
    // The failing interface: the error info's GUID when there is error info, else the one given.
    Guid GUID() const;
    // The error info, null when the component left none.
    ErrorInfoPtr Info() const { return m_info; }
    // The error info's source and description; empty without error info.
    CString Source() const;
    CString Description() const;
    // The system's text of the HRESULT without its line ends, or "Unknown error 0x%0lX" of the
    // HRESULT when the system has none.
    CString ErrorMessage() const;

    // Throws a ComError of hr with no error info (a failure found by the caller itself).
    [[noreturn]] static void Raise(HRESULT hr);
    // Throws a ComError of hr with the calling thread's error info, which it takes (a failure
    // returned by a component, which may have left error info behind).
    [[noreturn]] static void RaiseWithErrorInfo(HRESULT hr, const Guid& iid = Guid());
    // Raises when hr failed (with the thread's error info); returns hr otherwise.
    static HRESULT Check(HRESULT hr, const Guid& iid = Guid());

private:
    HRESULT m_hr;
    ErrorInfoPtr m_info;
    Guid m_iid;
};
