#pragma once
// Loads a bitmap file for an image file: at 24 bits, the smallest stored size of a file that holds
// several, with progress events that stop the load when the image file's loading task is
// cancelled.

#include "imaging/BitmapEvents.h"
#include "Ostra/WinTypes.h"

#include <QSize>
#include <memory>

class Bitmap;
class CImageFile;

class CImageFileBitmapLoader : public BitmapEvents
{
public:
    explicit CImageFileBitmapLoader(const CImageFile& file) : m_file(file) {}

    // Loads path; with a non-empty budget size the picture is decoded straight at that size (a
    // preview never holds the full picture). Null when the file cannot be read or the load was
    // stopped.
    std::unique_ptr<Bitmap> Load(const CString& path, int byteBudget = 0);

    short Progress(int step, int steps, void* user) override;

private:
    const CImageFile& m_file;
};
