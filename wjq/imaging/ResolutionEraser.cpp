/*
 * Edits an encoded picture in memory, with one routine per format chosen by Erase. Each checks the
 * layout it relies on before changing a byte and returns false with the data untouched when that
 * fails. Only PNG gets shorter; the others overwrite fields in place, so their stored offsets stay
 * valid.
 */
#include "imaging/ResolutionEraser.h"

#include "imaging/BitmapFormat.h"

namespace
{
quint32 Be32(const uchar* p)
{
    return (static_cast<quint32>(p[0]) << 24) | (static_cast<quint32>(p[1]) << 16) | (static_cast<quint32>(p[2]) << 8) |
           static_cast<quint32>(p[3]);
}

bool ErasePng(QByteArray& file)
{
    // Chunks start after the 8-byte signature; each has 12 bytes around its data: length, type and
    // checksum.
    qint64 pos = 8;
    while (pos + 12 <= file.size()) {
        const uchar* p = reinterpret_cast<const uchar*>(file.constData()) + pos;
        const qint64 length = Be32(p);
        if (length > file.size() - pos - 12)
            return false;
        const QByteArray type(reinterpret_cast<const char*>(p + 4), 4);
        if (type == "pHYs") {
            // A pHYs chunk of 9 data bytes takes 21 bytes out; no other chunk's checksum covers
            // it.
            file.remove(static_cast<int>(pos), static_cast<int>(length + 12));
            return true;
        }
        // pHYs has to precede the image data, so the search can stop here.
        if (type == "IDAT" || type == "IEND")
            return true; // none written
        pos += length + 12;
    }
    return false;
}

bool EraseJpeg(QByteArray& file)
{
    // SOI, then the JFIF APP0 segment that libjpeg writes first.
    if (file.size() < 18 || static_cast<uchar>(file[2]) != 0xFF || static_cast<uchar>(file[3]) != 0xE0 ||
        file.mid(6, 5) != QByteArray("JFIF\0", 5))
        return false;
    file[13] = 0; // units: aspect ratio only
    // Both densities are big-endian words, set to 1 for square pixels.
    file[14] = 0;
    file[15] = 1;
    file[16] = 0;
    file[17] = 1;
    return true;
}

bool EraseBmp(QByteArray& file)
{
    if (file.size() < 54)
        return false;
    // Bytes 38 to 45 hold the two 32-bit pixels-per-metre fields.
    for (int i = 38; i < 46; ++i)
        file[i] = 0;
    return true;
}

bool EraseTiff(QByteArray& file)
{
    if (file.size() < 8)
        return false;
    const bool little = file.startsWith("II");
    auto word = [&](qint64 at) -> quint32 {
        const uchar* p = reinterpret_cast<const uchar*>(file.constData()) + at;
        return little ? (p[0] | (p[1] << 8)) : ((p[0] << 8) | p[1]);
    };
    auto dword = [&](qint64 at) -> quint32 {
        const uchar* p = reinterpret_cast<const uchar*>(file.constData()) + at;
        return little ? (static_cast<quint32>(p[0]) | (static_cast<quint32>(p[1]) << 8) |
                         (static_cast<quint32>(p[2]) << 16) | (static_cast<quint32>(p[3]) << 24))
                      : Be32(p);
    };
    auto putWord = [&](qint64 at, quint32 v) {
        file[static_cast<int>(at + (little ? 0 : 1))] = static_cast<char>(v & 0xFF);
        file[static_cast<int>(at + (little ? 1 : 0))] = static_cast<char>((v >> 8) & 0xFF);
    };
    auto putDword = [&](qint64 at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            file[static_cast<int>(at + (little ? i : 3 - i))] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const qint64 ifd = dword(4);
    if (ifd < 8 || ifd + 2 > file.size())
        return false;
    const quint32 count = word(ifd);
    // The directory is a 2-byte count, 12-byte entries and a 4-byte link to the next; all must lie
    // inside the file before anything moves.
    if (ifd + 2 + static_cast<qint64>(count) * 12 + 4 > file.size())
        return false;
    // The resolution tags and their unit leave the directory; the entries after them move up
    // (the tags stay in ascending order), and the freed entries at its end become zeros.
    const quint32 next = dword(ifd + 2 + static_cast<qint64>(count) * 12);
    quint32 kept = 0;
    for (quint32 i = 0; i < count; ++i) {
        const qint64 e = ifd + 2 + static_cast<qint64>(i) * 12;
        const quint32 tag = word(e);
        if (tag == 282 || tag == 283 || tag == 296)
            continue;
        if (kept != i)
            file.replace(static_cast<int>(ifd + 2 + static_cast<qint64>(kept) * 12), 12, file.mid(static_cast<int>(e), 12));
        ++kept;
    }
    putWord(ifd, kept);
    const qint64 end = ifd + 2 + static_cast<qint64>(kept) * 12;
    // The link must directly follow the last kept entry. With 12 entries and 3 removed, it moves
    // from byte 146 of the directory to 110, and the loop below zeroes the 36 bytes after it.
    putDword(end, next);
    for (qint64 at = end + 4; at < ifd + 2 + static_cast<qint64>(count) * 12 + 4; ++at)
        file[static_cast<int>(at)] = 0;
    return true;
}
} // namespace

bool ResolutionEraser::Erase(QByteArray& file, int format)
{
    switch (format) {
    case BitmapFormat::Png: return ErasePng(file);
    case BitmapFormat::Jpeg:
    case BitmapFormat::JpegProgressive: return EraseJpeg(file);
    case BitmapFormat::WindowsBitmap: return EraseBmp(file);
    case BitmapFormat::Tiff: return EraseTiff(file);
    // Other formats count as done, with the data unchanged.
    default: return true;
    }
}
