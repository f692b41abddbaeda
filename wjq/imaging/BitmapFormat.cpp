#include "imaging/BitmapFormat.h"

namespace BitmapFormat
{
bool IsWritable(int code)
{
    switch (code) {
    case Tiff:
    case Targa:
    case WindowsBitmap:
    case Jpeg:
    case JpegProgressive:
    case JpegJfif:
    case JpegJfifProgressive:
    case JpegExif:
    case JpegExifProgressive:
    case Png:
        return true;
    default:
        return false;
    }
}

int WriteCode(int code)
{
    switch (code) {
    case JpegJfif:
    case JpegExif:
        return Jpeg;
    case JpegJfifProgressive:
    case JpegExifProgressive:
        return JpegProgressive;
    default:
        return code;
    }
}

int JpegQuality(int qualityCode)
{
    // Code 2 is what the print configuration uses unless the registry says otherwise.
    static constexpr int table[] = {75, 95, 90, 80, 65, 50};
    constexpr int last = static_cast<int>(sizeof table / sizeof table[0]) - 1;
    if (qualityCode < 0)
        return table[0];
    if (qualityCode > last)
        return table[last];
    return table[qualityCode];
}
} // namespace BitmapFormat
