#pragma once
// Reads TARGA files of the kinds that users meet: true colour, grey and colour-mapped, each
// uncompressed or run-length compressed, with or without the version 2 footer. The decoding is
// the one of the stb image library (Debian's libstb-dev); the header check here asks that
// library's own header test, so the file information and the loader agree on every file.

#include "platform/WinTypes.h"

#include <QSize>

class QIODevice;
class QImage;

class TargaReader
{
public:
    // Reads the header at the start of the device and checks that the pixel data is all there
    // (uncompressed: by its length; run-length compressed: by walking the packets). False for a
    // kind the decoder does not read, a side outside 1..65535 or a cut-off file.
    static bool Inspect(QIODevice& device, QSize* size, bool* grey);

    // Decodes the picture at the start of the device as 24-bit RGB (alpha is dropped). No picture
    // over maxPixels is allocated. S_OK; E_OUTOFMEMORY when it is too large or memory cannot be
    // had; E_FAIL when the data is damaged or ends early (a read that fails ends it too).
    static HRESULT Decode(QIODevice& device, qint64 maxPixels, QImage& picture);
};
