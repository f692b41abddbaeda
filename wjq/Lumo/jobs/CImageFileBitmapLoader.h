#pragma once
// Loads a bitmap file for an image file at 24 bits, with progress events that stop the load when
// the image file's loading task is cancelled. A preview is read from the smallest stored size of a
// file that holds several and decoded straight at the preview size; the picture for printing is
// the file's main picture, decoded at no less than the size the print needs where the format
// allows (JPEG), else at full size.

#include "imaging/BitmapEvents.h"
#include "platform/WinTypes.h"

#include <QSize>
#include <memory>

class Bitmap;
class CImageFile;

class CImageFileBitmapLoader : public BitmapEvents
{
public:
    explicit CImageFileBitmapLoader(const CImageFile& file) : m_file(file) {}

    // Loads path: with a byte budget as a preview within it, without one (0) the full picture, at
    // no less than needed pixels (as the picture is seen) when that is given. Null when the file
    // cannot be read or the load was stopped.
    std::unique_ptr<Bitmap> Load(const CString& path, int previewBudget = 0, const QSize& needed = QSize());

    short Progress(int step, int steps, void* user) override;

private:
    const CImageFile& m_file;
};
