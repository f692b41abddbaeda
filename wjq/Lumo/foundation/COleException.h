#pragma once
// A failed HRESULT raised as a CException*.

#include "Lumo/foundation/CException.h"

class COleException : public CException
{
public:
    explicit COleException(SCODE sc) : m_sc(sc) {}

    SCODE m_sc;

    // The system's text of the code.
    bool GetErrorMessage(CString& text, UINT maxChars, UINT* helpContext = nullptr) const override;

    // The HRESULT that a COM caller gets for any CException: an OLE exception's own code,
    // E_OUTOFMEMORY for a memory exception, E_NOTIMPL for a not-supported one, else E_UNEXPECTED.
    static SCODE Process(const CException* exception);
};
