/*
 * Shows exceptions as message boxes, taking the wording from the ErrorTexts functions and giving
 * all boxes one shared style.
 */
#include "Lumo/foundation/ErrorBoxes.h"

#include "Lumo/foundation/ErrorTexts.h"
#include "platform/MessageBox.h"

namespace
{
// Topmost and foreground keep the box from opening behind other windows, where a task-modal box
// would seem to hang the program.
constexpr UINT kErrorBoxStyle = MB_TOPMOST | MB_SETFOREGROUND | MB_TASKMODAL | MB_ICONERROR;
}

void ShowComError(const ComError& e)
{
    const ComErrorText text = GetComErrorText(e);
    MessageBox::Show(text.description, kErrorBoxStyle, text.source); // empty source: the application's name
}

void ShowStdException(const std::exception& e)
{
    MessageBox::Show(GetStdExceptionText(e), kErrorBoxStyle);
}

void ShowUnexpectedError()
{
    MessageBox::Show(GetUnexpectedErrorText(), kErrorBoxStyle);
}
