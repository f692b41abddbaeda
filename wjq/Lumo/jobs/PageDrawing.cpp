/*
 * Builds the message from a fixed literal, without translation lookup.
 */
#include "Lumo/jobs/PageDrawing.h"

CString UnableToReadPrintJobText()
{
    return QStringLiteral("Unable to read page from print job file.");
}
