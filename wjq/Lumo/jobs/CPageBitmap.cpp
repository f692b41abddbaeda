/*
 * Lays a bitmap picture out by its pack and draws it, and derives the page's names and sizes. A
 * pack without an id means printing at the picture's own size, and naming, print size and drawing
 * each test for it. Render reads the print settings, settles the pack, loads no more pixels than
 * that pack needs, applies the corrections to the loaded picture and then draws it. Once the image
 * file has been let go, width and height are 0 and Render fails with an error text.
 */
#include "Lumo/jobs/CPageBitmap.h"

#include "Lumo/foundation/PathHelpers.h"
#include "Lumo/jobs/BitmapSameSize.h"
#include "Lumo/jobs/CImageFileBitmap.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/PageDrawing.h"
#include "Lumo/colour/ImageDrawing.h"
#include "Lumo/colour/ImageSourceSpace.h"
#include "Lumo/foundation/CaughtException.h"
#include "Lumo/foundation/ErrorTexts.h"
#include "Lumo/print/IndexLineSettings.h"
#include "Lumo/print/PrintConfig.h"
#include "platform/SingleLock.h"
#include "imaging/Bitmap.h"

#include <algorithm>
#include <cmath>

namespace {

const QLatin1String kSameSize("same size");

} // namespace

CPageBitmap::CPageBitmap(std::shared_ptr<CImageFileBitmap> imageFile, const CString& name)
    : CPage(imageFile, 1), m_pageName(name)
{
    // The path's parts are copied here, so the page can still name itself after ReleaseImageFile.
    const std::shared_ptr<CImageSource> source = imageFile ? imageFile->GetSource() : nullptr;
    if (source) {
        m_fileName = GetPathFileName(source->GetPath());
        m_fileTitle = GetPathTitle(source->GetPath());
    }
}

std::unique_ptr<CPage> CPageBitmap::Clone() const
{
    return std::unique_ptr<CPage>(new CPageBitmap(*this));
}

// Null once the image file has been let go, so each caller tests the result before using it.
std::shared_ptr<CImageFileBitmap> CPageBitmap::Bitmap() const
{
    return std::dynamic_pointer_cast<CImageFileBitmap>(GetImageFile());
}

CString CPageBitmap::PackName() const
{
    return m_pack.GetId().isEmpty() ? CString(kSameSize) : m_pack.GetName();
}

CString CPageBitmap::GetDisplayName(bool) const
{
    return (m_pageName.isEmpty() ? m_fileName : m_pageName) + QStringLiteral(": ") + PackName();
}

CString CPageBitmap::TrimReferenceName(const CString& name)
{
    // "Cat (2)" has its last ")" at 6 and the "(" at 4, which leaves "Cat " with its blank;
    // whatever follows the ")" goes too. A ")" in position 0 must skip the second search, because
    // lastIndexOf takes a start of -1 as the last character.
    const int close = name.lastIndexOf(QLatin1Char(')'));
    if (close < 0)
        return name;
    const int open = close > 0 ? name.lastIndexOf(QLatin1Char('('), close - 1) : -1;
    return open > 0 ? name.left(open) : name;
}

CString CPageBitmap::GetReference() const
{
    return (m_pageName.isEmpty() ? TrimReferenceName(m_fileTitle) : m_pageName) + QStringLiteral(" - ") + PackName();
}

void CPageBitmap::GetPrintSize(float out[2], int resolutionX, int resolutionY) const
{
    const std::shared_ptr<CImageFileBitmap> bitmap = Bitmap();
    if (!m_pack.GetId().isEmpty() || IsBitmapSizeFromFile() || !bitmap || resolutionX <= 0 || resolutionY <= 0) {
        GetSize(out);
        return;
    }
    // Pixel to pixel: 3000 pixels on a 300 dpi target take 10 inches.
    out[0] = static_cast<float>(bitmap->GetPixelWidth()) / static_cast<float>(resolutionX);
    out[1] = static_cast<float>(bitmap->GetPixelHeight()) / static_cast<float>(resolutionY);
}

void CPageBitmap::GetSize(float out[2]) const
{
    float left = 0, top = 0;
    m_pack.GetBounds(left, top, out[0], out[1]);
}

float CPageBitmap::GetWidth() const
{
    const std::shared_ptr<CImageFileBitmap> bitmap = Bitmap();
    return bitmap ? bitmap->GetWidthInches() : 0.0f;
}

float CPageBitmap::GetHeight() const
{
    const std::shared_ptr<CImageFileBitmap> bitmap = Bitmap();
    return bitmap ? bitmap->GetHeightInches() : 0.0f;
}

QSize CPageBitmap::NeededPictureSize(const CPacks::CPack& pack, int pixelWidth, int pixelHeight, double dpiX,
                                     double dpiY, double cropScale)
{
    // Written as !(x > 0) so that a NaN resolution is refused as well.
    if (pixelWidth <= 0 || pixelHeight <= 0 || !(dpiX > 0) || !(dpiY > 0))
        return QSize();
    const bool landscape = pixelHeight < pixelWidth;
    double factor = 0.0;
    // Finds the one scale that satisfies the most demanding lens on either axis. For a 3600 x 2400
    // picture and a 4 x 6 inch lens at 300 dpi, the lens turns to 6 x 4 and both ratios are 0.5,
    // so 1800 x 1200 pixels are enough at crop scale 1.
    for (int i = 0; i < pack.GetLensCount(); ++i) {
        const Lens& lens = pack.GetLens(i);
        double w = std::fabs(lens.cx);
        double h = std::fabs(lens.cy);
        if ((h < w) != landscape && w != h)
            std::swap(w, h);
        factor = std::max({factor, w * dpiX / pixelWidth, h * dpiY / pixelHeight});
    }
    factor *= std::max(cropScale, 0.0);
    // A factor of 1 or more would mean enlarging, and 0 means no usable lens or crop scale; both
    // give the empty size.
    if (!(factor > 0.0) || factor >= 1.0)
        return QSize();
    // Rounded up so that no lens falls a fraction of a pixel short, and kept at 1 or more for very
    // thin pictures.
    return QSize(std::max(1, static_cast<int>(std::ceil(pixelWidth * factor))),
                 std::max(1, static_cast<int>(std::ceil(pixelHeight * factor))));
}

bool CPageBitmap::Render(RenderDevice& device, const QRect& area, const ImageSize& size)
{
    const auto Fail = [this](HRESULT hr) {
        CString text;
        SetErrorTextFromCode(text, static_cast<DWORD>(hr));
        SetErrorText(text);
        return false;
    };
    try {
        int alignment = 0;
        bool indexLine = false;
        {
            // The lock covers just the two reads, so it is not held while the picture is loaded
            // and drawn.
            SingleLock lock(&PrintConfigLock(), true);
            alignment = PrintingPrintConfig().AlignBitmap;
            indexLine = PrintingPrintConfig().IndexLineOnBitmap;
        }
        if (alignment == 0)
            alignment = 1;
        const CString indexText =
            indexLine ? ExpandIndexLine(BitmapIndexLine().Text, GetDisplayName(true)) : CString();

        const std::shared_ptr<CImageFileBitmap> file = Bitmap();
        // Resolution in whole dots per inch, cut rather than rounded: 2551 pixels over 8.5 inches
        // give 300. It is 0 when the page size is not positive, and then the same-size pack below
        // uses the picture's inches.
        const double dpiX = size.width > 0 ? static_cast<int>(area.width() / size.width) : 0;
        const double dpiY = size.height > 0 ? static_cast<int>(area.height() / size.height) : 0;
        // Worked on as a copy: the page's own pack keeps its empty id, so the next Render computes
        // the size afresh for its own device.
        CPacks::CPack pack = m_pack;
        if (file && pack.GetId().isEmpty()) {
            pack = IsBitmapSizeFromFile() || dpiX <= 0 || dpiY <= 0
                       ? CPacks::CPack::MakeSameSizePack(GetWidth(), GetHeight())
                       : CPacks::CPack::MakeSameSizePack(static_cast<float>(file->GetPixelWidth() / dpiX),
                                                         static_cast<float>(file->GetPixelHeight() / dpiY));
        }
        // Only as many pixels as the device draws are decoded.
        std::shared_ptr<::Bitmap> picture;
        if (file)
            picture = file->LoadBitmap(NeededPictureSize(pack, file->GetPixelWidth(), file->GetPixelHeight(), dpiX,
                                                         dpiY, m_cropScale.scale));
        // Reached both when the image file is gone and when loading gave nothing.
        if (!picture) {
            return Fail(E_FAIL);
        }
        Variant curves;
        GetCorrections().GetCurves(&curves);
        if (!curves.IsEmpty()) {
            const HRESULT hr = picture->ApplyLutTable(curves);
            if (FAILED(hr))
                return Fail(hr);
        }
        ImageSourceSpace space(GetSource());
        const HRESULT hr = DrawBitmapPage(device, space, area, pack, picture,
                                          ImageCrop{m_cropScale.x, m_cropScale.y, m_cropScale.scale}, size,
                                          alignment, indexText);
        return SUCCEEDED(hr) || Fail(hr);
    } catch (...) {
        SetErrorText(CaughtException::HandledText());
        return false;
    }
}

std::shared_ptr<CPageBitmap> GetPageBitmap(const std::shared_ptr<CPage>& page)
{
    return std::dynamic_pointer_cast<CPageBitmap>(page);
}
