#pragma once
// An ordinary bitmap file as an image file: its pixel size and resolution from the file's header,
// its preview and, for printing, the full picture.

#include "Lumo/jobs/CImageFile.h"

#include <QSize>

#include <memory>
#include <utility>

class ProbedFile;

class CImageFileBitmap : public CImageFile
{
public:
    // Files that state no resolution count as this many dots per inch.
    static constexpr int DefaultResolution = 300;

    CImageFileBitmap(std::shared_ptr<CImageSource> source, const CString& name, int pixelWidth, int pixelHeight,
                     int resolutionX, int resolutionY);

    bool IsScript() const override { return false; }
    std::unique_ptr<Bitmap> LoadPreviewBitmap() override;

    // The picture for rendering; null when it cannot be read. needed, when given, is the size in
    // pixels that the device draws it at: a JPEG is then decoded at its smallest reduced scale
    // not below it instead of at full size (the drawing reduces the rest).
    std::unique_ptr<Bitmap> LoadBitmap(const QSize& needed = QSize());

    int GetPixelWidth() const { return m_pixelWidth; }
    int GetPixelHeight() const { return m_pixelHeight; }
    int GetResolutionX() const { return m_resolutionX; }
    int GetResolutionY() const { return m_resolutionY; }
    float GetWidthInches() const;
    float GetHeightInches() const;

private:
    int m_pixelWidth;
    int m_pixelHeight;
    int m_resolutionX;
    int m_resolutionY;
};

// Opens path as a bitmap file: its source and its image file, both empty when the file is not a
// bitmap we can read.
std::pair<std::shared_ptr<CImageSource>, std::shared_ptr<CImageFileBitmap>> OpenBitmapFile(const CString& path);
// The same for a file the scanners hold open already: its header is read through that descriptor.
std::pair<std::shared_ptr<CImageSource>, std::shared_ptr<CImageFileBitmap>> OpenBitmapFile(ProbedFile& file);
