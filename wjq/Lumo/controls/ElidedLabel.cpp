/*
 * Draws the label's text shortened to the present width, worked out afresh at each paint, so a
 * resize needs no stored copy brought up to date.
 */
#include "Lumo/controls/ElidedLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

ElidedLabel::ElidedLabel(Mode mode, QWidget* parent) : QLabel(parent), m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    // Ignored lets a layout make the label narrower than its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Ampersands are shown as they are, never taken as mnemonics.
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void ElidedLabel::SetMode(Mode mode)
{
    m_mode = mode;
    // The text itself is unchanged, so the repaint must be asked for here.
    update();
}

QString ElidedLabel::ShownText() const
{
    const int width = contentsRect().width();
    return fontMetrics().elidedText(text(), m_mode == PathEllipsis ? Qt::ElideMiddle : Qt::ElideRight, width);
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, option.palette, isEnabled(),
                          ShownText(), foregroundRole());
}
