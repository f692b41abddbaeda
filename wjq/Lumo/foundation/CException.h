#pragma once
// The base of the exceptions that are thrown as pointers (throw new ...; caught as CException*
// and deleted by the catcher). Error handlers catch it first, before CMyException, std::exception
// and ComError.

#include "platform/WinTypes.h"

class CException
{
public:
    virtual ~CException() = default;

    // The exception's message, at most maxChars - 1 characters, in text (empty when it has none,
    // and then false). helpContext, when given, gets 0.
    virtual bool GetErrorMessage(CString& text, UINT maxChars, UINT* helpContext = nullptr) const;

    // Ends the life of an exception that was thrown with new.
    void Delete() { delete this; }

protected:
    // Copies message into text cut to maxChars - 1 characters; false when nothing fits.
    static bool CopyMessage(const CString& message, CString& text, UINT maxChars, UINT* helpContext);
};
