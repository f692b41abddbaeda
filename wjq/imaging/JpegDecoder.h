#pragma once
// Decodes JPEG files with libjpeg-turbo straight into 24-bit rows, at the smallest of the
// decoder's reduced scales (M/8 of the stored size, M from 1 to 8) that is not below the size
// that is needed, so a preview or a print at a lower resolution never decodes the full picture.
// Any warning about damaged data (a cut-off file, a bad code, a lost marker) fails the decode:
// the decoder would otherwise fill the rest with grey and call it a picture.

#include "platform/WinTypes.h"

#include <QSize>
#include <QString>

class QIODevice;
class QImage;

class JpegDecoder
{
public:
    // The smallest M (1..8) for which the picture of stored size, scaled by M/8 (sides rounded
    // up), is at least needed in both sides; 8 for an empty needed size.
    static int ScaleFor(const QSize& stored, const QSize& needed);

    // Decodes the JPEG read from the device's start. needed empty: the full size. Nothing over
    // maxPixels is allocated, whatever the frame header says. S_OK; E_OUTOFMEMORY when the
    // picture is too large or memory cannot be had; E_FAIL when the data is damaged, cut off or
    // cannot be read (error says which).
    static HRESULT Decode(QIODevice& device, const QSize& needed, qint64 maxPixels, QImage& picture, QString& error);
};
