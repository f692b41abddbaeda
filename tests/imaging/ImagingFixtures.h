#pragma once
// Pictures and pixel probes shared by the imaging tests.

#include "imaging/Bitmap.h"
#include "platform/DeviceContext.h"

#include <QColor>
#include <QTemporaryDir>
#include <QImage>
#include <QRect>
#include <memory>

#include <gtest/gtest.h>

namespace ImagingFixtures
{
// A picture of one colour.
QImage SolidPicture(int width, int height, QColor colour);
// A picture whose quarters are red (top-left), green (top-right), blue (bottom-right) and yellow
// (bottom-left), so turns and mirrors show.
QImage QuadrantPicture(int width, int height);
std::shared_ptr<Bitmap> MakeBitmap(const QImage& picture);

QColor PixelAt(const DeviceContext& dc, int x, int y);
// The bounding box of the pixels of exactly that colour (empty when there are none).
QRect PaintedRect(const DeviceContext& dc, QColor colour);
// The number of pixels of exactly that colour.
int CountPixels(const DeviceContext& dc, QColor colour);

inline const QColor Red{255, 0, 0};
inline const QColor Green{0, 255, 0};
inline const QColor Blue{0, 0, 255};
inline const QColor Yellow{255, 255, 0};
inline const QColor White{255, 255, 255};

// Tests that write picture files into a folder of their own.
class PictureFolder : public ::testing::Test
{
protected:
    // Writes data as name in the folder; the path.
    QString Write(const QString& name, const QByteArray& data);
    QTemporaryDir dir;
};
} // namespace ImagingFixtures
