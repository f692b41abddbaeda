/*
 * Turns bitmap headers into image files and decodes their pictures later, on request. Either
 * OpenBitmapFile opens a header and passes it to BitmapFileOf, which builds a source and an image
 * file that shares it. Preview and print loads each use a fresh CImageFileBitmapLoader on the
 * source's read path, and differ only in the limits they pass.
 */
#include "Lumo/jobs/CImageFileBitmap.h"

#include "Lumo/foundation/PathHelpers.h"
#include "Lumo/jobs/CImageFileBitmapLoader.h"
#include "Lumo/jobs/CImageSource.h"
#include "imaging/Bitmap.h"
#include "imaging/BitmapFileInfo.h"
#include "platform/ProbedFile.h"

namespace
{
int ResolutionOrDefault(int dpi)
{
    // Zero and negative values both become 300, which keeps the divisors of the inch sizes
    // positive.
    return dpi > 0 ? dpi : CImageFileBitmap::DefaultResolution;
}

// The source and image file of a picture, from the header read into info.
std::pair<std::shared_ptr<CImageSource>, std::shared_ptr<CImageFileBitmap>> BitmapFileOf(const CString& path,
                                                                                        const BitmapFileInfo& info)
{
    // Zeros keep the values defined if a getter sets nothing; a resolution left at 0 becomes the
    // default in the constructor.
    int width = 0;
    int height = 0;
    int dpiX = 0;
    int dpiY = 0;
    info.Width(&width);
    info.Height(&height);
    info.ResolutionX(&dpiX);
    info.ResolutionY(&dpiY);
    auto source = std::make_shared<CImageSource>(path);
    auto file = std::make_shared<CImageFileBitmap>(source, GetPathFileName(path), width, height, dpiX, dpiY);
    return {source, file};
}
} // namespace

CImageFileBitmap::CImageFileBitmap(std::shared_ptr<CImageSource> source, const CString& name, int pixelWidth,
                                   int pixelHeight, int resolutionX, int resolutionY)
    : CImageFile(std::move(source), name), m_pixelWidth(pixelWidth), m_pixelHeight(pixelHeight),
      m_resolutionX(ResolutionOrDefault(resolutionX)), m_resolutionY(ResolutionOrDefault(resolutionY))
{
}

float CImageFileBitmap::GetWidthInches() const
{
    // The casts come before the division to keep the fraction: 1000 pixels at 300 give 3.33
    // inches, not 3.
    return static_cast<float>(m_pixelWidth) / static_cast<float>(m_resolutionX);
}

float CImageFileBitmap::GetHeightInches() const
{
    return static_cast<float>(m_pixelHeight) / static_cast<float>(m_resolutionY);
}

std::unique_ptr<Bitmap> CImageFileBitmap::LoadPreviewBitmap()
{
    CImageFileBitmapLoader loader(*this);
    return loader.Load(GetSource()->GetReadPath(), PreviewBudget);
}

std::unique_ptr<Bitmap> CImageFileBitmap::LoadBitmap(const QSize& needed)
{
    CImageFileBitmapLoader loader(*this);
    // A budget of 0 selects the full picture in the loader.
    return loader.Load(GetSource()->GetReadPath(), 0, needed);
}

std::pair<std::shared_ptr<CImageSource>, std::shared_ptr<CImageFileBitmap>> OpenBitmapFile(const CString& path)
{
    BitmapFileInfo info;
    if (info.Open(path) != S_OK)
        return {};
    return BitmapFileOf(path, info);
}

std::pair<std::shared_ptr<CImageSource>, std::shared_ptr<CImageFileBitmap>> OpenBitmapFile(ProbedFile& file)
{
    BitmapFileInfo info;
    // The rewind matters because earlier reads may have moved the position; mid(1) drops the first
    // character, so ".jpg" is passed as "jpg".
    if (!file.seek(0) || info.OpenDevice(file, GetPathExtension(file.Path()).mid(1)) != S_OK)
        return {};
    return BitmapFileOf(file.Path(), info);
}
