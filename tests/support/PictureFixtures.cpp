/*
 * Builds pictures in memory and encodes them by hand as TIFF or icon files. Both encoders first
 * convert every picture to RGB888, then append little-endian fields to a byte array whose current
 * size serves as the file offset of what comes next. The TIFF writer goes page by page and patches
 * each directory's offset into the link before it, while the icon writer builds all picture bodies
 * first because its directory needs their sizes.
 */
#include "PictureFixtures.h"

#include <QFile>

namespace
{
void Le16(QByteArray& out, quint32 v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

void Le32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void SetLe32(QByteArray& out, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A directory entry has four bytes for its value. A single SHORT (type 3) sits in the first two
// with zeros after it; data too long for four bytes, such as three SHORTs, is given as a file
// offset instead.
void Entry(QByteArray& ifd, quint16 tag, quint16 type, quint32 count, quint32 value)
{
    Le16(ifd, tag);
    Le16(ifd, type);
    Le32(ifd, count);
    if (type == 3 && count == 1) {
        Le16(ifd, value);
        Le16(ifd, 0);
    } else {
        Le32(ifd, value);
    }
}
} // namespace

namespace PictureFixtures
{
QImage Patterned(int width, int height, unsigned seed)
{
    QImage image(width, height, QImage::Format_RGB888);
    // The state wraps at 32 bits and depends on the seed alone, so the same size and seed give the
    // same pixels on every run. The top byte is used because the low bits of such a generator
    // repeat after short periods.
    unsigned state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < width * 3; ++x) {
            state = state * 1664525u + 1013904223u;
            p[x] = static_cast<uchar>(state >> 24);
        }
    }
    return image;
}

QImage Flat(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

QByteArray MultiPageTiff(const QList<QImage>& pages, int dpi, int orientation)
{
    QByteArray out("II");
    Le16(out, 42);
    Le32(out, 0); // first directory, patched below
    int linkAt = 4;
    for (const QImage& source : pages) {
        const QImage page = source.convertToFormat(QImage::Format_RGB888);
        const quint32 w = static_cast<quint32>(page.width());
        const quint32 h = static_cast<quint32>(page.height());
        const quint32 dataAt = static_cast<quint32>(out.size());
        // Rows are copied one at a time, since QImage pads each scan line to four bytes and the
        // TIFF strip must hold exactly w * h * 3 bytes.
        for (int y = 0; y < page.height(); ++y)
            out.append(reinterpret_cast<const char*>(page.constScanLine(y)), page.width() * 3);
        // TIFF wants directories at even offsets. A 1 x 1 page puts 3 bytes at offset 8 and ends
        // at 11, so one zero moves the next field to 12; the fields up to the directory have even
        // sizes.
        if (out.size() & 1)
            out.append('\0');
        const quint32 bitsAt = static_cast<quint32>(out.size());
        Le16(out, 8);
        Le16(out, 8);
        Le16(out, 8);
        const quint32 resAt = static_cast<quint32>(out.size());
        Le32(out, static_cast<quint32>(dpi));
        Le32(out, 1);
        const quint32 ifdAt = static_cast<quint32>(out.size());
        SetLe32(out, linkAt, ifdAt);
        QByteArray ifd;
        // The count must match the entries written below, which stand in ascending tag order as
        // TIFF requires: ten fixed ones, three more for a resolution and one for an orientation
        // other than 1.
        const int count = (dpi > 0 ? 13 : 10) + (orientation != 1 ? 1 : 0);
        Le16(ifd, static_cast<quint32>(count));
        Entry(ifd, 256, 4, 1, w);
        Entry(ifd, 257, 4, 1, h);
        Entry(ifd, 258, 3, 3, bitsAt);
        Entry(ifd, 259, 3, 1, 1);
        Entry(ifd, 262, 3, 1, 2);
        Entry(ifd, 273, 4, 1, dataAt);
        if (orientation != 1)
            Entry(ifd, 274, 3, 1, static_cast<quint32>(orientation));
        Entry(ifd, 277, 3, 1, 3);
        Entry(ifd, 278, 4, 1, h);
        Entry(ifd, 279, 4, 1, w * h * 3);
        if (dpi > 0) {
            Entry(ifd, 282, 5, 1, resAt);
            Entry(ifd, 283, 5, 1, resAt);
        }
        Entry(ifd, 284, 3, 1, 1);
        if (dpi > 0)
            Entry(ifd, 296, 3, 1, 2);
        // The link to the next directory follows the last entry. It stays 0, which ends the chain,
        // unless another page comes and SetLe32 fills it in. With ten entries it lies 2 + 10 * 12
        // = 122 bytes after the directory's start.
        linkAt = static_cast<int>(ifdAt) + ifd.size();
        Le32(ifd, 0); // next directory
        out.append(ifd);
    }
    return out;
}

QByteArray Icon(const QList<QImage>& sizes)
{
    QByteArray out;
    Le16(out, 0);
    Le16(out, 1);
    Le16(out, static_cast<quint32>(sizes.size()));
    QList<QByteArray> bodies;
    for (const QImage& source : sizes) {
        const QImage image = source.convertToFormat(QImage::Format_RGB888);
        const int w = image.width(), h = image.height();
        QByteArray body;
        Le32(body, 40);
        Le32(body, static_cast<quint32>(w));
        // An icon's bitmap header states twice the picture height, because it counts the colour
        // rows and the mask rows together.
        Le32(body, static_cast<quint32>(h * 2));
        Le16(body, 1);
        Le16(body, 24);
        for (int i = 0; i < 6; ++i)
            Le32(body, 0);
        // Rows are padded to four bytes: a width of 3 has 9 colour bytes and takes 12. They are
        // stored from the bottom up, with blue first.
        const int rowBytes = ((w * 24 + 31) / 32) * 4;
        for (int y = h - 1; y >= 0; --y) {
            const uchar* p = image.constScanLine(y);
            QByteArray row(rowBytes, '\0');
            for (int x = 0; x < w; ++x) {
                row[x * 3] = static_cast<char>(p[x * 3 + 2]);
                row[x * 3 + 1] = static_cast<char>(p[x * 3 + 1]);
                row[x * 3 + 2] = static_cast<char>(p[x * 3]);
            }
            body.append(row);
        }
        const int maskBytes = ((w + 31) / 32) * 4;
        // A mask of zero bits leaves every pixel opaque.
        body.append(QByteArray(maskBytes * h, '\0'));
        bodies.append(body);
    }
    // Bodies start after the 6-byte header and one 16-byte entry per picture, so with two pictures
    // the first lies at 38.
    quint32 offset = 6 + 16 * static_cast<quint32>(sizes.size());
    for (int i = 0; i < sizes.size(); ++i) {
        // The size fields are single bytes, in which 0 stands for 256.
        out.append(static_cast<char>(sizes[i].width() >= 256 ? 0 : sizes[i].width()));
        out.append(static_cast<char>(sizes[i].height() >= 256 ? 0 : sizes[i].height()));
        out.append('\0');
        out.append('\0');
        Le16(out, 1);
        Le16(out, 24);
        Le32(out, static_cast<quint32>(bodies[i].size()));
        Le32(out, offset);
        offset += static_cast<quint32>(bodies[i].size());
    }
    for (const QByteArray& b : bodies)
        out.append(b);
    return out;
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// An empty result means either an empty file or one that could not be opened.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace PictureFixtures
