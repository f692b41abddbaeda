#pragma once
// Rich error information that travels beside a failed HRESULT: which interface failed, which
// component raised it and what went wrong in words. Each thread holds at most one, as COM keeps
// it; a component sets it just before it returns the failure, and the caller takes it.

#include "Ostra/Guid.h"
#include "platform/WinTypes.h"
#include <memory>

class ErrorInfo
{
public:
    Guid GetGUID() const { return m_guid; }
    CString GetSource() const { return m_source; }
    CString GetDescription() const { return m_description; }
    CString GetHelpFile() const { return m_helpFile; }
    DWORD GetHelpContext() const { return m_helpContext; }

    void SetGUID(const Guid& guid) { m_guid = guid; }
    // The component's ProgID or class id text, looked up in ComponentNames for its name.
    void SetSource(const CString& source) { m_source = source; }
    void SetDescription(const CString& description) { m_description = description; }
    void SetHelpFile(const CString& helpFile) { m_helpFile = helpFile; }
    void SetHelpContext(DWORD helpContext) { m_helpContext = helpContext; }

private:
    Guid m_guid;
    CString m_source;
    CString m_description;
    CString m_helpFile;
    DWORD m_helpContext = 0;
};

using ErrorInfoPtr = std::shared_ptr<ErrorInfo>;

// A new, empty error info in info. E_OUTOFMEMORY (info null) when it cannot be made.
HRESULT CreateErrorInfo(ErrorInfoPtr& info);

// Makes info the calling thread's error info; a null info clears it. The reserved argument must
// be 0 (E_INVALIDARG otherwise, nothing changed).
HRESULT SetErrorInfo(ULONG reserved, ErrorInfoPtr info);

// Takes the calling thread's error info into info and leaves the thread without one. S_FALSE
// with a null info when the thread has none; E_INVALIDARG when reserved is not 0.
HRESULT GetErrorInfo(ULONG reserved, ErrorInfoPtr& info);
