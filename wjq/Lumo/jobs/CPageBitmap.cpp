#include "Lumo/jobs/CPageBitmap.h"

#include "Lumo/foundation/PathHelpers.h"
#include "Lumo/jobs/BitmapSameSize.h"
#include "Lumo/jobs/CImageFileBitmap.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/PageDrawing.h"

namespace {

const QLatin1String kSameSize("same size");

} // namespace

CPageBitmap::CPageBitmap(std::shared_ptr<CImageFileBitmap> imageFile, const CString& name)
    : CPage(imageFile, 1), m_pageName(name)
{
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

bool CPageBitmap::Render(RenderDevice&, const QRect&, const ImageSize&)
{
    SetErrorText(PageDrawingMissingText());
    return false;
}

std::shared_ptr<CPageBitmap> GetPageBitmap(const std::shared_ptr<CPage>& page)
{
    return std::dynamic_pointer_cast<CPageBitmap>(page);
}
