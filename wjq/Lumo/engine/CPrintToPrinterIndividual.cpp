/*
 * Wraps each page or item group in a document of its own: StartPageDocument names and opens it,
 * the base class prints into it, and EndPageDocument ends or aborts it. RenderPlain does this for
 * whole pages, PrintItem for the groups that the base class's PrintGroups hands over.
 */
#include "Lumo/engine/CPrintToPrinterIndividual.h"

#include "Lumo/engine/BitmapPageDrawer.h"
#include "Lumo/engine/CPgContext.h"
#include "Lumo/jobs/CImageFile.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/CPage.h"
#include "platform/FileOps.h"

CPrintToPrinterIndividual::CPrintToPrinterIndividual(const DestinationSettings& settings, bool toFile)
    : CPrintToPrinterIndividual(settings, toFile, BitmapPageDrawer::Printer())
{
}

CPrintToPrinterIndividual::CPrintToPrinterIndividual(const DestinationSettings& settings, bool toFile,
                                                     BitmapPageDrawer& drawer)
    : CPrintToPrinter(settings, drawer), m_toFile(toFile)
{
}

bool CPrintToPrinterIndividual::StartPageDocument(CPage& page, int part)
{
    const CString name = MakePageDocumentName(page, part);
    // Cleared first so that the name of an earlier file does not stay when printing to the
    // spooler.
    m_outputFile.clear();
    if (m_toFile)
        m_outputFile = MakeOutputFileName(page, page.GetCopies(), part,
                                          [](const CString& candidate) { return FileOps::Exists(candidate); });
    const std::shared_ptr<CImageFile> file = page.GetImageFile();
    // Without an image file the source is null, and StartDoc then writes no spool data in mode 1.
    const std::shared_ptr<CImageSource> source = file ? file->GetSource() : nullptr;
    return StartDoc(source.get(), name, m_outputFile);
}

bool CPrintToPrinterIndividual::EndPageDocument(bool ok, int)
{
    if (!ok) {
        AbortDoc();
        return false;
    }
    if (!EndDoc())
        return false;
    // The page description is written in the sheet's own orientation: nothing to turn back.
    return true;
}

bool CPrintToPrinterIndividual::EndPage(bool ok)
{
    if (m_toFile)
        AdvanceFileNumber(ok);
    return true;
}

bool CPrintToPrinterIndividual::RenderPlain(CPage& page)
{
    if (!StartPageDocument(page, -1)) {
        // A failed start is aborted too, because a raw job may already be open when its first
        // write fails.
        EndPageDocument(false, -1);
        return false;
    }
    return EndPageDocument(PrintPlain(page), -1);
}

bool CPrintToPrinterIndividual::PrintItem(CPage& page, int item, const CutLine& line, const CutList& cuts, int repeat)
{
    if (StartPageDocument(page, item) && CPrintToPrinter::PrintItem(page, item, line, cuts, repeat))
        return EndPageDocument(true, item);
    // Reached by a failed start and a failed print alike.
    EndPageDocument(false, -1);
    return false;
}
