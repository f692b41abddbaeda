#pragma once
// Format codes of bitmap files, as the file information object reports them and the bitmap object
// writes them, and the options and quality codes that go with them.
//
//  code  format                                   read  write
//   0    not a bitmap file we read                 -     -
//   3    TIFF (first page; pages as stored sizes)  yes   yes
//   4    TARGA                                     yes   yes (uncompressed 24-bit, our writer)
//   6    Windows bitmap (BMP)                      yes   yes
//  10    JPEG, baseline                            -     yes
//  11    JPEG, progressive                         -     yes
//  21    JPEG, baseline, JFIF or no marker         yes   yes (written as 10)
//  22    JPEG, progressive, JFIF or no marker      yes   yes (written as 11)
//  23    JPEG, baseline, Exif                      yes   yes (written as 10)
//  24    JPEG, progressive, Exif                   yes   yes (written as 11)
//  40    GIF                                       yes   -
//  41    Windows icon or cursor (sizes stored)     yes   -
//  42    WebP                                      yes   -
//  43    portable any-map (PBM, PGM, PPM)          yes   -
//  75    PNG                                       yes   yes
//
// Options (a bit set, handed back unchanged when a file is written again):
//   0x0001  compressed without loss (TIFF: LZW); 0 writes TIFF uncompressed
//   0x0100  grey picture: written as 8-bit grey (TIFF, PNG, JPEG, BMP)
// Other bits are kept by the file information object and ignored by the writer.
//
// JPEG quality codes: 0 -> 75, 1 -> 95, 2 -> 90, 3 -> 80, 4 -> 65, 5 -> 50 (Qt's 0-100 scale);
// codes past the table take its last entry, negative codes the first.

namespace BitmapFormat
{
constexpr int None = 0;
constexpr int Tiff = 3;
constexpr int Targa = 4;
constexpr int WindowsBitmap = 6;
constexpr int Jpeg = 10;
constexpr int JpegProgressive = 11;
constexpr int JpegJfif = 21;
constexpr int JpegJfifProgressive = 22;
constexpr int JpegExif = 23;
constexpr int JpegExifProgressive = 24;
constexpr int Gif = 40;
constexpr int WindowsIcon = 41;
constexpr int WebP = 42;
constexpr int PortableAnyMap = 43;
constexpr int Png = 75;

constexpr int OptionCompressed = 0x0001;
constexpr int OptionGrey = 0x0100;

// True for the codes the bitmap object writes.
bool IsWritable(int code);
// The code a file of code is written again with (21, 23 -> 10; 22, 24 -> 11; others unchanged).
int WriteCode(int code);
// Qt's 0-100 JPEG quality for a quality code.
int JpegQuality(int qualityCode);
// The name of the Qt image reader that decodes a format code; null for codes we do not read.
const char* QtReaderName(int code);
} // namespace BitmapFormat
