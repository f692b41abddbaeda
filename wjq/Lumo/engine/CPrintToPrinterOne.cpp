/*
 * Opens one document in StartDocument and ends or aborts it in EndDocument, with the pages between
 * them printed by the base class.
 */
#include "Lumo/engine/CPrintToPrinterOne.h"

#include "Lumo/engine/BitmapPageDrawer.h"

CPrintToPrinterOne::CPrintToPrinterOne(const DestinationSettings& settings)
    : CPrintToPrinterOne(settings, BitmapPageDrawer::Printer())
{
}

CPrintToPrinterOne::CPrintToPrinterOne(const DestinationSettings& settings, BitmapPageDrawer& drawer)
    : CPrintToPrinter(settings, drawer)
{
}

bool CPrintToPrinterOne::StartDocument()
{
    return StartDoc(GetSpoolSource().get(), MakeDocumentName(), CString());
}

bool CPrintToPrinterOne::EndDocument(bool ok)
{
    // Drawn output needs a paper context; without one there is no document to end or abort.
    if (GetMode() == 0 && !GetPaperContext())
        return true;
    if (ok)
        return EndDoc();
    AbortDoc();
    return false;
}
