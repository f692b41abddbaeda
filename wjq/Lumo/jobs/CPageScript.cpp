#include "Lumo/jobs/CPageScript.h"

#include "Lumo/jobs/CImageFileScriptPrint.h"
#include "Lumo/jobs/CImageFileScriptSpool.h"
#include "Lumo/jobs/PageDrawing.h"
#include "Ostra/Archive.h"

CPageScript::CPageScript(std::shared_ptr<CImageFileScript> image)
    : CPage(image, image ? image->copies : 1)
{
    if (!image)
        return;
    m_imageName = image->imageName;
    m_jobName = image->jobName;
    m_fullName = m_jobName;
    if (!m_jobName.isEmpty() && !m_imageName.isEmpty())
        m_fullName += QStringLiteral(": ");
    m_fullName += m_imageName;
}

std::unique_ptr<CPage> CPageScript::Clone() const
{
    return std::unique_ptr<CPage>(new CPageScript(*this));
}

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
    if (printer)
        *printer = spool->printerName;
    return true;
}

Archive* CPageScript::OpenSpoolData(int* length, int part)
{
    const auto spool = Spool();
    return spool ? spool->OpenPageData(length, part) : nullptr;
}

void CPageScript::CloseSpoolData(Archive* archive)
{
    if (const auto spool = Spool())
        spool->ClosePageData(archive);
    else
        delete archive;
}

int CPageScript::ScriptAlignment(int alignScript, int imageAlignment)
{
    return alignScript != 0 ? alignScript : imageAlignment;
}

bool CPageScript::FailToDraw(int item)
{
    // Opening the image also tells a job that can no longer be read from one that merely cannot be
    // drawn yet; OpenForRender itself never throws.
    const auto image = Script();
    SetErrorText(image && image->OpenForRender(item) ? PageDrawingMissingText() : UnableToReadPrintJobText());
    return false;
}

bool CPageScript::RenderItem(RenderDevice&, const QRect&, const ImageSize&, int item, const ImageFrame&)
{
    return FailToDraw(item);
}

bool CPageScript::Render(RenderDevice&, const QRect&, const ImageSize&)
{
    return FailToDraw(-1);
}
