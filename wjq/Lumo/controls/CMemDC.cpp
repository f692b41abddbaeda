#include "Lumo/controls/CMemDC.h"

#include <QPaintDevice>

#include <algorithm>

namespace
{
// The largest off-screen picture a control paints through (an 8k by 8k screen area).
constexpr qint64 kMaxPixels = qint64(8192) * 8192;
} // namespace

CMemDC::CMemDC(QPainter& target, const QRect& rect) : m_target(&target), m_rect(rect)
{
    CreateOffscreen();
}

CMemDC::CMemDC(QPaintDevice* target, const QRect& rect) : m_rect(rect)
{
    m_ownTarget.emplace();
    if (target)
        m_ownTarget->begin(target);
    m_target = &*m_ownTarget;
    CreateOffscreen();
}

CMemDC::~CMemDC()
{
    m_draw = nullptr;
    m_offscreen.reset();
    m_bitmap = QPixmap();
}

void CMemDC::CreateOffscreen()
{
    m_draw = m_target;
    if (!m_target->isActive() || m_rect.isEmpty())
        return;
    const QTransform toDevice = m_target->combinedTransform();
    m_deviceRect = toDevice.mapRect(m_rect);
    if (m_deviceRect.isEmpty() || qint64(m_deviceRect.width()) * m_deviceRect.height() > kMaxPixels)
        return;
    // On a high-density screen the picture has the screen's pixels, not the logical ones.
    const qreal ratio = std::max<qreal>(1.0, m_target->device()->devicePixelRatioF());
    QPixmap bitmap(m_deviceRect.size() * ratio);
    if (bitmap.isNull())
        return;
    bitmap.setDevicePixelRatio(ratio);
    // What the caller leaves undrawn stays as the target had it.
    bitmap.fill(Qt::transparent);
    m_bitmap = bitmap;
    m_offscreen.emplace(&m_bitmap);
    if (!m_offscreen->isActive()) {
        m_offscreen.reset();
        m_bitmap = QPixmap();
        return;
    }
    SetUpOffscreen();
    m_draw = &*m_offscreen;
}

void CMemDC::SetUpOffscreen()
{
    // The picture's corner is the rectangle's corner on the device, so that drawing in the
    // target's coordinates lands where it would have on the target.
    m_offscreen->setTransform(m_target->combinedTransform() *
                              QTransform::fromTranslate(-m_deviceRect.left(), -m_deviceRect.top()));
    m_offscreen->setFont(m_target->font());
    m_offscreen->setPen(m_target->pen());
    m_offscreen->setBrush(m_target->brush());
    m_offscreen->setLayoutDirection(m_target->layoutDirection());
}

bool CMemDC::Flush()
{
    if (!m_offscreen)
        return true;
    if (!m_target->isActive())
        return false;
    m_offscreen->end();
    m_target->save();
    m_target->resetTransform();
    m_target->drawPixmap(m_deviceRect.topLeft(), m_bitmap);
    m_target->restore();
    // The picture can be drawn into again and flushed once more.
    m_offscreen->begin(&m_bitmap);
    SetUpOffscreen();
    return true;
}
