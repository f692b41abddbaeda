#pragma once
// A copy of the pixels under a rectangle, so that they can be put back after something was
// drawn over them. It reads from painters on pictures (an off-screen CMemDC, an image);
// a painter straight on a widget has no pixels to read, and Save then fails.

#include <QPainter>
#include <QPixmap>
#include <QRect>

class CSaveUnderBitmap
{
public:
    // Replaces the saved copy with the pixels now under rect (the painter's logical coordinates).
    // False, keeping nothing, when they cannot be read.
    bool Save(QPainter& dc, const QRect& rect);
    // Copies the saved pixels to rect's top-left corner, at most rect's size. False when nothing
    // is saved or the painter is not active.
    bool Restore(QPainter& dc, const QRect& rect);

    bool IsSaved() const { return !m_pixels.isNull(); }
    // The size of the saved rectangle.
    QSize Size() const { return (QSizeF(m_pixels.size()) / m_pixels.devicePixelRatioF()).toSize(); }

private:
    QPixmap m_pixels;
};
