/*
 * Answers the page operations for a job image by casting the held image file to its print or spool
 * kind at each call; when the cast fails, the answer is the base class's, zero, false or null. The
 * names are copied at construction and so outlast the image file. Render and RenderItem follow one
 * path: DrawingChoices reads the settings, OpenForRender gives a handle, and the handle's item is
 * drawn. Failures become the page's error text and a false result. RenderItem also puts the colour
 * table into the pictures before it draws.
 */
#include "Lumo/jobs/CPageScript.h"

#include "Lumo/jobs/CImageFileScriptPrint.h"
#include "Lumo/jobs/CImageFileScriptSpool.h"
#include "Lumo/jobs/PageDrawing.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/colour/ImageDrawing.h"
#include "Lumo/colour/ImageSourceSpace.h"
#include "Lumo/colour/ApplyLutTable.h"
#include "Lumo/colour/ComposeLuts.h"
#include "Lumo/foundation/CaughtException.h"
#include "Lumo/foundation/ErrorTexts.h"
#include "Lumo/print/IndexLineSettings.h"
#include "Lumo/print/PrintConfig.h"
#include "Ostra/ComError.h"
#include "Ostra/Guid.h"
#include "platform/SingleLock.h"
#include "imaging/Image.h"
#include "imaging/ImageAccess.h"
#include "imaging/ImageAccessEntry.h"
#include "imaging/RenderParams.h"
#include "Ostra/Archive.h"

namespace {

// The interface ids passed to ComError::Check, each matching the object whose call is being
// checked.
const Guid kIidItem(0x305D0C51, 0xB6B2, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F});
const Guid kIidImageAccess(0x305D0C97, 0xB6B2, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F});
const Guid kIidImageAccessEntry(0x305D0C9B, 0xB6B2, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F});

} // namespace


// Without an image the page still exists, with one copy and empty names.
CPageScript::CPageScript(std::shared_ptr<CImageFileScript> image)
    : CPage(image, image ? image->copies : 1)
{
    if (!image)
        return;
    m_imageName = image->imageName;
    m_jobName = image->jobName;
    m_fullName = m_jobName;
    // The separator needs both names: "Order 12" and "Front" give "Order 12: Front", while "Front"
    // alone stays as it is.
    if (!m_jobName.isEmpty() && !m_imageName.isEmpty())
        m_fullName += QStringLiteral(": ");
    m_fullName += m_imageName;
}

std::unique_ptr<CPage> CPageScript::Clone() const
{
    return std::unique_ptr<CPage>(new CPageScript(*this));
}

// The three casts below run again at each call because the image file may be let go at any time in
// the page's life; null then means the same as "not this kind".
std::shared_ptr<CImageFileScript> CPageScript::Script() const
{
    return std::dynamic_pointer_cast<CImageFileScript>(GetImageFile());
}

std::shared_ptr<CImageFileScriptPrint> CPageScript::Print() const
{
    return std::dynamic_pointer_cast<CImageFileScriptPrint>(GetImageFile());
}

std::shared_ptr<CImageFileScriptSpool> CPageScript::Spool() const
{
    return std::dynamic_pointer_cast<CImageFileScriptSpool>(GetImageFile());
}

CString CPageScript::GetDisplayName(bool full) const
{
    return full ? m_fullName : m_imageName;
}

CString CPageScript::GetImageName() const
{
    return m_imageName;
}

CString CPageScript::GetReference() const
{
    if (m_imageName.isEmpty())
        return m_jobName;
    if (m_jobName.isEmpty())
        return m_imageName;
    return m_jobName + QStringLiteral(" - ") + m_imageName;
}

void CPageScript::GetSize(float out[2]) const
{
    out[0] = GetWidth();
    out[1] = GetHeight();
}

float CPageScript::GetWidth() const
{
    const auto image = Script();
    return image ? image->width : 0.0f;
}

float CPageScript::GetHeight() const
{
    const auto image = Script();
    return image ? image->height : 0.0f;
}

int CPageScript::GetAlignment() const
{
    const auto image = Script();
    return image ? image->alignment : CPage::GetAlignment();
}

int CPageScript::GetCutMarkKind() const
{
    // The result tells the caller which getter holds the data: 1 goes with GetCutMarks, 2 with
    // GetCutLines. It is 0 as well once the image file is gone.
    if (const auto print = Print())
        return print->cutMarks.marks.isEmpty() ? 0 : 1;
    if (const auto spool = Spool())
        return spool->cutLines.isEmpty() ? 0 : 2;
    return 0;
}

CutMarks CPageScript::GetCutMarks() const
{
    const auto print = Print();
    return print ? print->cutMarks : CPage::GetCutMarks();
}

bool CPageScript::GetCutLineFlag() const
{
    const auto spool = Spool();
    return spool ? spool->cutLineFlag : CPage::GetCutLineFlag();
}

QList<CutLine> CPageScript::GetCutLines() const
{
    const auto spool = Spool();
    return spool ? spool->cutLines : CPage::GetCutLines();
}

void CPageScript::CloseFinalBitmap(Archive* archive)
{
    delete archive;
}

bool CPageScript::IsSpool(CString* printer) const
{
    const auto spool = Spool();
    if (!spool)
        return false;
    // Written for spool pages alone; otherwise the caller's string keeps its old value, so the
    // result has to be tested first.
    if (printer)
        *printer = spool->printerName;
    return true;
}

Archive* CPageScript::OpenSpoolData(int* length, int part)
{
    const auto spool = Spool();
    // When the page is no spool page, length is left unwritten along with the null result.
    return spool ? spool->OpenPageData(length, part) : nullptr;
}

void CPageScript::CloseSpoolData(Archive* archive)
{
    // The spool image takes back what its OpenPageData gave out. If the image file was let go in
    // between, no spool image is found and the archive is deleted here, so the caller must not use
    // it after either branch.
    if (const auto spool = Spool())
        spool->ClosePageData(archive);
    else
        delete archive;
}

int CPageScript::ScriptAlignment(int alignScript, int imageAlignment)
{
    // A configured 2 wins over an image's 5, and a configured 0 leaves the 5. If both are 0, the 0
    // is passed on to the drawing.
    return alignScript != 0 ? alignScript : imageAlignment;
}

void CPageScript::DrawingChoices(int& alignment, CString& indexText) const
{
    const auto image = Script();
    int alignScript = 0;
    bool indexLine = false;
    {
        // Both settings are read under one lock, so they belong together, and the lock ends before
        // any text is built.
        SingleLock lock(&PrintConfigLock(), true);
        alignScript = PrintingPrintConfig().AlignScript;
        indexLine = PrintingPrintConfig().IndexLineOnScript;
    }
    alignment = ScriptAlignment(alignScript, image ? image->alignment : 0);
    // The image's own index text stands in for "@!" in the template, where a bitmap page uses its
    // display name.
    indexText = indexLine && image ? ExpandIndexLine(ScriptIndexLine().Text, image->indexText) : CString();
}

// Returns false so that a draw can end in "SUCCEEDED(hr) || FailWith(hr)": the text is set on
// failure alone.
bool CPageScript::FailWith(HRESULT hr)
{
    CString text;
    SetErrorTextFromCode(text, static_cast<DWORD>(hr));
    SetErrorText(text);
    return false;
}

// For use inside a catch block, since it is given no exception and asks for the text of the one
// being handled.
bool CPageScript::FailWithCaught()
{
    SetErrorText(CaughtException::HandledText());
    return false;
}

bool CPageScript::RenderItem(RenderDevice& device, const QRect& area, const ImageSize& size, int item,
                             const ImageFrame& frame)
{
    try {
        int alignment = 0;
        CString indexText;
        DrawingChoices(alignment, indexText);
        const auto image = Script();
        // The handle stays in scope until the drawing is done, because the item drawn is obtained
        // from it.
        const std::shared_ptr<CImageFileScript::IMAGE> handle = image ? image->OpenForRender(item) : nullptr;
        if (!handle || !handle->Item()) {
            SetErrorText(UnableToReadPrintJobText());
            return false;
        }
        Variant curves;
        GetCorrections().GetCurves(&curves);
        // Starts as the job's own table and then takes in the page's curves, so a single pass over
        // the pictures applies both. With neither present the table is empty and the pass is
        // skipped.
        Variant table = image->lookUpTable;
        ComposeLuts(table, curves);
        if (!table.IsEmpty()) {
            // The renderer's access pass lists the pictures the item draws, each of which takes
            // the table.
            ImageAccess access;
            RenderParams params(PixelRect{0, 0, 0, 0});
            // The access pass gets the same frame as the drawing below.
            params.transform = frame;
            ComError::Check(handle->Item()->RenderToAccess(access, params), kIidItem);
            LONG count = 0;
            ComError::Check(access.GetCount(count), kIidImageAccess);
            // This loop has to finish before DrawLayoutItem, which draws the pictures as they are
            // by then.
            for (LONG i = 0; i < count; ++i) {
                std::shared_ptr<ImageAccessEntry> entry;
                ComError::Check(access.GetEntry(Variant(static_cast<std::int32_t>(i)), entry), kIidImageAccess);
                std::shared_ptr<Image> picture;
                if (entry)
                    ComError::Check(entry->GetPicture(picture), kIidImageAccessEntry);
                ApplyLutTable(table, picture.get());
            }
        }
        ImageSourceSpace space(GetSource());
        const HRESULT hr = DrawLayoutItem(device, space, area, handle->Item(), size, frame, alignment);
        return SUCCEEDED(hr) || FailWith(hr);
    } catch (...) {
        return FailWithCaught();
    }
}

bool CPageScript::Render(RenderDevice& device, const QRect& area, const ImageSize& size)
{
    try {
        int alignment = 0;
        CString indexText;
        DrawingChoices(alignment, indexText);
        const auto image = Script();
        // Item -1 asks for the whole image, where RenderItem passes the number of one placed item.
        const std::shared_ptr<CImageFileScript::IMAGE> handle = image ? image->OpenForRender(-1) : nullptr;
        if (!handle || !handle->Item()) {
            SetErrorText(UnableToReadPrintJobText());
            return false;
        }
        ImageSourceSpace space(GetSource());
        const HRESULT hr = DrawImageInFrame(device, space, area, handle->Item(), size, 1, alignment, indexText);
        return SUCCEEDED(hr) || FailWith(hr);
    } catch (...) {
        return FailWithCaught();
    }
}
