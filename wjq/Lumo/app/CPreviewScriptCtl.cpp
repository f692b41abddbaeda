#include "Lumo/app/CPreviewScriptCtl.h"

#include "Lumo/colour/DisplayDevice.h"
#include "Lumo/colour/ImageDrawing.h"
#include "Lumo/colour/sRgbSourceSpace.h"
#include "Lumo/jobs/CImageFile.h"
#include "Lumo/jobs/CImageFileScript.h"
#include "imaging/Bitmap.h"
#include "platform/DeviceContext.h"

CPreviewScriptCtl::CPreviewScriptCtl(QWidget* owner, QWidget* parent)
    : CPreviewCtl(parent ? parent : owner), m_owner(owner)
{
}

CPreviewScriptCtl::~CPreviewScriptCtl() = default;

void CPreviewScriptCtl::SetFile(std::shared_ptr<CImageFile> file)
{
    m_shown = ShownFile;
    m_file = std::move(file);
    Invalidate();
}

void CPreviewScriptCtl::SetSeveral()
{
    m_shown = ShownSeveral;
    m_file.reset();
    Invalidate();
}

void CPreviewScriptCtl::Clear()
{
    m_shown = ShownEmpty;
    m_file.reset();
    Invalidate();
}

void CPreviewScriptCtl::SetCorrections(int red, int green, int blue, int brightness, int contrast, int sixth)
{
    Corrections corrections;
    corrections.Set(red, green, blue, brightness, contrast, sixth);
    SetCorrections(corrections);
}

void CPreviewScriptCtl::SetCorrections(const Corrections& corrections)
{
    m_corrections = corrections;
    InvalidateDelayed(kRepaintDelay);
}

void CPreviewScriptCtl::DrawPreview(DeviceContext& dc, const QRect& client)
{
    if (m_shown != ShownFile || !m_file || m_file->GetState() != CImageFile::Loaded)
        return;
    const std::shared_ptr<const Bitmap> preview = m_file->GetPreview();
    if (!preview)
        return;
    const std::shared_ptr<const Bitmap> picture = GetCorrectedBitmap(m_file->GetId(), preview, m_corrections);
    if (!picture)
        return;
    // The image's size in the job; a page of a spool job states none and is shown at its pixels
    // on the default resolution.
    double width = 0;
    double height = 0;
    if (const auto* script = dynamic_cast<const CImageFileScript*>(m_file.get())) {
        width = script->width;
        height = script->height;
    }
    if (!(width > 0) || !(height > 0)) {
        const QSize pixels = picture->Size();
        width = pixels.width() / 300.0;
        height = pixels.height() / 300.0;
    }
    sRgbSourceSpace space;
    DrawScriptPreview(*MakeDisplayDevice(dc), space, client, picture, ImageSize(3, width, height), ViewSize(), ViewSize(), 0, true);
}
