/*
 * Rethrows the exception being handled, so that one list of typed handlers can pick the message
 * box for it.
 */
#include "Lumo/foundation/ShowCaughtException.h"

#include "Lumo/foundation/CException.h"
#include "Lumo/foundation/ErrorBoxes.h"
#include "Lumo/foundation/ErrorTexts.h"
#include "Ostra/ComError.h"
#include "platform/MessageBox.h"

#include <exception>

void ShowCaughtException()
{
    const std::exception_ptr caught = std::current_exception();
    // Outside a handler there is nothing to rethrow, and rethrowing a null pointer is undefined.
    if (!caught)
        return;
    try {
        std::rethrow_exception(caught);
    } catch (CException* e) {
        const CString text = GetMfcExceptionText(e);
        // The text is taken first, because Delete may free the exception.
        e->Delete();
        if (text.isEmpty())
            ShowUnexpectedError();
        else
            MessageBox::Show(text, MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST | MB_SETFOREGROUND);
    } catch (const std::exception& e) {
        ShowStdException(e);
    } catch (const ComError& e) {
        ShowComError(e);
    } catch (...) {
        ShowUnexpectedError();
    }
}
