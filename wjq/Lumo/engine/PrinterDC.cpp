/*
 * Prints by drawing sheets into a temporary PDF, which then goes as one job to the spooler or into
 * an output file. Create comes first, since the sheet geometry needs the printer's capabilities;
 * then StartDoc, a StartPage and EndPage for each sheet, and EndDoc. StartPage opens the PDF when
 * it is first needed, and one document may become several jobs when the options change between
 * sheets. Failures leave their text in m_error.
 */
#include "Lumo/engine/PrinterDC.h"

#include "Lumo/engine/OutputFile.h"
#include "platform/PrintJob.h"

#include <QDir>
#include <QFile>

#include <cmath>

PrinterDC::PrinterDC() = default;

PrinterDC::~PrinterDC()
{
    // A document that was never ended is dropped, not sent.
    if (m_inDoc)
        AbortDoc();
}

bool PrinterDC::Fail(const CString& text)
{
    m_error = text;
    return false;
}

bool PrinterDC::Create(const CString& printer, const DevMode& devMode)
{
    if (!PrintSystem::Global().Capabilities(printer, m_caps))
        return Fail(QStringLiteral("The printer \"%1\" is not known to the spooler.").arg(printer));
    m_printer = printer;
    m_devMode = devMode;
    m_geometry = SheetGeometry(m_caps, m_devMode);
    return true;
}

bool PrinterDC::Reset(const DevMode& devMode)
{
    // Only the stored mode and geometry change here. StartPage applies them to the next sheet, and
    // may send the sheets so far as a job of their own.
    m_devMode = devMode;
    m_geometry = SheetGeometry(m_caps, m_devMode);
    return true;
}

// Works in tenths of a millimetre until px converts to pixels. The paper is the mode's paper id if
// the printer knows it, else a custom size with both sides set and positive, else the printer's
// default paper, else A4. Custom sizes and the A4 fallback have no margins.
PageGeometry PrinterDC::SheetGeometry(const PrinterCapabilities& caps, const DevMode& dm)
{
    int width = 0, length = 0, left = 0, top = 0, right = 0, bottom = 0;
    const PrinterPaper* paper = (dm.fields & DM_PAPERSIZE) ? caps.PaperById(dm.paperSize) : nullptr;
    if (!paper && (dm.fields & (DM_PAPERWIDTH | DM_PAPERLENGTH)) == (DM_PAPERWIDTH | DM_PAPERLENGTH) &&
        dm.paperWidth > 0 && dm.paperLength > 0) {
        width = dm.paperWidth;
        length = dm.paperLength;
    } else {
        if (!paper && caps.defaultPaper >= 0 && caps.defaultPaper < caps.papers.size())
            paper = &caps.papers.at(caps.defaultPaper);
        if (paper) {
            width = paper->width;
            length = paper->length;
            left = paper->left;
            top = paper->top;
            right = paper->right;
            bottom = paper->bottom;
        } else {
            width = 2100; // a sheet of A4 for a printer that names no paper at all
            length = 2970;
        }
    }
    if ((dm.fields & DM_ORIENTATION) && dm.orientation == DMORIENT_LANDSCAPE) {
        // Turned a quarter counter-clockwise: the left margin comes to the bottom.
        std::swap(width, length);
        // Copied first, because each assignment overwrites a margin that another one needs. Left
        // 10, top 20, right 30, bottom 40 become left 20, top 30, right 40, bottom 10.
        const int l = left, t = top, r = right, b = bottom;
        left = t;
        top = r;
        right = b;
        bottom = l;
    }
    const int dpi = std::max(caps.dpi, 1);
    // At 300 dpi, 2100 tenths of a millimetre give 2100 * 300 / 254 = 2480.3, rounded to 2480
    // pixels.
    const auto px = [dpi](int tenths) { return static_cast<int>(std::lround(tenths * dpi / 254.0)); };
    PageGeometry g;
    g.physicalWidth = std::max(px(width), 1);
    g.physicalHeight = std::max(px(length), 1);
    // The limits keep the offset on the sheet and the printable area at least one pixel wide and
    // high, even when the margins exceed the paper.
    g.offsetX = std::clamp(px(left), 0, g.physicalWidth - 1);
    g.offsetY = std::clamp(px(top), 0, g.physicalHeight - 1);
    g.printableWidth = std::max(g.physicalWidth - g.offsetX - px(right), 1);
    g.printableHeight = std::max(g.physicalHeight - g.offsetY - px(bottom), 1);
    return g;
}

int PrinterDC::DeviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return std::max(m_caps.dpi, 1);
    case PHYSICALWIDTH:
        return m_geometry.physicalWidth;
    case PHYSICALHEIGHT:
        return m_geometry.physicalHeight;
    case PHYSICALOFFSETX:
        return m_geometry.offsetX;
    case PHYSICALOFFSETY:
        return m_geometry.offsetY;
    case HORZRES:
        return m_geometry.printableWidth;
    case VERTRES:
        return m_geometry.printableHeight;
    default:
        return 0;
    }
}

QList<QPair<QString, QString>> PrinterDC::SheetJobOptions() const
{
    QList<QPair<QString, QString>> options;
    // These two are left out, so a change in them alone does not split the document into jobs. The
    // page geometry already carries the orientation.
    for (const auto& option : PrintSystem::JobOptions(m_caps, m_devMode))
        if (option.first != QLatin1String("copies") && option.first != QLatin1String("orientation-requested"))
            options.append(option);
    return options;
}

bool PrinterDC::StartDoc(const CString& name, const CString& outputFile)
{
    if (m_inDoc)
        return Fail(QStringLiteral("A document is under way already."));
    // Nothing is created yet: the temporary file and the PDF wait for the first StartPage, so a
    // document without pages leaves no job.
    m_error.clear();
    m_docName = name;
    m_outputFile = outputFile;
    m_inDoc = true;
    return true;
}

DeviceContext* PrinterDC::StartPage()
{
    if (!m_inDoc) {
        Fail(QStringLiteral("No document is under way."));
        return nullptr;
    }
    const QList<QPair<QString, QString>> options = SheetJobOptions();
    // Options hold for a whole job, so a sheet with different ones first sends the sheets before
    // it. An output file takes all sheets in one PDF; a second job would find the file already
    // there and fail.
    if (m_pdf && m_outputFile.isEmpty() && options != m_jobOptions && !SendJob())
        return nullptr;
    const int dpi = std::max(m_caps.dpi, 1);
    // True for the first sheet and also after a split, since SendJob clears m_pdf.
    if (!m_pdf) {
        m_spoolFile = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/quillmark-sheets-XXXXXX.pdf"));
        if (!m_spoolFile->open()) {
            m_spoolFile.reset();
            Fail(QStringLiteral("The printer's page description cannot be stored: %1").arg(QDir::tempPath()));
            return nullptr;
        }
        m_pdf = DeviceContext::CreatePdf(m_spoolFile.get(), dpi, m_geometry);
        if (!m_pdf || !m_pdf->StartDoc(m_docName)) {
            DropJob();
            Fail(QStringLiteral("The printer's page description cannot be made."));
            return nullptr;
        }
        // Kept from the job's first sheet, because m_devMode may already describe the next job's
        // sheet when this one is sent.
        m_jobOptions = options;
        m_jobSheets = 0;
    } else if (!m_pdf->ResetPage(m_geometry)) {
        Fail(QStringLiteral("The printer's paper cannot be set."));
        return nullptr;
    }
    if (!m_pdf->StartPage()) {
        Fail(QStringLiteral("The printer's page cannot be started."));
        return nullptr;
    }
    // The PDF page is the whole sheet: its corner is the origin already.
    m_pdf->SetViewportOrg(QPoint(0, 0));
    return m_pdf.get();
}

bool PrinterDC::EndPage()
{
    if (!m_pdf || !m_pdf->EndPage())
        return Fail(QStringLiteral("The printer's page cannot be ended."));
    // Only sheets that ended properly count; SendJob sends nothing while this is 0.
    ++m_jobSheets;
    return true;
}

bool PrinterDC::SendJob()
{
    if (!m_pdf)
        return true;
    // Asked before the PDF is released below. EndDoc comes before the flush so that the end of the
    // PDF reaches the file too.
    const bool managed = m_pdf->ManagedImagesDrawn() > 0;
    const bool ended = m_pdf->EndDoc() && m_spoolFile->flush();
    m_pdf.reset();
    // The file goes once the job is sent, whatever becomes of it.
    const std::unique_ptr<QTemporaryFile> spool = std::move(m_spoolFile);
    if (!ended)
        return Fail(QStringLiteral("The printer's page description cannot be made."));
    if (m_jobSheets == 0)
        return true;
    if (!m_outputFile.isEmpty()) {
        // Replacing is off, so an output file that exists already is kept and the job fails.
        const bool written = WriteOutputFile(m_outputFile, false, [&](const CString& temporary) {
            QFile file(temporary);
            return file.open(QIODevice::WriteOnly) &&
                   CopySpoolFile(*spool, [&file](const QByteArray& piece) { return file.write(piece) == piece.size(); }) &&
                   file.flush();
        });
        return written || Fail(QStringLiteral("The output file \"%1\" cannot be written.").arg(m_outputFile));
    }
    QString error;
    QList<QPair<QString, QString>> options = m_jobOptions;
    // Pictures managed for the printer's profile already: the spooler's filters leave colour alone.
    if (managed)
        options.append({QStringLiteral("cm-calibration"), QStringLiteral("true")});
    std::unique_ptr<PrintJob> job = PrintSystem::Global().CreateJob(m_printer, m_docName, options, error);
    if (!job)
        return Fail(error);
    // The chain stops at the first step that fails. The job's text is fetched before Cancel, and
    // an empty one puts the blame on reading the temporary file.
    if (!job->StartDocument(m_docName, kPrintFormatPdf, true) ||
        !CopySpoolFile(*spool, [&job](const QByteArray& piece) { return job->Write(piece); }) || !job->FinishDocument() ||
        !job->Close()) {
        const CString text = job->ErrorText();
        job->Cancel();
        return Fail(text.isEmpty() ? QStringLiteral("The printer's page description cannot be read back.") : text);
    }
    return true;
}

bool PrinterDC::CopySpoolFile(QFile& spool, const std::function<bool(const QByteArray&)>& sink)
{
    if (!spool.seek(0))
        return false;
    while (!spool.atEnd()) {
        const QByteArray piece = spool.read(1 << 20);
        // An empty piece before the end means that reading failed; without this test the loop
        // might never finish.
        if (piece.isEmpty() || !sink(piece))
            return false;
    }
    return true;
}

void PrinterDC::DropJob()
{
    // The PDF is aborted and released before the file it writes to.
    if (m_pdf)
        m_pdf->AbortDoc();
    m_pdf.reset();
    m_spoolFile.reset();
}

bool PrinterDC::EndDoc()
{
    if (!m_inDoc)
        return Fail(QStringLiteral("No document is under way."));
    // Cleared before sending, so the document is over even when the job fails, and a new one can
    // be started.
    m_inDoc = false;
    return SendJob();
}

void PrinterDC::AbortDoc()
{
    m_inDoc = false;
    DropJob();
}
