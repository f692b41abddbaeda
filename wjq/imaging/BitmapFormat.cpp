/*
 * Answers questions about bitmap format and quality codes by plain switch and table lookups that
 * keep no state, with a defined answer for codes they do not know.
 */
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

// A code that cannot be written, such as Gif, also comes back unchanged, so the result alone does
// not say that writing is possible; IsWritable does.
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
    // Taken from the table's own size (here 5), so the clamp below follows when entries are added.
    constexpr int last = static_cast<int>(sizeof table / sizeof table[0]) - 1;
    if (qualityCode < 0)
        return table[0];
    if (qualityCode > last)
        return table[last];
    return table[qualityCode];
}
} // namespace BitmapFormat

const char* BitmapFormat::QtReaderName(int format)
{
    switch (format) {
    case BitmapFormat::Tiff: return "tiff";
    case BitmapFormat::Targa: return "tga";
    case BitmapFormat::WindowsBitmap: return "bmp";
    case BitmapFormat::JpegJfif:
    case BitmapFormat::JpegJfifProgressive:
    case BitmapFormat::JpegExif:
    case BitmapFormat::JpegExifProgressive: return "jpeg";
    case BitmapFormat::Gif: return "gif";
    case BitmapFormat::WindowsIcon: return "ico";
    case BitmapFormat::WebP: return "webp";
    case BitmapFormat::PortableAnyMap: return "ppm";
    case BitmapFormat::Png: return "png";
    // Jpeg and JpegProgressive end here too, because they are codes for writing only. Test for
    // null before using the name as a string.
    default: return nullptr;
    }
}

