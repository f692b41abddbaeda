/*
 * Lays a small window over a text that does not fit its rectangle and shows it in full. Create
 * must come first, or ShowTip does nothing. While the tip is up it grabs the mouse and filters the
 * application's events; leaving the hover rectangle, a press, a key or the loss of focus takes it
 * down through HideTip. The move, press or key that ended it is posted on, so the user's action is
 * not lost.
 */
#include "Lumo/controls/CTitleTip.h"

#include "platform/GdiConvert.h"
#include "platform/SystemMetrics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CTitleTip::CTitleTip() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Every move counts while the tip is up, with or without a button held.
    setMouseTracking(true);
    setObjectName(QString::fromLatin1(ClassName));
}

CTitleTip::~CTitleTip()
{
    HideTip();
}

bool CTitleTip::Create(QWidget* parent)
{
    m_parent = parent;
    m_created = true;
    connect(qApp, &QApplication::focusChanged, this, &CTitleTip::OnFocusChanged, Qt::UniqueConnection);
    return true;
}

void CTitleTip::ShowTip(const QRect& textRect, const CString& text, int offset, const QRect* hoverRect,
                        const LOGFONT* font)
{
    if (!m_created || !m_parent || textRect.isEmpty())
        return;
    // Kept in screen coordinates, so it holds wherever the tip is put below.
    const QRect hover = hoverRect ? *hoverRect : textRect;
    m_hoverRect = QRect(m_parent->mapToGlobal(hover.topLeft()), hover.size());
    // While the tip is up, another call only replaces the hover rectangle; text and position stay.
    if (isVisible() || !QApplication::activeWindow())
        return;

    m_text = QLatin1Char(' ') + text + QLatin1Char(' ');
    m_font = font ? FontFromSpec(*font, m_parent->logicalDpiY()) : m_parent->font();
    const QFontMetrics metrics(m_font);
    const int textWidth = metrics.horizontalAdvance(m_text);
    const int overhang = 0; // outline fonts have none
    const QPoint topLeft = m_parent->mapToGlobal(textRect.topLeft());
    const int left = topLeft.x();
    const int right = left + textRect.width();
    // left cancels out, so the tip is left out when the rectangle is at least the text width plus
    // three offsets. For a width of 100 and an offset of 2, a padded text of 94 pixels brings no
    // tip and one of 95 does.
    if (right - offset >= textWidth + overhang + left + 2 * offset)
        return;

    setGeometry(left + offset, topLeft.y(), offset + textWidth + overhang, textRect.height());
    show();
    raise();
    // Qt lets only a visible widget grab the mouse, so this follows show. Keys need the event
    // filter because the tip takes no focus.
    grabMouse();
    qApp->installEventFilter(this);
}

void CTitleTip::HideTip()
{
    qApp->removeEventFilter(this);
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    hide();
}

// Callers hide the tip first, so that the widget beneath it can be found; where there is none, the
// parent is the target.
QWidget* CTitleTip::TargetAt(const QPoint& global) const
{
    QWidget* under = QApplication::widgetAt(global);
    if (!under || under == this)
        return m_parent;
    return under;
}

void CTitleTip::Forward(QWidget* target, QEvent::Type type, const QMouseEvent& event)
{
    if (!target)
        return;
    const QPoint global = event.globalPos();
    // Posted rather than sent, so the target handles it after the tip's own handler has returned;
    // Qt then deletes it.
    QCoreApplication::postEvent(target, new QMouseEvent(type, target->mapFromGlobal(global), global, event.button(),
                                                         event.buttons(), event.modifiers()));
}

void CTitleTip::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!isVisible() || m_hoverRect.contains(event->globalPos()))
        return;
    HideTip();
    Forward(TargetAt(event->globalPos()), QEvent::MouseMove, *event);
}

void CTitleTip::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    HideTip();
    m_pressTarget = TargetAt(event->globalPos());
    Forward(m_pressTarget, QEvent::MouseButtonPress, *event);
}

void CTitleTip::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // The release of a press that went on belongs to the same window, so it makes a whole click.
    if (m_pressTarget)
        Forward(m_pressTarget, QEvent::MouseButtonRelease, *event);
    if (!event->buttons())
        m_pressTarget = nullptr;
}

// Qt sends this in place of the second press, so it is passed on as a press.
void CTitleTip::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

bool CTitleTip::eventFilter(QObject* watched, QEvent* event)
{
    if (!isVisible())
        return false;
    if (!m_parent) {
        // The grid went away under the tip.
        HideTip();
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == this || (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_parent->window())) {
            auto* key = static_cast<QKeyEvent*>(event);
            HideTip();
            // Qt owns the original event, so a copy is posted; returning true stops the original,
            // and the key arrives once.
            QCoreApplication::postEvent(m_parent, new QKeyEvent(key->type(), key->key(), key->modifiers(), key->text(),
                                                                key->isAutoRepeat(), static_cast<ushort>(key->count())));
            return true;
        }
        return false;
    case QEvent::ApplicationDeactivate:
        HideTip();
        return false;
    default: return false;
    }
}

void CTitleTip::OnFocusChanged(QWidget*, QWidget* now)
{
    // With no window of the program holding the focus, the tip has nothing to stand over.
    if (!now && isVisible())
        HideTip();
}

void CTitleTip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), GetSysColor(COLOR_INFOBK));
    p.setPen(GetSysColor(COLOR_INFOTEXT));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(m_font);
    const QFontMetrics metrics(m_font);
    // The point is the start of the baseline, hence the ascent; the leading blank in the text
    // keeps it off the frame.
    p.drawText(QPoint(0, metrics.ascent()), m_text);
}
