#include "Lumo/jobs/PageDrawing.h"

#include "Lumo/foundation/ErrorTexts.h"

CString UnableToReadPrintJobText()
{
    return QStringLiteral("Unable to read page from print job file.");
}

CString PageDrawingMissingText()
{
    CString text;
    SetErrorTextFromCode(text, static_cast<DWORD>(E_NOTIMPL),
                         QStringLiteral("Pages cannot be drawn: this build has no colour-managed page drawing."));
    return text;
}
