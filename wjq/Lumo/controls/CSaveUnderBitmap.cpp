#include "Lumo/controls/CSaveUnderBitmap.h"

#include <QImage>

bool CSaveUnderBitmap::Save(QPainter& dc, const QRect& rect)
{
    m_pixels = QPixmap();
    if (!dc.isActive() || rect.isEmpty())
        return false;
    QPaintDevice* device = dc.device();
    const QRect area = dc.combinedTransform().mapRect(rect);
    switch (device->devType()) {
    case QInternal::Pixmap: m_pixels = static_cast<QPixmap*>(device)->copy(area); break;
    case QInternal::Image: m_pixels = QPixmap::fromImage(static_cast<QImage*>(device)->copy(area)); break;
    default: break;
    }
    return !m_pixels.isNull();
}

bool CSaveUnderBitmap::Restore(QPainter& dc, const QRect& rect)
{
    if (m_pixels.isNull() || !dc.isActive())
        return false;
    const QRect area = dc.combinedTransform().mapRect(rect);
    dc.save();
    dc.resetTransform();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawPixmap(area.topLeft(), m_pixels, QRect(QPoint(0, 0), area.size().boundedTo(m_pixels.size())));
    dc.restore();
    return true;
}
