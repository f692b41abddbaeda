/*
 * Supplies the print engine's fixed English texts, each returned as a new string. Only the text
 * about a different printer takes an argument, whose value replaces %1 and so appears between the
 * square brackets.
 */
#include "Lumo/engine/PrintTexts.h"

CString ApplicationTitleText()
{
    return QStringLiteral("Quillmark");
}

CString RippedForDifferentPrinterText(const CString& printer)
{
    return QStringLiteral("Cannot print - file has been ripped for a different printer [%1].").arg(printer);
}

CString PrinterCannotTakeRippedText()
{
    return QStringLiteral("Cannot print - printer does not support RIPed files.");
}

CString CannotCreatePlugInText()
{
    return QStringLiteral("Cannot create printer plug-in.");
}

CString CannotCreateBitmapDcText()
{
    return QStringLiteral("Cannot create bitmap device context.");
}

CString CannotWriteBitmapFileText()
{
    return QStringLiteral("Cannot write bitmap file.");
}
