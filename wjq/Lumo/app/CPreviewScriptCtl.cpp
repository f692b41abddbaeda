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

void CPreviewScriptCtl::DrawPreview(DeviceContext& dc, const QRect& client)
{
    const std::shared_ptr<const Bitmap> picture = CorrectedPreview(ShownPreview());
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
