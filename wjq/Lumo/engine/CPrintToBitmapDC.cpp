/*
 * Holds one drawing surface between Create and Save and turns it into a finished image file.
 * Create sets up the context, the caller draws through GetDC, and Save moves the picture into a
 * writer that processes and stores it. Each Create allows a single Save.
 */
#include "Lumo/engine/CPrintToBitmapDC.h"

#include "Lumo/foundation/ErrorTexts.h"
#include "Ostra/ComError.h"
#include "Ostra/SharpenValues.h"
#include "Ostra/Variant.h"
#include "imaging/Bitmap.h"
#include "imaging/BitmapFormat.h"
#include "imaging/LutTableVariant.h"
#include "platform/DeviceContext.h"

#include <QImage>

namespace {

// A failed step of the writer, raised with the bitmap's own words as the error's description.
void Check(HRESULT hr, const Bitmap& bitmap)
{
    // Raises instead of returning, so the steps in Save can follow one another without tests of
    // their own.
    if (FAILED(hr))
        ComError::RaiseWithErrorInfo(SetErrorInfoText(hr, bitmap.LastErrorText()));
}

} // namespace

CPrintTo::CBitmapDC::CBitmapDC() = default;
CPrintTo::CBitmapDC::~CBitmapDC() = default;

bool CPrintTo::CBitmapDC::Create(int dpiX, int dpiY, int width, int height)
{
    m_dc = DeviceContext::CreateImage(width, height, dpiX, dpiY);
    // The resolution is kept only for a context that exists; after a failure GetDC gives null and
    // Save returns false.
    if (!m_dc)
        return false;
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    return true;
}

bool CPrintTo::CBitmapDC::Save(const CString& path, const Variant& lutTable, const SharpenValues& sharpen,
                                int format, int quality, int rotation)
{
    if (!m_dc)
        return false;
    Bitmap bitmap;
    Check(bitmap.Prepare(0), bitmap);
    // The picture moves into the writer; the context has done its work.
    QImage picture = m_dc->TakeImage();
    // Dropped before the steps that may raise, so the context is gone even when Save does not
    // finish.
    m_dc.reset();
    Check(bitmap.AttachDib(std::move(picture)), bitmap);
    Check(bitmap.SetResolution(m_dpiX, m_dpiY), bitmap);
    if (lutTable.Type() != VT_EMPTY) {
        LutTable table;
        Check(LutTableVariant::ToTable(lutTable, table), bitmap);
        Check(bitmap.ApplyTable(table), bitmap);
    }
    if (sharpen.On)
        Check(bitmap.Sharpen(sharpen.Kernel, sharpen.Strength), bitmap);
    // The rotation counts quarter turns and Turn takes a fraction of a full one: 3 becomes 0.75.
    if (rotation != 0)
        Check(bitmap.Turn(static_cast<float>(rotation) * 0.25f), bitmap);
    // Unlike the steps before, a failed write is returned as false and not raised. Only S_OK
    // counts as written, so another success code is false too.
    return bitmap.SaveFile(path, format, 0, format == BitmapFormat::Jpeg ? quality : 0) == S_OK;
}
