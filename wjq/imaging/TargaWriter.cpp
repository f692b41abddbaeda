#include "imaging/TargaWriter.h"

#include <QIODevice>

#include <vector>

namespace
{
void PutWord(char* at, unsigned value)
{
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>((value >> 8) & 0xFF);
}
} // namespace

bool TargaWriter::Write(const QImage& picture, QIODevice& device)
{
    const int width = picture.width();
    const int height = picture.height();
    if (picture.isNull() || width > 65535 || height > 65535)
        return false;

    // Header, field by field.
    char header[18] = {};
    header[0] = 0;  // no image id
    header[1] = 0;  // no colour map
    header[2] = 2;  // uncompressed true colour
    // bytes 3..7: colour map description, unused
    PutWord(header + 8, 0);  // x origin
    PutWord(header + 10, 0); // y origin
    PutWord(header + 12, static_cast<unsigned>(width));
    PutWord(header + 14, static_cast<unsigned>(height));
    header[16] = 24;   // bits per pixel
    header[17] = 0x20; // no alpha bits, first row at the top
    if (device.write(header, sizeof header) != static_cast<qint64>(sizeof header))
        return false;

    std::vector<char> row(static_cast<size_t>(width) * 3);
    const bool direct = picture.format() == QImage::Format_RGB888;
    for (int y = 0; y < height; ++y) {
        char* out = row.data();
        if (direct) {
            const uchar* in = picture.constScanLine(y);
            for (int x = 0; x < width; ++x, in += 3, out += 3) {
                out[0] = static_cast<char>(in[2]);
                out[1] = static_cast<char>(in[1]);
                out[2] = static_cast<char>(in[0]);
            }
        } else {
            for (int x = 0; x < width; ++x, out += 3) {
                const QRgb p = picture.pixel(x, y);
                out[0] = static_cast<char>(qBlue(p));
                out[1] = static_cast<char>(qGreen(p));
                out[2] = static_cast<char>(qRed(p));
            }
        }
        if (device.write(row.data(), static_cast<qint64>(row.size())) != static_cast<qint64>(row.size()))
            return false;
    }

    // Version 2 footer: no extension area, no developer area, the signature.
    static const char footer[26] = {0, 0, 0, 0, 0, 0, 0, 0, 'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                                    'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
    return device.write(footer, sizeof footer) == static_cast<qint64>(sizeof footer);
}
