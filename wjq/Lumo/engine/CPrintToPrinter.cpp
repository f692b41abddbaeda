/*
 * Sends pages to a printer in one of three modes: drawn on the device context, as raw spool data,
 * or as pass-through data between driver headers. Open makes the paper context that sizes and
 * paper choices depend on, StartDoc opens the document, RenderPage prints the whole page or its
 * cut groups, and EndDoc or AbortDoc finishes. Drawn output goes through the context's DC, the
 * other modes write to m_job. The mode has to stay the same from StartDoc to EndDoc or AbortDoc,
 * since these look for the document by mode.
 */
#include "Lumo/engine/CPrintToPrinter.h"

#include "Lumo/engine/BitmapPageDrawer.h"
#include "Lumo/engine/CPgContext.h"
#include "Lumo/engine/PageFile.h"
#include "Lumo/foundation/CaughtException.h"
#include "Lumo/jobs/CPage.h"
#include "Lumo/jobs/CRIPSpoolSource.h"
#include "Lumo/print/CutLine.h"
#include "Lumo/print/PrinterEscape.h"
#include "Ostra/Archive.h"
#include "imaging/ImageFrame.h"
#include "imaging/ImageSize.h"
#include "platform/PrintJob.h"

#include <vector>

namespace {

constexpr unsigned kChunk = 1u << 20;

} // namespace

CPrintToPrinter::CPrintToPrinter(const DestinationSettings& settings, BitmapPageDrawer& drawer)
    : CPrintTo(settings), m_drawer(drawer)
{
}

CPrintToPrinter::~CPrintToPrinter()
{
    // A raw document still held here was neither ended nor aborted, so it is cancelled, not left
    // half written.
    if (m_job)
        m_job->Cancel();
}

bool CPrintToPrinter::CanPassThrough()
{
    return PrinterEscape(m_settings.Printer.name).CanPassThrough();
}

bool CPrintToPrinter::SupportsFormat(const CString& format)
{
    return PrinterEscape(m_settings.Printer.name).SupportsFormat(format);
}

// An unchanged mode returns before the spooler is asked. If the spooler does not know the printer,
// the mode falls back to 0, so a failed switch from 2 to 1 leaves drawn output selected.
bool CPrintToPrinter::SetMode(int mode)
{
    if (m_mode == mode)
        return true;
    m_printerOpen = false;
    m_mode = mode;
    if (mode != 0) {
        if (!PrintSystem::Global().HasPrinter(m_settings.Printer.name)) {
            m_mode = 0;
            SetLastErrorText(QStringLiteral("The printer \"%1\" cannot be opened: the spooler does not know it.")
                                 .arg(m_settings.Printer.name));
            return false;
        }
        m_printerOpen = true;
    }
    return true;
}

bool CPrintToPrinter::SetSpoolMode(bool on)
{
    return SetMode(on ? 1 : 0);
}

bool CPrintToPrinter::SetPassThrough(bool on)
{
    return SetMode(on ? 2 : 0);
}

bool CPrintToPrinter::Open()
{
    m_context = CreatePaperContext(m_settings);
    if (!m_context->Open()) {
        SetLastErrorText(m_context->GetErrorText());
        // The other methods take a null context as not open, so one that failed to open is not
        // kept.
        m_context.reset();
        return false;
    }
    return true;
}

bool CPrintToPrinter::Close(bool)
{
    m_context.reset();
    return true;
}

// In mode 0 the document belongs to the context's DC and needs a successful Open; in modes 1 and 2
// it is a raw spooler job, and outputFile plays no part. A failure after the job has started
// leaves m_job held until AbortDoc or the destructor cancels it.
bool CPrintToPrinter::StartDoc(const CRIPSpoolSource* source, const CString& name, const CString& outputFile)
{
    if (m_mode == 0) {
        if (!m_context || !m_context->GetDC().StartDoc(name, outputFile)) {
            SetLastErrorText(m_context ? m_context->GetDC().GetErrorText() : CString());
            return false;
        }
        return true;
    }
    QString error;
    m_job = PrintSystem::Global().CreateJob(m_settings.Printer.name, name, {}, error);
    if (!m_job || !m_job->StartDocument(name, kPrintFormatRaw, true)) {
        SetLastErrorText(m_job ? m_job->ErrorText() : error);
        m_job.reset();
        return false;
    }
    if (m_mode == 1 && source) {
        auto* spool = const_cast<CRIPSpoolSource*>(source);
        // The call with a null buffer yields the size, the second one fills the buffer. If that
        // delivers fewer bytes than announced, just those are written. A size of zero or less
        // writes nothing and the start still succeeds.
        const int size = spool->GetRipData(nullptr, 0);
        if (size > 0) {
            QByteArray data(size, '\0');
            const int got = spool->GetRipData(data.data(), size);
            if (got < 0 || !WriteRaw(data.left(got)))
                return false;
        }
    } else if (m_mode == 2) {
        const PrinterEscape escape(m_settings.Printer.name);
        const auto block = escape.Block(PrinterEscape::Header(PrinterEscape::DocumentHeaderSize),
                                        PrinterEscape::Header(PrinterEscape::DocumentHeader));
        if (!block) {
            SetLastErrorText(QStringLiteral("The printer's driver gave no document header."));
            return false;
        }
        if (!WriteRaw(*block))
            return false;
    }
    return true;
}

bool CPrintToPrinter::WriteRaw(const QByteArray& data)
{
    if (!m_job || !m_job->Write(data)) {
        SetLastErrorText(m_job ? m_job->ErrorText() : QStringLiteral("No document is open on the printer."));
        return false;
    }
    return true;
}

bool CPrintToPrinter::EndDoc()
{
    if (m_mode == 0) {
        if (!m_context || !m_context->GetDC().EndDoc()) {
            SetLastErrorText(m_context ? m_context->GetDC().GetErrorText() : CString());
            return false;
        }
        return true;
    }
    if (!m_job)
        return false;
    // Close runs only when FinishDocument succeeded, and the error text is read before the job is
    // released.
    const bool ok = m_job->FinishDocument() && m_job->Close();
    if (!ok)
        SetLastErrorText(m_job->ErrorText());
    m_job.reset();
    return ok;
}

// A missing context or job is passed over. No error text is set here, so the message of the
// failure that led to the abort stays.
void CPrintToPrinter::AbortDoc()
{
    if (m_mode == 0) {
        if (m_context)
            m_context->GetDC().AbortDoc();
        return;
    }
    if (m_job)
        m_job->Cancel();
    m_job.reset();
}

bool CPrintToPrinter::RenderPage(const std::shared_ptr<CPage>& page)
{
    // With cut marks switched off a page counts as kind 0, whatever cuts it carries. Kind 1 has
    // its lines worked out from the marks and the print size, kind 2 brings its own.
    switch (m_settings.CutMarksOn ? page->GetCutMarkKind() : 0) {
    case 0:
        return RenderPlain(*page);
    case 1: {
        float size[2];
        if (!PagePrintSize(*page, size))
            return false;
        const CutMarks marks = page->GetCutMarks();
        return PrintGroups(*page, marks.vertical, marks.MakeCutLines(3, size[0], size[1]));
    }
    case 2:
        return PrintGroups(*page, page->GetCutLineFlag(), page->GetCutLines());
    default:
        return false;
    }
}

bool CPrintToPrinter::ContextResolution(int& dpiX, int& dpiY)
{
    if (m_context && m_context->GetResolution(dpiX, dpiY))
        return true;
    SetLastErrorText(m_context ? m_context->GetErrorText() : CString());
    return false;
}

bool CPrintToPrinter::PagePrintSize(CPage& page, float size[2])
{
    int dpiX = 0, dpiY = 0;
    if (!ContextResolution(dpiX, dpiY))
        return false;
    page.GetPrintSize(size, dpiX, dpiY);
    return true;
}

bool CPrintToPrinter::PrintGroups(CPage& page, bool directionFlag, const QList<CutLine>& lines)
{
    float size[2];
    if (!PagePrintSize(page, size))
        return false;
    const int code = lines.size() == 1 ? 0 : directionFlag ? 1 : 2;
    if (!m_context->FixDimension(size[0], size[1], code)) {
        SetLastErrorText(m_context->GetErrorText());
        return false;
    }
    for (qsizetype i = 0; i < lines.size();) {
        const int repeat = JoinedRun(lines, i);
        if (!PrintItem(page, static_cast<int>(i), lines[i], lines[i].cuts, repeat))
            return false;
        i += repeat + 1;
    }
    return true;
}

// The alignment codes combine both axes: 2 is left and top, 3 left and bottom, 4 right and top, 5
// right and bottom; 6 and 7 are left and right at mid-height, 8 and 9 top and bottom at mid-width.
// Other codes centre both ways. In direction 1 an item 20 wide on a sheet 24 wide gets 0, 4 or 2
// for left, right or centre. Nothing is clamped: a width of 26 gives -2 at the right.
float CPrintToPrinter::AlignOffset(int direction, int alignment, float itemWidth, float itemHeight, float sheetWidth,
                                   float sheetHeight)
{
    if (direction == 1) {
        if (alignment == 2 || alignment == 3 || alignment == 6)
            return 0;
        if (alignment == 4 || alignment == 5 || alignment == 7)
            return sheetWidth - itemWidth;
        return (sheetWidth - itemWidth) / 2;
    }
    if (direction == 2) {
        if (alignment == 2 || alignment == 4 || alignment == 8)
            return 0;
        if (alignment == 3 || alignment == 5 || alignment == 9)
            return sheetHeight - itemHeight;
        return (sheetHeight - itemHeight) / 2;
    }
    return 0;
}

bool CPrintToPrinter::PrintPlain(CPage& page)
{
    // Spool data goes out as it stands, so no paper is selected for it and the driver gets no
    // caption.
    if (m_mode == 1)
        return PrintSpoolData(page, -1);
    float size[2];
    if (!PagePrintSize(page, size))
        return false;
    m_context->FixDimension(size[0], size[1], 0);
    if (!m_context->SelectPaper(page.IsScript(), page.GetAlignment(), size[0], size[1], page.GetCopies(), CutList())) {
        SetLastErrorText(m_context->GetErrorText());
        return false;
    }
    const PrinterEscape escape(m_context->GetPrinter().name);
    escape.SendEmptyCutList();
    escape.SendCaptionText(page.GetDisplayName(true));
    if (m_mode == 2)
        return PrintPassThrough(page, -1);
    return DrawSheet(page, -1, nullptr);
}

bool CPrintToPrinter::PrintItem(CPage& page, int item, const CutLine& line, const CutList& cuts, int repeat)
{
    if (m_mode == 1)
        return PrintSpoolData(page, item);
    int dpiX = 0, dpiY = 0;
    if (!ContextResolution(dpiX, dpiY))
        return false;
    const float width = static_cast<float>(line.width);
    const float height = static_cast<float>(line.height);
    // Joined repeats become extra copies: 2 copies with a repeat of 2 ask for 2 * 3 = 6. The paper
    // is selected first because the sheet size below is read from the DC this returns.
    PrinterDC* dc = m_context->SelectPaper(page.IsScript(), page.GetAlignment(), width, height,
                                           page.GetCopies() * (repeat + 1), cuts);
    if (!dc) {
        SetLastErrorText(m_context->GetErrorText());
        return false;
    }
    // Device pixels over pixels per inch give inches, for example 14400 / 600 = 24. The cast keeps
    // the fraction that an integer division would drop.
    const float sheetWidth = static_cast<float>(dc->DeviceCaps(PHYSICALWIDTH)) / dc->DeviceCaps(LOGPIXELSX);
    const float sheetHeight = static_cast<float>(dc->DeviceCaps(PHYSICALHEIGHT)) / dc->DeviceCaps(LOGPIXELSY);
    const float offset = AlignOffset(cuts.direction, page.GetAlignment(), width, height, sheetWidth, sheetHeight);
    const PrinterEscape escape(m_context->GetPrinter().name);
    escape.SendCutList(cuts, offset);
    escape.SendCaptionText(page.GetDisplayName(true));
    if (m_mode == 2)
        return PrintPassThrough(page, item);
    return DrawSheet(page, item, &line);
}

// Covers the full physical sheet, not just its printable area, so the paper must have been
// selected before. A null line means the whole page, drawn with a default frame.
bool CPrintToPrinter::DrawSheet(CPage& page, int item, const CutLine* line)
{
    PrinterDC& dc = m_context->GetDC();
    const int width = dc.DeviceCaps(PHYSICALWIDTH);
    const int height = dc.DeviceCaps(PHYSICALHEIGHT);
    const QRect area(0, 0, width, height);
    const ImageSize size(3, static_cast<double>(width) / dc.DeviceCaps(LOGPIXELSX),
                         static_cast<double>(height) / dc.DeviceCaps(LOGPIXELSY), 0);
    const ImageFrame frame = line ? line->GetFrame() : ImageFrame();
    // Every copy of the sheet is a page of its own.
    const int copies = std::max<int>(dc.GetDevMode().copies, 1);
    // A copy count below 1 still gives one sheet. A failure returns at once and may leave the
    // sheet's page open, so the caller has to abort the document.
    for (int copy = 0; copy < copies; ++copy) {
        DeviceContext* sheet = dc.StartPage();
        if (!sheet) {
            SetLastErrorText(dc.GetErrorText());
            return false;
        }
        if (!m_drawer.Draw(page, *sheet, area, size, item, frame)) {
            SetLastErrorText(page.GetErrorText());
            return false;
        }
        if (!dc.EndPage()) {
            SetLastErrorText(dc.GetErrorText());
            return false;
        }
    }
    return true;
}

// For 2500000 bytes the pieces are 1048576, 1048576 and 402848. A length of zero writes nothing
// and succeeds.
bool CPrintToPrinter::CopyRaw(Archive& data, qint64 length, const CString& shortText)
{
    std::vector<char> buffer(kChunk);
    for (qint64 written = 0; written < length;) {
        const unsigned piece = static_cast<unsigned>(std::min<qint64>(kChunk, length - written));
        if (data.Read(buffer.data(), piece) != piece) {
            SetLastErrorText(shortText);
            return false;
        }
        // The byte array only points into the buffer, which the next Read overwrites, so the piece
        // must be used up before WriteRaw returns.
        if (!WriteRaw(QByteArray::fromRawData(buffer.data(), static_cast<int>(piece))))
            return false;
        written += piece;
    }
    return true;
}

bool CPrintToPrinter::PrintSpoolData(CPage& page, int part)
{
    // Declared outside the try block so that the data is closed below on failure and after an
    // exception as well.
    Archive* data = nullptr;
    bool ok = false;
    try {
        int length = 0;
        data = page.OpenSpoolData(&length, part);
        if (!data) {
            SetLastErrorText(page.GetErrorText().isEmpty() ? QStringLiteral("The page's spool data cannot be read.")
                                                           : page.GetErrorText());
        } else {
            ok = CopyRaw(*data, length, QStringLiteral("The page's spool data is cut short."));
        }
    } catch (...) {
        SetLastErrorText(CaughtException::HandledText());
        ok = false;
    }
    if (data)
        page.CloseSpoolData(data);
    return ok;
}

bool CPrintToPrinter::PrintPassThrough(CPage& page, int part)
{
    Archive* data = nullptr;
    bool ok = false;
    try {
        const DevMode& dm = m_context->GetDevMode();
        const bool landscape = (dm.fields & DM_ORIENTATION) && dm.orientation == DMORIENT_LANDSCAPE;
        CString format;
        int length = 0;
        // The page's data is opened first because the driver's page header is requested with the
        // format and length found here.
        data = page.OpenFinalBitmap(&format, &length, landscape, part);
        const PrinterEscape escape(m_context->GetPrinter().name);
        if (!data) {
            SetLastErrorText(QStringLiteral("The page has no data for the printer."));
        } else if (const auto header = escape.Block(
                       PrinterEscape::PageHeaderRequest(PrinterEscape::PageHeaderSize, format, length),
                       PrinterEscape::PageHeaderRequest(PrinterEscape::PageHeader, format, length));
                   !header) {
            SetLastErrorText(QStringLiteral("The printer's driver gave no page header."));
        } else if (WriteRaw(*header)) {
            ok = CopyRaw(*data, length, QStringLiteral("The page's printer data is cut short."));
            // The trailer follows only after the data has gone out in full. WriteRaw sets its own
            // error text, so only a missing trailer needs one here.
            if (ok) {
                const auto trailer = escape.Block(PrinterEscape::Header(PrinterEscape::PageTrailerSize),
                                                  PrinterEscape::Header(PrinterEscape::PageTrailer));
                ok = trailer && WriteRaw(*trailer);
                if (!trailer)
                    SetLastErrorText(QStringLiteral("The printer's driver gave no page trailer."));
            }
        }
    } catch (...) {
        SetLastErrorText(CaughtException::HandledText());
        ok = false;
    }
    if (data)
        page.CloseFinalBitmap(data);
    return ok;
}
