#pragma once
// Memory ran out in code that reports failures as CException*.

#include "Lumo/foundation/CException.h"

class CMemoryException : public CException
{
public:
    bool GetErrorMessage(CString& text, UINT maxChars, UINT* helpContext = nullptr) const override
    {
        return CopyMessage(QStringLiteral("Out of memory."), text, maxChars, helpContext);
    }
};
