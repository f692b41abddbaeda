/*
 * Translates between HRESULTs and framework exceptions: a code becomes its system text, and an
 * exception becomes the code for a COM caller.
 */
#include "Lumo/foundation/COleException.h"

#include "Lumo/foundation/CMemoryException.h"
#include "Lumo/foundation/CNotSupportedException.h"
#include "Ostra/ComError.h"

bool COleException::GetErrorMessage(CString& text, UINT maxChars, UINT* helpContext) const
{
    return CopyMessage(ComError(m_sc).ErrorMessage(), text, maxChars, helpContext);
}

SCODE COleException::Process(const CException* exception)
{
    // A null exception fails all three casts and ends as E_UNEXPECTED.
    if (const auto* ole = dynamic_cast<const COleException*>(exception))
        return ole->m_sc;
    if (dynamic_cast<const CMemoryException*>(exception))
        return E_OUTOFMEMORY;
    if (dynamic_cast<const CNotSupportedException*>(exception))
        return E_NOTIMPL;
    return E_UNEXPECTED;
}
