#pragma once
// The bitmap-file information object: what a file's header says (format, options, size,
// resolution, stored sizes) without decoding its pixels. Format codes and options: BitmapFormat.h.

#include "platform/WinTypes.h"

#include <QList>
#include <QSize>
#include <QString>

class QIODevice;

class BitmapFileInfo
{
public:
    BitmapFileInfo();

    // Reads the header of the file. S_OK (0) when the file can be read as a bitmap;
    // STG_E_FILENOTFOUND when it cannot be opened, E_FAIL when it is not a picture we read or its
    // header is damaged. A failed open leaves the object empty.
    HRESULT Open(const QString& path);
    // The same for a file held in memory (a picture stream read whole).
    HRESULT OpenData(const QByteArray& data);
    // The same for a file already open for reading (positioned anywhere); suffix is its name's
    // ending, which tells the formats that carry no signature. E_FAIL for a device not open.
    HRESULT OpenDevice(QIODevice& device, const QString& suffix);

    // All answers are 0 (or empty) until a file was opened. E_POINTER for a null out pointer.
    HRESULT Format(int* code) const;
    HRESULT Options(int* options) const;
    HRESULT Width(int* width) const;
    HRESULT Height(int* height) const;
    // The file's size in bytes (clamped to 2^31 - 1); divided by 32768 it gives the number of
    // progress steps worth showing while the file loads.
    HRESULT SizeMeasure(int* measure) const;
    // Dots per inch, rounded to 16 bits; 0 when the file states none.
    HRESULT ResolutionX(int* dpi) const;
    HRESULT ResolutionY(int* dpi) const;
    // Stored sizes of a file that holds several pictures (TIFF pages, icon sizes, each as its
    // embedded picture's own header states it); 1 for a single picture. E_INVALIDARG for an index out of range.
    HRESULT StoredSizeCount(int* count) const;
    HRESULT StoredSize(int index, QSize* size) const;

    // Plain accessors of the same values.
    bool IsOpen() const { return m_format != 0; }
    int FormatCode() const { return m_format; }
    int OptionBits() const { return m_options; }
    QSize Size() const { return m_size; }
    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }
    const QList<QSize>& StoredSizes() const { return m_sizes; }
    // The orientation that a camera recorded for stored size index (Exif values: 1 as stored,
    // 2 to 8 mirrored and/or turned; 1 when none is recorded). The sizes and resolutions above are
    // those of the picture turned upright; the loader turns it the same way.
    int Orientation(int index = 0) const;

    struct Header;

private:
    void Clear();
    HRESULT Read(QIODevice& device, const QString& suffix);
    void Take(const Header& h, qint64 fileSize);

    int m_format = 0;
    int m_options = 0;
    QSize m_size;
    qint64 m_fileSize = 0;
    int m_dpiX = 0;
    int m_dpiY = 0;
    QList<QSize> m_sizes;
    QList<int> m_orientations;
};
