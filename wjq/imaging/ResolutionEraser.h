#pragma once
// Qt's writers always state a resolution (a QImage cannot hold "none"), so a picture without one
// is encoded into memory and its resolution fields are cleared here before the file is written.
// Otherwise a file that stated no resolution would come back at the writer's default.

#include <QByteArray>

class ResolutionEraser
{
public:
    // Clears the resolution of an encoded file of the format code: PNG loses its pHYs chunk,
    // JPEG gets JFIF density units 0 (aspect 1:1), BMP pixels per metre 0, TIFF loses its
    // resolution and resolution unit tags. False when the data does not have the layout Qt writes.
    static bool Erase(QByteArray& file, int format);
};
