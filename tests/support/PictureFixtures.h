#pragma once
// Pictures and picture files made by test code: patterned 24-bit pictures, and the multi-picture
// files (TIFF pages, icons with several sizes) that Qt's writers cannot make.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace PictureFixtures
{
// A 24-bit picture whose every pixel differs from its neighbours (seeded pattern).
QImage Patterned(int width, int height, unsigned seed = 1);
// A 24-bit picture of one colour.
QImage Flat(int width, int height, QRgb colour);
// An uncompressed little-endian TIFF with one page per picture, each stating dpi (0: no
// resolution tags) and, unless it is 1, the orientation (Exif values 1 to 8).
QByteArray MultiPageTiff(const QList<QImage>& pages, int dpi, int orientation = 1);
// A Windows icon with one 24-bit entry per picture (each at most 256 x 256).
QByteArray Icon(const QList<QImage>& sizes);
// Writes data to path; false on failure.
bool WriteFile(const QString& path, const QByteArray& data);
QByteArray ReadFile(const QString& path);
} // namespace PictureFixtures
