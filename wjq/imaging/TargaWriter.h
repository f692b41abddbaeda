#pragma once
// Writes TARGA files, which Qt reads but does not write: uncompressed 24-bit true colour, rows
// from the top, no resolution (the format has none), with the version 2 footer so that readers
// can tell the file apart from other data.

#include <QImage>

class QIODevice;

class TargaWriter
{
public:
    // Writes picture (Format_RGB888; other formats are converted row by row). False when the
    // picture is empty or larger than 65535 pixels a side, or the device refuses a write.
    static bool Write(const QImage& picture, QIODevice& device);
};
