/*
 * Makes the RGB888 pictures and bitmaps that imaging tests feed in, and reads back the pixels that
 * a render left in a device context. The probes dereference dc.Image(), so they need a context
 * that draws on an image. Colours are compared exactly: a pixel that is one step off does not
 * match.
 */
#include "ImagingFixtures.h"

#include "support/PictureFixtures.h"

namespace ImagingFixtures
{

QImage SolidPicture(int width, int height, QColor colour)
{
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(colour);
    return picture;
}

QImage QuadrantPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // With an odd size the middle goes right and down: at width 5 the split is 2, so
            // columns 0 and 1 are left and 2 to 4 right.
            const bool right = x >= width / 2, bottom = y >= height / 2;
            picture.setPixelColor(x, y, bottom ? (right ? Blue : Yellow) : (right ? Green : Red));
        }
    return picture;
}

std::shared_ptr<Bitmap> MakeBitmap(const QImage& picture)
{
    auto bitmap = std::make_shared<Bitmap>();
    QImage copy = picture.convertToFormat(QImage::Format_RGB888);
    if (FAILED(bitmap->AttachDib(std::move(copy))))
        return nullptr;
    return bitmap;
}

QColor PixelAt(const DeviceContext& dc, int x, int y)
{
    return dc.Image()->pixelColor(x, y);
}

QRect PaintedRect(const DeviceContext& dc, QColor colour)
{
    const QImage& image = *dc.Image();
    // right starts at -1 and can only grow on a match, so a negative value afterwards means no
    // pixel matched.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // A QRect made of two points includes both: columns 0 to 199 give a width of 200.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

int CountPixels(const DeviceContext& dc, QColor colour)
{
    const QImage& image = *dc.Image();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

QString PictureFolder::Write(const QString& name, const QByteArray& data)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(PictureFixtures::WriteFile(path, data));
    return path;
}
} // namespace ImagingFixtures
