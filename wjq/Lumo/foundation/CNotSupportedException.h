#pragma once
// An operation that the object does not support.

#include "Lumo/foundation/CException.h"

class CNotSupportedException : public CException
{
public:
    bool GetErrorMessage(CString& text, UINT maxChars, UINT* helpContext = nullptr) const override
    {
        return CopyMessage(QStringLiteral("An unsupported operation was attempted."), text, maxChars, helpContext);
    }
};
