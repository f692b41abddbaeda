/*
 * Shows the text of one chosen item in a flat box and lets a left click change it through a popup
 * menu. m_current is the index of that item in m_items, or -1 for none; the getters, the painting
 * and the menu's check mark all read it. A pick in the menu emits selChanged, while AddItem and
 * SetCurValue change the item silently. DDX_MenuList carries the value between the control and a
 * dialog's variable.
 */
#include "Lumo/controls/CMenuList.h"

#include "Lumo/controls/CMemDC.h"
#include "platform/GdiConvert.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace
{
// COLORREF keeps blue in the high byte and red in the low one. These four have three equal bytes,
// so the order does not show; it would for a real colour.
constexpr COLORREF kFrame = 0x404040;
constexpr COLORREF kBox = 0xFFFFFF;
constexpr COLORREF kBoxDisabled = 0xC2C2C2;
constexpr COLORREF kText = 0x000000;
} // namespace

CMenuList::CMenuList(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
}

void CMenuList::AddItem(int value, const CString& text, bool select)
{
    m_items.push_back({value, text});
    if (select) {
        m_current = m_items.size() - 1;
        update();
    }
}

int CMenuList::GetCurValue() const
{
    return m_current >= 0 ? m_items[m_current].value : -1;
}

CString CMenuList::GetCurText() const
{
    return m_current >= 0 ? m_items[m_current].text : CString();
}

int CMenuList::SetCurValue(int value)
{
    // Clears the selection, yet the search below still runs, so an item whose own value is -1 is
    // selected after all.
    if (value == -1 && m_current != -1) {
        m_current = -1;
        update();
    }
    // The first item with the value wins. If none has it, the current item stays, and the return
    // value does not tell the difference.
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].value == value) {
            m_current = i;
            update();
            break;
        }
    }
    return value;
}

int CMenuList::TrackMenu(QMenu& menu, const QPoint& pos)
{
    // Blocks until the menu closes; exec gives null when nothing was picked, which becomes 0.
    QAction* chosen = menu.exec(pos);
    return chosen ? chosen->data().toInt() : 0;
}

void CMenuList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The only item is already chosen, so a menu would offer nothing new.
    if (m_items.size() == 1 && m_current == 0)
        return;
    QMenu menu(this);
    for (int i = 0; i < m_items.size(); ++i) {
        QAction* action = menu.addAction(m_items[i].text);
        // The shift by one keeps an item of value 0 apart from the 0 that means no pick: 0 becomes
        // 1, 4 becomes 5.
        action->setData(m_items[i].value + 1);
        action->setCheckable(true);
        action->setChecked(i == m_current);
    }
    const int command = TrackMenu(menu, mapToGlobal(QPoint(1, 1)));
    if (command == 0)
        return;
    // The command is the value plus 1, so an item of value -1 cannot be chosen.
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].value + 1 == command) {
            m_current = i;
            update();
            // Comes after m_current is set, so that handlers read the new item. Picking the
            // checked item again emits it too.
            Q_EMIT selChanged();
            return;
        }
    }
}

void CMenuList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Accepted without any action, so the arrows neither change the item nor travel on to the
        // parent.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CMenuList::wheelEvent(QWheelEvent* event)
{
    // Accepting keeps the wheel from scrolling a parent while the pointer is over the box.
    event->accept();
}

void CMenuList::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void CMenuList::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void CMenuList::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void CMenuList::paintEvent(QPaintEvent*)
{
    QPainter target(this);
    CMemDC dc(target, rect());
    QPainter& p = dc.Painter();
    p.fillRect(rect(), ColorFromCOLORREF(kFrame));
    // For a control of 100 by 20 the box covers x 1 to 97 and y 1 to 17, which leaves a frame of
    // one pixel at the left and top and two at the right and bottom.
    const QRect box = rect().adjusted(1, 1, -2, -2);
    p.fillRect(box, ColorFromCOLORREF(isEnabled() ? kBox : kBoxDisabled));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = box;
        option.backgroundColor = ColorFromCOLORREF(kBox);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
    if (m_current >= 0) {
        p.setFont(font());
        p.setPen(ColorFromCOLORREF(kText));
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, m_items[m_current].text);
    }
    dc.Flush();
}

void DDX_MenuList(CDataExchange* dx, int controlId, int& value)
{
    // The cast gives null when the control is not a CMenuList; value and control then stay
    // untouched.
    auto* list = qobject_cast<CMenuList*>(dx->PrepareCtrl(controlId));
    if (!list)
        return;
    if (dx->m_bSaveAndValidate)
        value = list->GetCurValue();
    else
        list->SetCurValue(value);
}
