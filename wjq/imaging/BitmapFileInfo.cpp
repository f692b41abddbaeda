#include "imaging/BitmapFileInfo.h"

#include "imaging/BitmapFormat.h"
#include "imaging/PictureOps.h"
#include "imaging/TargaReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <cmath>
#include <limits>

// What a header read gives.
struct BitmapFileInfo::Header
{
    int format = 0;
    int options = 0;
    QSize size;
    int dpiX = 0;
    int dpiY = 0;
    QList<QSize> sizes;        // as stored
    QList<int> orientations;   // Exif orientation of each stored size (1: as stored)
};

namespace
{
// Pictures wider or higher than this are taken for damaged headers.
constexpr qint64 MaxSide = 1 << 20;
// A file with more pages than this is taken for a damaged chain.
constexpr int MaxPages = 4096;

quint16 Le16(const uchar* p) { return static_cast<quint16>(p[0] | (p[1] << 8)); }
quint16 Be16(const uchar* p) { return static_cast<quint16>((p[0] << 8) | p[1]); }
quint32 Le32(const uchar* p)
{
    return static_cast<quint32>(p[0]) | (static_cast<quint32>(p[1]) << 8) | (static_cast<quint32>(p[2]) << 16) |
           (static_cast<quint32>(p[3]) << 24);
}
quint32 Be32(const uchar* p)
{
    return (static_cast<quint32>(p[0]) << 24) | (static_cast<quint32>(p[1]) << 16) | (static_cast<quint32>(p[2]) << 8) |
           static_cast<quint32>(p[3]);
}

int DpiFromValue(double dotsPerInch)
{
    if (!(dotsPerInch > 0) || !std::isfinite(dotsPerInch))
        return 0;
    const double rounded = std::floor(dotsPerInch + 0.5);
    return rounded > 65535 ? 65535 : static_cast<int>(rounded);
}

int DpiFromPerMetre(double perMetre)
{
    return DpiFromValue(perMetre * 0.0254);
}

bool SideOk(qint64 side)
{
    return side > 0 && side <= MaxSide;
}

// Reads exact ranges of the file; a range past the end fails.
class Source
{
public:
    explicit Source(QIODevice& device) : m_device(device), m_size(device.size()) {}
    qint64 Size() const { return m_size; }
    QIODevice& Device() { return m_device; }
    bool Read(qint64 offset, qint64 length, QByteArray& out)
    {
        if (offset < 0 || length < 0 || offset > m_size || length > m_size - offset)
            return false;
        if (!m_device.seek(offset))
            return false;
        out = m_device.read(length);
        return out.size() == length;
    }

private:
    QIODevice& m_device;
    qint64 m_size;
};

using Header = BitmapFileInfo::Header;

const uchar* U(const QByteArray& b) { return reinterpret_cast<const uchar*>(b.constData()); }

// --- TIFF (also the inside of Exif blocks) ---

class TiffReader
{
public:
    TiffReader(Source& source, qint64 base, qint64 length) : m_source(source), m_base(base), m_length(length) {}

    bool Start(qint64* firstIfd)
    {
        QByteArray h;
        if (!Get(0, 8, h))
            return false;
        if (h.startsWith("II"))
            m_little = true;
        else if (h.startsWith("MM"))
            m_little = false;
        else
            return false;
        if (W(U(h) + 2) != 42)
            return false;
        *firstIfd = L(U(h) + 4);
        return true;
    }

    struct Entry
    {
        quint16 tag;
        quint16 type;
        quint32 count;
        QByteArray field; // the four value bytes
    };

    bool ReadIfd(qint64 offset, QList<Entry>& entries, qint64* next)
    {
        QByteArray countBytes;
        if (!Get(offset, 2, countBytes))
            return false;
        const int count = W(U(countBytes));
        QByteArray body;
        if (count == 0 || !Get(offset + 2, static_cast<qint64>(count) * 12 + 4, body))
            return false;
        entries.clear();
        for (int i = 0; i < count; ++i) {
            const uchar* e = U(body) + i * 12;
            entries.append({W(e), W(e + 2), L(e + 4), QByteArray(reinterpret_cast<const char*>(e + 8), 4)});
        }
        *next = L(U(body) + count * 12);
        return true;
    }

    static int TypeSize(quint16 type)
    {
        switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: return 4;
        case 5: case 10: case 12: return 8;
        default: return 0;
        }
    }

    // The values of a SHORT or LONG entry. False when the type is another or the data lies
    // outside the file.
    bool Integers(const Entry& e, QList<quint32>& out)
    {
        out.clear();
        const int size = TypeSize(e.type);
        if ((e.type != 3 && e.type != 4) || e.count == 0)
            return false;
        const qint64 bytes = static_cast<qint64>(e.count) * size;
        QByteArray data;
        if (bytes <= 4)
            data = e.field.left(static_cast<int>(bytes));
        else if (bytes > m_length || !Get(L(U(e.field)), bytes, data))
            return false;
        out.reserve(static_cast<int>(e.count));
        for (quint32 i = 0; i < e.count; ++i)
            out.append(e.type == 3 ? W(U(data) + i * 2) : L(U(data) + i * 4));
        return true;
    }

    bool Integer(const Entry& e, quint32* value)
    {
        if ((e.type != 3 && e.type != 4) || e.count < 1)
            return false;
        *value = e.type == 3 ? W(U(e.field)) : L(U(e.field));
        return true;
    }

    bool Rational(const Entry& e, double* value)
    {
        if (e.type != 5 || e.count < 1)
            return false;
        QByteArray data;
        if (!Get(L(U(e.field)), 8, data))
            return false;
        const quint32 num = L(U(data));
        const quint32 den = L(U(data) + 4);
        *value = den == 0 ? 0.0 : static_cast<double>(num) / den;
        return true;
    }

    qint64 Length() const { return m_length; }

private:
    bool Get(qint64 offset, qint64 length, QByteArray& out)
    {
        if (offset < 0 || length < 0 || offset > m_length || length > m_length - offset)
            return false;
        return m_source.Read(m_base + offset, length, out);
    }
    quint16 W(const uchar* p) const { return m_little ? Le16(p) : Be16(p); }
    quint32 L(const uchar* p) const { return m_little ? Le32(p) : Be32(p); }

    Source& m_source;
    qint64 m_base;
    qint64 m_length;
    bool m_little = true;
};

// The orientation tag of one directory: 1 to 8, 1 when it is missing or out of range.
int TiffOrientation(TiffReader& tiff, const QList<TiffReader::Entry>& entries)
{
    for (const auto& e : entries) {
        if (e.tag != 274)
            continue;
        quint32 value = 1;
        if (!tiff.Integer(e, &value) || value < 1 || value > 8)
            return 1;
        return static_cast<int>(value); // the first entry only
    }
    return 1;
}

// Resolution tags of one directory: dpi, or 0 when none is stated.
void TiffResolution(TiffReader& tiff, const QList<TiffReader::Entry>& entries, int* dpiX, int* dpiY)
{
    double x = 0, y = 0;
    quint32 unit = 2;
    QSet<quint16> seen;
    for (const auto& e : entries) {
        // A repeated tag counts once, as its first entry, which is the one the decoder takes.
        if (seen.contains(e.tag))
            continue;
        seen.insert(e.tag);
        if (e.tag == 282)
            tiff.Rational(e, &x);
        else if (e.tag == 283)
            tiff.Rational(e, &y);
        else if (e.tag == 296)
            tiff.Integer(e, &unit);
    }
    const double factor = unit == 2 ? 1.0 : unit == 3 ? 2.54 : 0.0;
    *dpiX = DpiFromValue(x * factor);
    *dpiY = DpiFromValue(y * factor);
}

bool ReadTiff(Source& source, Header& h)
{
    TiffReader tiff(source, 0, source.Size());
    qint64 offset = 0;
    if (!tiff.Start(&offset))
        return false;
    QSet<qint64> seen;
    QList<TiffReader::Entry> entries;
    while (offset != 0 && h.sizes.size() < MaxPages) {
        if (seen.contains(offset))
            break; // a loop in the chain: the pages up to here stand
        seen.insert(offset);
        qint64 next = 0;
        if (!tiff.ReadIfd(offset, entries, &next)) {
            if (h.sizes.isEmpty())
                return false;
            break;
        }
        quint32 width = 0, height = 0, compression = 1, photometric = 2;
        QList<quint32> offsets, counts, values;
        QSet<quint16> tags;
        for (const auto& e : entries) {
            // A repeated tag counts once, as its first entry: the decoder takes that one, and the
            // size measured here must be the size it allocates.
            if (tags.contains(e.tag))
                continue;
            tags.insert(e.tag);
            switch (e.tag) {
            case 256: tiff.Integer(e, &width); break;
            case 257: tiff.Integer(e, &height); break;
            case 259: tiff.Integer(e, &compression); break;
            case 262: tiff.Integer(e, &photometric); break;
            case 273: case 324:
                if (!tiff.Integers(e, offsets))
                    return false;
                break;
            case 279: case 325:
                if (!tiff.Integers(e, counts))
                    return false;
                break;
            default: break;
            }
        }
        if (!SideOk(width) || !SideOk(height) || offsets.isEmpty()) {
            if (h.sizes.isEmpty())
                return false;
            break;
        }
        // Strips or tiles that reach past the end: a cut-off file.
        for (int i = 0; i < offsets.size() && i < counts.size(); ++i) {
            if (static_cast<qint64>(offsets[i]) + counts[i] > source.Size())
                return false;
        }
        if (h.sizes.isEmpty()) {
            h.size = QSize(static_cast<int>(width), static_cast<int>(height));
            if (compression != 1)
                h.options |= BitmapFormat::OptionCompressed;
            if (photometric <= 1)
                h.options |= BitmapFormat::OptionGrey;
            TiffResolution(tiff, entries, &h.dpiX, &h.dpiY);
        }
        h.sizes.append(QSize(static_cast<int>(width), static_cast<int>(height)));
        h.orientations.append(TiffOrientation(tiff, entries));
        offset = next;
    }
    // A first directory offset of 0 names no page at all: nothing to read.
    if (h.sizes.isEmpty())
        return false;
    h.format = BitmapFormat::Tiff;
    return true;
}

// --- JPEG ---

bool ReadJpeg(Source& source, Header& h)
{
    qint64 pos = 2;
    bool exif = false;
    bool jfifDensity = false;
    int exifX = 0, exifY = 0;
    int orientation = 1;
    QByteArray b;
    for (;;) {
        if (!source.Read(pos, 1, b))
            return false;
        if (U(b)[0] != 0xFF)
            return false;
        // Fill bytes may repeat 0xFF.
        uchar marker = 0xFF;
        while (marker == 0xFF) {
            ++pos;
            if (!source.Read(pos, 1, b))
                return false;
            marker = U(b)[0];
        }
        ++pos;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // stand-alone markers
        if (marker == 0xD9 || marker == 0xDA)
            return false; // end or scan before any frame header
        if (!source.Read(pos, 2, b))
            return false;
        const int length = Be16(U(b));
        if (length < 2)
            return false;
        QByteArray seg;
        const bool isFrame = (marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            if (length < 8 || !source.Read(pos + 2, length - 2, seg))
                return false;
            const int height = Be16(U(seg) + 1);
            const int width = Be16(U(seg) + 3);
            const int components = U(seg)[5];
            if (!SideOk(width) || !SideOk(height) || components < 1)
                return false;
            h.size = QSize(width, height);
            if (components == 1)
                h.options |= BitmapFormat::OptionGrey;
            const bool progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            h.format = exif ? (progressive ? BitmapFormat::JpegExifProgressive : BitmapFormat::JpegExif)
                            : (progressive ? BitmapFormat::JpegJfifProgressive : BitmapFormat::JpegJfif);
            if (!jfifDensity) {
                h.dpiX = exifX;
                h.dpiY = exifY;
            }
            h.sizes = {h.size};
            h.orientations = {orientation};
            return true;
        }
        if (marker == 0xE0 && length >= 16) {
            if (!source.Read(pos + 2, 14, seg))
                return false;
            if (seg.startsWith(QByteArray("JFIF\0", 5))) {
                const int units = U(seg)[7];
                const int x = Be16(U(seg) + 8);
                const int y = Be16(U(seg) + 10);
                if (units == 1 || units == 2) {
                    const double f = units == 1 ? 1.0 : 2.54;
                    h.dpiX = DpiFromValue(x * f);
                    h.dpiY = DpiFromValue(y * f);
                    jfifDensity = h.dpiX > 0 || h.dpiY > 0;
                }
            }
        } else if (marker == 0xE1 && length >= 8 + 6) {
            if (!source.Read(pos + 2, 6, seg))
                return false;
            if (seg == QByteArray("Exif\0\0", 6)) {
                exif = true;
                TiffReader tiff(source, pos + 8, length - 8);
                qint64 ifd = 0;
                QList<TiffReader::Entry> entries;
                qint64 next = 0;
                if (tiff.Start(&ifd) && tiff.ReadIfd(ifd, entries, &next)) {
                    TiffResolution(tiff, entries, &exifX, &exifY);
                    orientation = TiffOrientation(tiff, entries);
                }
            }
        }
        pos += length;
    }
}

// --- PNG ---

bool ReadPng(Source& source, Header& h)
{
    qint64 pos = 8;
    QByteArray b;
    bool haveHeader = false;
    for (int chunks = 0; chunks < 100000; ++chunks) {
        if (!source.Read(pos, 8, b))
            return haveHeader; // no data chunk: the decoder will say so
        const quint32 length = Be32(U(b));
        const QByteArray type = b.mid(4, 4);
        if (length > 0x7FFFFFFFu || static_cast<qint64>(length) + 12 > source.Size() - pos)
            return false;
        if (!haveHeader) {
            QByteArray ihdr;
            if (type != "IHDR" || length < 13 || !source.Read(pos + 8, 13, ihdr))
                return false;
            const quint32 width = Be32(U(ihdr));
            const quint32 height = Be32(U(ihdr) + 4);
            if (!SideOk(width) || !SideOk(height))
                return false;
            h.size = QSize(static_cast<int>(width), static_cast<int>(height));
            if (U(ihdr)[9] == 0)
                h.options |= BitmapFormat::OptionGrey;
            haveHeader = true;
        } else if (type == "pHYs" && length >= 9) {
            QByteArray phys;
            if (!source.Read(pos + 8, 9, phys))
                return false;
            if (U(phys)[8] == 1) {
                h.dpiX = DpiFromPerMetre(Be32(U(phys)));
                h.dpiY = DpiFromPerMetre(Be32(U(phys) + 4));
            }
        } else if (type == "IDAT" || type == "IEND") {
            break;
        }
        pos += static_cast<qint64>(length) + 12;
    }
    h.format = BitmapFormat::Png;
    return haveHeader;
}

// --- Windows bitmap ---

bool ReadBmp(Source& source, Header& h)
{
    QByteArray b;
    if (!source.Read(0, 18, b))
        return false;
    const quint32 dataOffset = Le32(U(b) + 10);
    const quint32 infoSize = Le32(U(b) + 14);
    qint64 width = 0, height = 0;
    int bitCount = 0;
    quint32 compression = 0, coloursUsed = 0;
    if (infoSize == 12) {
        if (!source.Read(14, 12, b))
            return false;
        width = Le16(U(b) + 4);
        height = Le16(U(b) + 6);
        bitCount = Le16(U(b) + 10);
    } else if (infoSize >= 40 && infoSize <= 256) {
        if (!source.Read(14, 40, b))
            return false;
        width = static_cast<qint32>(Le32(U(b) + 4));
        height = static_cast<qint32>(Le32(U(b) + 8));
        bitCount = Le16(U(b) + 14);
        compression = Le32(U(b) + 16);
        h.dpiX = DpiFromPerMetre(static_cast<qint32>(Le32(U(b) + 24)));
        h.dpiY = DpiFromPerMetre(static_cast<qint32>(Le32(U(b) + 28)));
        coloursUsed = Le32(U(b) + 32);
    } else {
        return false;
    }
    if (height < 0)
        height = -height;
    if (!SideOk(width) || !SideOk(height))
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    if (dataOffset >= source.Size())
        return false;
    if (compression == 0 || compression == 3) {
        // Uncompressed rows: a file shorter than its rows is cut off.
        const qint64 rowBytes = ((width * bitCount + 31) / 32) * 4;
        if (rowBytes * height > source.Size() - dataOffset)
            return false;
    } else if (compression != 1 && compression != 2) {
        return false;
    }
    if (bitCount == 8) {
        const qint64 paletteAt = 14 + static_cast<qint64>(infoSize) + (compression == 3 && infoSize == 40 ? 12 : 0);
        const quint32 entries = coloursUsed == 0 || coloursUsed > 256 ? 256 : coloursUsed;
        const int entrySize = infoSize == 12 ? 3 : 4;
        QByteArray palette;
        if (source.Read(paletteAt, static_cast<qint64>(entries) * entrySize, palette) && paletteAt + palette.size() <= dataOffset) {
            bool grey = true;
            for (quint32 i = 0; i < entries && grey; ++i) {
                const uchar* p = U(palette) + i * entrySize;
                grey = p[0] == p[1] && p[1] == p[2];
            }
            if (grey)
                h.options |= BitmapFormat::OptionGrey;
        }
    }
    h.size = QSize(static_cast<int>(width), static_cast<int>(height));
    h.format = BitmapFormat::WindowsBitmap;
    return true;
}

// --- TARGA (no signature at the start: the version 2 footer or the file name tells) ---

bool ReadTarga(Source& source, Header& h, bool namedTarga)
{
    QByteArray footer;
    const bool signed2 = source.Read(source.Size() - 18, 18, footer) && footer.startsWith("TRUEVISION-XFILE.");
    if (!signed2 && !namedTarga)
        return false;
    // Exactly what the loader decodes, so a file taken here always loads.
    bool grey = false;
    if (!TargaReader::Inspect(source.Device(), &h.size, &grey))
        return false;
    if (grey)
        h.options |= BitmapFormat::OptionGrey;
    h.format = BitmapFormat::Targa;
    return true;
}

// --- Windows icons and cursors ---

bool ReadIco(Source& source, Header& h)
{
    QByteArray b;
    if (!source.Read(0, 6, b))
        return false;
    const int type = Le16(U(b) + 2);
    const int count = Le16(U(b) + 4);
    if (Le16(U(b)) != 0 || (type != 1 && type != 2) || count < 1)
        return false;
    QByteArray dir;
    if (!source.Read(6, static_cast<qint64>(count) * 16, dir))
        return false;
    for (int i = 0; i < count; ++i) {
        const uchar* e = U(dir) + i * 16;
        int width = e[0] ? e[0] : 256;
        int height = e[1] ? e[1] : 256;
        const quint32 bytes = Le32(e + 8);
        const quint32 offset = Le32(e + 12);
        if (bytes == 0 || static_cast<qint64>(offset) + bytes > source.Size())
            return false;
        // The decoder sizes the picture by the embedded PNG's or bitmap's own header, not by the
        // directory: that is the size to report and to hold against the limit.
        QByteArray inner;
        if (!source.Read(offset, std::min<qint64>(bytes, 24), inner) || inner.size() < 12)
            return false;
        if (inner.startsWith("\x89PNG\r\n\x1A\n")) {
            if (inner.size() < 24 || inner.mid(12, 4) != "IHDR")
                return false;
            const quint32 w = Be32(U(inner) + 16);
            const quint32 hgt = Be32(U(inner) + 20);
            if (!SideOk(w) || !SideOk(hgt))
                return false;
            width = static_cast<int>(w);
            height = static_cast<int>(hgt);
        } else {
            const qint64 w = static_cast<qint32>(Le32(U(inner) + 4));
            const qint64 hgt = static_cast<qint32>(Le32(U(inner) + 8)) / 2;
            if (!SideOk(w) || !SideOk(hgt < 0 ? -hgt : hgt))
                return false;
            width = static_cast<int>(w);
            height = static_cast<int>(hgt < 0 ? -hgt : hgt);
        }
        h.sizes.append(QSize(width, height));
    }
    h.size = h.sizes.first();
    h.format = BitmapFormat::WindowsIcon;
    return true;
}

// --- GIF, WebP and the portable any-maps: sizes only ---

bool ReadGif(Source& source, Header& h)
{
    QByteArray b;
    if (!source.Read(0, 10, b))
        return false;
    const int width = Le16(U(b) + 6);
    const int height = Le16(U(b) + 8);
    if (width <= 0 || height <= 0)
        return false;
    h.size = QSize(width, height);
    h.format = BitmapFormat::Gif;
    return true;
}

bool ReadWebP(Source& source, Header& h)
{
    QByteArray b;
    if (!source.Read(0, 30, b))
        return false;
    const QByteArray chunk = b.mid(12, 4);
    const uchar* p = U(b);
    int width = 0, height = 0;
    if (chunk == "VP8 ") {
        if (p[23] != 0x9D || p[24] != 0x01 || p[25] != 0x2A)
            return false;
        width = Le16(p + 26) & 0x3FFF;
        height = Le16(p + 28) & 0x3FFF;
    } else if (chunk == "VP8L") {
        if (p[20] != 0x2F)
            return false;
        const quint32 bits = Le32(p + 21);
        width = static_cast<int>(bits & 0x3FFF) + 1;
        height = static_cast<int>((bits >> 14) & 0x3FFF) + 1;
    } else if (chunk == "VP8X") {
        width = static_cast<int>(p[24] | (p[25] << 8) | (p[26] << 16)) + 1;
        height = static_cast<int>(p[27] | (p[28] << 8) | (p[29] << 16)) + 1;
    } else {
        return false;
    }
    // The extended header holds sides up to 2^24, beyond what any other header may claim.
    if (!SideOk(width) || !SideOk(height))
        return false;
    h.size = QSize(width, height);
    h.format = BitmapFormat::WebP;
    return true;
}

bool ReadPnm(Source& source, Header& h)
{
    QByteArray b;
    const qint64 length = std::min<qint64>(source.Size(), 1024);
    if (!source.Read(0, length, b))
        return false;
    const char kind = b[1];
    int at = 2;
    qint64 values[2] = {0, 0};
    for (qint64& value : values) {
        for (;;) {
            while (at < b.size() && (b[at] == ' ' || b[at] == '\t' || b[at] == '\r' || b[at] == '\n'))
                ++at;
            if (at < b.size() && b[at] == '#') {
                while (at < b.size() && b[at] != '\n')
                    ++at;
                continue;
            }
            break;
        }
        if (at >= b.size() || b[at] < '0' || b[at] > '9')
            return false;
        while (at < b.size() && b[at] >= '0' && b[at] <= '9' && value <= MaxSide)
            value = value * 10 + (b[at++] - '0');
    }
    if (!SideOk(values[0]) || !SideOk(values[1]))
        return false;
    h.size = QSize(static_cast<int>(values[0]), static_cast<int>(values[1]));
    if (kind == '1' || kind == '2' || kind == '4' || kind == '5')
        h.options |= BitmapFormat::OptionGrey;
    h.format = BitmapFormat::PortableAnyMap;
    return true;
}

bool Decodable(int format)
{
    if (format == BitmapFormat::Targa)
        return true; // our own reader
    static const QList<QByteArray> installed = QImageReader::supportedImageFormats();
    const char* name = BitmapFormat::QtReaderName(format);
    return name && installed.contains(QByteArray(name));
}

bool ReadHeader(QIODevice& device, const QString& suffix, Header& h)
{
    Source source(device);
    QByteArray magic;
    if (!source.Read(0, std::min<qint64>(source.Size(), 16), magic) || magic.size() < 4)
        return false;
    const uchar* m = U(magic);
    bool ok = false;
    if (magic.startsWith("II*") || magic.startsWith("MM\0*"))
        ok = ReadTiff(source, h);
    else if (m[0] == 0xFF && m[1] == 0xD8)
        ok = ReadJpeg(source, h);
    else if (magic.startsWith("\x89PNG\r\n\x1A\n"))
        ok = ReadPng(source, h);
    else if (magic.startsWith("BM"))
        ok = ReadBmp(source, h);
    else if (magic.startsWith("GIF87a") || magic.startsWith("GIF89a"))
        ok = ReadGif(source, h);
    else if (magic.startsWith("RIFF") && magic.mid(8, 4) == "WEBP")
        ok = ReadWebP(source, h);
    else if (m[0] == 'P' && m[1] >= '1' && m[1] <= '6')
        ok = ReadPnm(source, h);
    else if (m[0] == 0 && m[1] == 0 && (m[2] == 1 || m[2] == 2) && m[3] == 0)
        ok = ReadIco(source, h);
    if (!ok) {
        h = Header();
        const QString s = suffix.toLower();
        ok = ReadTarga(source, h, s == "tga" || s == "tpic" || s == "vda" || s == "icb" || s == "vst");
    }
    if (!ok || !Decodable(h.format))
        return false;
    if (h.sizes.isEmpty())
        h.sizes.append(h.size);
    while (h.orientations.size() < h.sizes.size())
        h.orientations.append(1);
    return true;
}
} // namespace

BitmapFileInfo::BitmapFileInfo() = default;

void BitmapFileInfo::Clear()
{
    m_format = 0;
    m_options = 0;
    m_size = QSize();
    m_fileSize = 0;
    m_dpiX = 0;
    m_dpiY = 0;
    m_sizes.clear();
    m_orientations.clear();
}

void BitmapFileInfo::Take(const Header& h, qint64 fileSize)
{
    // Everything is reported as the picture is seen: sides and resolutions of a picture that its
    // orientation turns by a quarter are swapped.
    m_format = h.format;
    m_options = h.options;
    m_fileSize = fileSize;
    m_orientations = h.orientations;
    m_sizes.clear();
    for (int i = 0; i < h.sizes.size(); ++i)
        m_sizes.append(PictureOps::SwapsSides(h.orientations.value(i, 1)) ? h.sizes[i].transposed() : h.sizes[i]);
    m_size = m_sizes.value(0, h.size);
    const bool swapped = PictureOps::SwapsSides(m_orientations.value(0, 1));
    m_dpiX = swapped ? h.dpiY : h.dpiX;
    m_dpiY = swapped ? h.dpiX : h.dpiY;
}

HRESULT BitmapFileInfo::Open(const QString& path)
{
    Clear();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return STG_E_FILENOTFOUND;
    return Read(file, QFileInfo(path).suffix());
}

HRESULT BitmapFileInfo::OpenDevice(QIODevice& device, const QString& suffix)
{
    Clear();
    if (!device.isReadable() || device.isSequential())
        return E_FAIL;
    return Read(device, suffix);
}

HRESULT BitmapFileInfo::OpenData(const QByteArray& data)
{
    Clear();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return Read(buffer, QString());
}

HRESULT BitmapFileInfo::Read(QIODevice& device, const QString& suffix)
{
    try {
        Header h;
        if (!ReadHeader(device, suffix, h))
            return E_FAIL;
        Take(h, device.size());
        return S_OK;
    } catch (const std::bad_alloc&) {
        Clear();
        return E_OUTOFMEMORY;
    } catch (...) {
        Clear();
        return E_FAIL;
    }
}

int BitmapFileInfo::Orientation(int index) const
{
    return m_orientations.value(index, 1);
}

HRESULT BitmapFileInfo::Format(int* code) const
{
    if (!code)
        return E_POINTER;
    *code = m_format;
    return S_OK;
}

HRESULT BitmapFileInfo::Options(int* options) const
{
    if (!options)
        return E_POINTER;
    *options = m_options;
    return S_OK;
}

HRESULT BitmapFileInfo::Width(int* width) const
{
    if (!width)
        return E_POINTER;
    *width = m_size.isValid() ? m_size.width() : 0;
    return S_OK;
}

HRESULT BitmapFileInfo::Height(int* height) const
{
    if (!height)
        return E_POINTER;
    *height = m_size.isValid() ? m_size.height() : 0;
    return S_OK;
}

HRESULT BitmapFileInfo::SizeMeasure(int* measure) const
{
    if (!measure)
        return E_POINTER;
    *measure = static_cast<int>(std::min<qint64>(m_fileSize, std::numeric_limits<int>::max()));
    return S_OK;
}

HRESULT BitmapFileInfo::ResolutionX(int* dpi) const
{
    if (!dpi)
        return E_POINTER;
    *dpi = m_dpiX;
    return S_OK;
}

HRESULT BitmapFileInfo::ResolutionY(int* dpi) const
{
    if (!dpi)
        return E_POINTER;
    *dpi = m_dpiY;
    return S_OK;
}

HRESULT BitmapFileInfo::StoredSizeCount(int* count) const
{
    if (!count)
        return E_POINTER;
    *count = static_cast<int>(m_sizes.size());
    return S_OK;
}

HRESULT BitmapFileInfo::StoredSize(int index, QSize* size) const
{
    if (!size)
        return E_POINTER;
    if (index < 0 || index >= m_sizes.size())
        return E_INVALIDARG;
    *size = m_sizes[index];
    return S_OK;
}
