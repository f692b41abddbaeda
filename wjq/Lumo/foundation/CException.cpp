/*
 * Copies exception messages under a limit that includes room for a terminator; the base class
 * passes an empty message and so returns false.
 */
#include "Lumo/foundation/CException.h"

bool CException::GetErrorMessage(CString& text, UINT maxChars, UINT* helpContext) const
{
    return CopyMessage(CString(), text, maxChars, helpContext);
}

bool CException::CopyMessage(const CString& message, CString& text, UINT maxChars, UINT* helpContext)
{
    if (helpContext)
        *helpContext = 0;
    if (maxChars == 0)
    {
        text.clear();
        return false;
    }
    // A maxChars of 512 keeps 511 characters.
    text = message.left(int(maxChars - 1));
    return !text.isEmpty();
}
