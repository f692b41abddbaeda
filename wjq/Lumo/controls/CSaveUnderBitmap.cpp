/*
 * Copies pixels out of the pixmap or image a painter draws on and puts them back later, mapping
 * logical rectangles to device pixels. Save comes first; a failed Save also drops the older copy.
 */
#include "Lumo/controls/CSaveUnderBitmap.h"

#include <QImage>

#include <algorithm>

namespace
{
// A rectangle of device-independent pixels in the device's own pixels.
QRect ToPixels(const QRect& rect, qreal ratio)
{
    // Rounds outwards to whole pixels: at ratio 1.5, x 1 and width 3 span 1.5 to 6, which gives
    // pixels 1 to 5.
    return QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toAlignedRect();
}
} // namespace

bool CSaveUnderBitmap::Save(QPainter& dc, const QRect& rect)
{
    m_pixels = QPixmap();
    if (!dc.isActive() || rect.isEmpty())
        return false;
    QPaintDevice* device = dc.device();
    const qreal ratio = std::max<qreal>(1.0, device->devicePixelRatioF());
    const QRect area = ToPixels(dc.combinedTransform().mapRect(rect), ratio);
    switch (device->devType()) {
    case QInternal::Pixmap: m_pixels = static_cast<QPixmap*>(device)->copy(area); break;
    case QInternal::Image: m_pixels = QPixmap::fromImage(static_cast<QImage*>(device)->copy(area)); break;
    default: break;
    }
    m_pixels.setDevicePixelRatio(ratio);
    return !m_pixels.isNull();
}

bool CSaveUnderBitmap::Restore(QPainter& dc, const QRect& rect)
{
    if (m_pixels.isNull() || !dc.isActive())
        return false;
    const QRect area = dc.combinedTransform().mapRect(rect);
    const qreal ratio = m_pixels.devicePixelRatioF();
    const QSize size = area.size().boundedTo((QSizeF(m_pixels.size()) / ratio).toSize());
    dc.save();
    // The area is mapped already, so the transform must not apply twice. Source mode replaces
    // pixels instead of blending.
    dc.resetTransform();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawPixmap(QRectF(area.topLeft(), size), m_pixels, QRectF(QPointF(0, 0), QSizeF(size) * ratio));
    dc.restore();
    return true;
}
