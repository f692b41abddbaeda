/*
 * Builds the fixed texts of the pack lists, the combined one from the others.
 */
#include "Lumo/print/PackTexts.h"

CString NoPackText()
{
    return QStringLiteral("[none]");
}

CString SameSizePackText()
{
    return QStringLiteral("same size");
}

CString NoPackSameSizeText()
{
    return NoPackText() + QLatin1Char(' ') + SameSizePackText();
}
