/*
 * Checks drawing off-screen and saving pixels by reading back a small white image. Drawing through
 * CMemDC must reach the target on Flush only, at the place where direct drawing would have put it;
 * CSaveUnderBitmap must copy a rectangle out of a painter and put it back elsewhere. The painters
 * sit in inner blocks or are closed with end(), so painting is over before the final pixels are
 * compared.
 */
#include "Lumo/controls/CMemDC.h"
#include "Lumo/controls/CSaveUnderBitmap.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{

QImage Canvas()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(CMemDC, FlushPutsThePictureWhereTheTargetWouldHaveIt)
{
    QImage image = Canvas();
    {
        QPainter target(&image);
        // A target whose origin is not at its corner.
        target.translate(5, 3);
        // The rectangle is in the target's shifted coordinates: it covers image columns 7 to 16
        // and rows 5 to 12.
        CMemDC dc(target, QRect(2, 2, 10, 8));
        ASSERT_TRUE(dc.IsOffscreen());
        dc->fillRect(QRect(4, 4, 3, 2), Qt::red);
        // Nothing reaches the target before the flush.
        EXPECT_EQ(image.pixelColor(5 + 4, 3 + 4), QColor(Qt::white));
        EXPECT_TRUE(dc.Flush());
    }
    // The fill spans x 4 to 6 and y 4 to 5, so its first and last pixels are checked, then the
    // neighbours right and left of it.
    EXPECT_EQ(image.pixelColor(5 + 4, 3 + 4), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(5 + 6, 3 + 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(5 + 7, 3 + 4), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(5 + 3, 3 + 4), QColor(Qt::white));
}

TEST(CMemDC, ReleasedWithoutFlushLeavesTheTargetAlone)
{
    QImage image = Canvas();
    {
        QPainter target(&image);
        CMemDC dc(target, QRect(0, 0, 40, 30));
        dc->fillRect(QRect(0, 0, 40, 30), Qt::blue);
    }
    EXPECT_EQ(image, Canvas());
}

TEST(CMemDC, WithoutAPictureDrawsOnTheTarget)
{
    QImage image = Canvas();
    {
        // An empty rectangle gives no picture to draw in, yet Flush still reports success.
        CMemDC dc(&image, QRect());
        EXPECT_FALSE(dc.IsOffscreen());
        dc->fillRect(QRect(1, 1, 2, 2), Qt::green);
        EXPECT_TRUE(dc.Flush());
    }
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::green));

    // The device form copies as the painter form does.
    {
        CMemDC dc(&image, QRect(10, 10, 5, 5));
        ASSERT_TRUE(dc.IsOffscreen());
        dc->fillRect(QRect(10, 10, 5, 5), Qt::black);
        EXPECT_TRUE(dc.Flush());
    }
    EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::black));
}

TEST(CSaveUnderBitmap, KeepsTheLastRectangleAndRestoresItWhereAsked)
{
    QImage image = Canvas();
    QPainter dc(&image);
    dc.fillRect(QRect(0, 0, 4, 4), Qt::red);
    dc.fillRect(QRect(10, 0, 4, 4), Qt::blue);

    CSaveUnderBitmap saved;
    ASSERT_TRUE(saved.Save(dc, QRect(0, 0, 4, 4)));
    // The second Save replaces the first: blue comes back below, not red.
    ASSERT_TRUE(saved.Save(dc, QRect(10, 0, 4, 4)));
    EXPECT_EQ(saved.Size(), QSize(4, 4));

    // Whitening the source shows that Restore writes at the asked place and not where the pixels
    // came from.
    dc.fillRect(QRect(10, 0, 4, 4), Qt::white);
    ASSERT_TRUE(saved.Restore(dc, QRect(20, 10, 4, 4)));
    dc.end();
    EXPECT_EQ(image.pixelColor(21, 11), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(23, 13), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(24, 13), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(11, 1), QColor(Qt::white));
}

TEST(CSaveUnderBitmap, FailsWithoutPixelsAndChangesNothing)
{
    CSaveUnderBitmap saved;
    QImage image = Canvas();
    QPainter dc(&image);
    EXPECT_FALSE(saved.Restore(dc, QRect(0, 0, 4, 4)));
    EXPECT_FALSE(saved.Save(dc, QRect()));
    EXPECT_FALSE(saved.IsSaved());
    dc.end();
    EXPECT_EQ(image, Canvas());
}

} // namespace
