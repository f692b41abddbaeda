/*
 * Draws and drives a scrolling list of rows kept in one vector, where m_top is the first row shown
 * and m_selected the chosen one. Clicks, hovering, the arrow keys and SetCurSel change the
 * selection through Select, which scrolls the row into view, repaints and signals when asked;
 * AddItem sets m_selected directly. Scrolling goes through SetTopIndex, which clamps the position,
 * and RecalcScrollBar copies it to the scroll bar, so the list's own state leads and the bar
 * follows. Mouse points are turned into client coordinates, which start inside the border, before
 * they are compared with rows or the grip.
 */
#include "Lumo/controls/CPickList.h"

#include "Lumo/controls/CMemDC.h"
#include "platform/SystemMetrics.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace
{
// GetItemValue returns a reference, so a row out of range needs an object that outlives the call.
const Variant& EmptyValue()
{
    static const Variant empty;
    return empty;
}
} // namespace

CPickList::CPickList(QWidget* parent)
    : QWidget(parent),
      m_scrollWidth(GetSystemMetrics(SM_CXVSCROLL)),
      m_gripWidth(GetSystemMetrics(SM_CXVSCROLL)),
      m_gripHeight(GetSystemMetrics(SM_CXVSCROLL))
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the client area and draws the frame itself, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CPickList::~CPickList() = default;

bool CPickList::Create(DWORD style, const QRect& rect, QWidget* parent, int id)
{
    m_style = style | WS_CLIPCHILDREN;
    if (style & WS_POPUP) {
        setParent(parent, Qt::Tool | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
    } else {
        setParent(parent);
    }
    if (style & PLS_HOVERSELECT) {
        // Hovering selects, and a click leaves the focus where it is.
        setMouseTracking(true);
        setFocusPolicy(Qt::TabFocus);
    }
    if (style & PLS_SIZEGRIP)
        setMouseTracking(true);
    setObjectName(QString::number(id));
    setGeometry(rect);
    EnsureScrollBar();
    RecalcScrollBar();
    // setParent leaves a widget hidden, so showing it has to wait until the parent, flags and
    // geometry are set.
    if (style & WS_VISIBLE)
        show();
    return true;
}

// Only a null text makes a separator; an empty text that is not null gives an ordinary blank row.
// Selecting here neither scrolls to the row nor sends selChanged.
int CPickList::AddItem(const CString& text, bool greyed, bool select)
{
    Item item;
    item.separator = text.isNull();
    item.text = text;
    item.greyed = greyed;
    m_items.push_back(std::move(item));
    const int row = GetCount() - 1;
    if (select)
        m_selected = row;
    if (m_redraw) {
        RecalcScrollBar();
        update();
    }
    return row;
}

bool CPickList::IsSeparator(int row) const
{
    return row >= 0 && row < GetCount() && m_items[static_cast<size_t>(row)].separator;
}

const Variant& CPickList::GetItemValue(int row) const
{
    if (row < 0 || row >= GetCount())
        return EmptyValue();
    return m_items[static_cast<size_t>(row)].value;
}

void CPickList::SetItemValue(int row, const Variant& value)
{
    if (row >= 0 && row < GetCount())
        m_items[static_cast<size_t>(row)].value = value;
}

CString CPickList::GetItemText(int row) const
{
    if (row < 0 || row >= GetCount())
        return CString();
    return m_items[static_cast<size_t>(row)].text;
}

int CPickList::SetCurSel(int row)
{
    if (row >= 0 && row < GetCount() && row != m_selected)
        Select(row, true);
    return row;
}

int CPickList::GetSelTextLength() const
{
    return GetItemText(m_selected).size() + 1;
}

CString CPickList::GetSelText() const
{
    return GetItemText(m_selected);
}

QRect CPickList::ClientRect() const
{
    const int border = (m_style & WS_BORDER) ? 1 : 0;
    return rect().adjusted(border, border, -border, -border);
}

QPoint CPickList::ToClient(const QPoint& point) const
{
    return point - ClientRect().topLeft();
}

// The square ends on the last client pixel: in a client area of 200 by 120 a grip of 17 starts at
// (183, 103).
QRect CPickList::GripRect() const
{
    if (!(m_style & PLS_SIZEGRIP))
        return QRect();
    const QSize client = ClientRect().size();
    return QRect(client.width() - m_gripWidth, client.height() - m_gripHeight, m_gripWidth, m_gripHeight);
}

// The height is worked out on first use and kept until the font changes. A negative leading is
// taken as 0, and the result is at least 1 because other methods divide by it.
int CPickList::GetRowHeight() const
{
    if (m_rowHeight < 0) {
        const QFontMetrics m(font());
        m_rowHeight = std::max(1, m.height() + std::max(0, m.leading()));
    }
    return m_rowHeight;
}

// Counts whole rows only. A height of 100 with rows of 16 gives 6, although paintEvent also draws
// the part of a seventh; an area lower than one row gives 0.
int CPickList::GetVisibleRows() const
{
    return ClientRect().height() / GetRowHeight();
}

int CPickList::RowFromPoint(const QPoint& point) const
{
    // A negative y must be refused before the division, which rounds towards zero: -5 / 16 is 0
    // and would hit the top row.
    if (point.y() < 0 || point.x() < 0 || point.x() >= ClientRect().width())
        return -1;
    const int row = m_top + point.y() / GetRowHeight();
    return row < GetCount() ? row : -1;
}

QRect CPickList::RowRect(int position) const
{
    return QRect(0, position * GetRowHeight(), ClientRect().width(), GetRowHeight());
}

void CPickList::SetTopIndex(int wanted)
{
    // The outer max has to come last, since a list shorter than its window gives a negative limit.
    // With 30 rows and 8 visible the top stays within 0 to 22; with 5 rows it is 0.
    const int top = std::max(0, std::min(wanted, GetCount() - GetVisibleRows()));
    if (top == m_top)
        return;
    m_top = top;
    if (m_redraw) {
        update();
        RecalcScrollBar();
    }
}

void CPickList::SetRedraw(bool redraw)
{
    m_redraw = redraw;
    if (redraw) {
        RecalcScrollBar();
        update();
    }
}

// Makes the bar once, as a child that is freed with the list. It can be called at any time, so
// RecalcScrollBar does not depend on Create having run.
void CPickList::EnsureScrollBar()
{
    if (m_scroll)
        return;
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("1"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::actionTriggered, this, &CPickList::OnScrollAction);
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) { SetTopIndex(value); });
}

void CPickList::RecalcScrollBar()
{
    EnsureScrollBar();
    const int visible = GetVisibleRows();
    const int count = GetCount();
    // Setting the range and value would send valueChanged and so call SetTopIndex again from
    // within the update.
    const QSignalBlocker block(m_scroll);
    // Qt's range ends where the last page starts; the page is not part of it.
    m_scroll->setRange(0, std::max(0, count - visible));
    m_scroll->setPageStep(std::max(1, visible));
    m_scroll->setSingleStep(1);
    m_scroll->setValue(m_top);
    const int gripHeight = (m_style & PLS_SIZEGRIP) ? m_gripHeight : 0;
    const QRect client = ClientRect();
    // A child is placed in window coordinates, so the frame's offset stays in. The + 1 is there
    // because right() is the last pixel inside the rectangle; the height leaves room for the grip
    // below.
    m_scroll->setGeometry(client.right() + 1 - m_scrollWidth, client.top(), m_scrollWidth,
                          std::max(0, client.height() - gripHeight));
    // The same as count > visible: with 8 visible rows the bar appears with the ninth.
    m_scrollShown = count - 1 >= visible;
    m_scroll->setVisible(m_scrollShown);
}

// Qt sends the action after moving sliderPosition but before taking it over as the value, so the
// position can still be replaced here. A page moves one row less than fits, which keeps one row in
// sight: with 8 visible and the top at 10, a page down goes to 17 and a page up to 3.
void CPickList::OnScrollAction(int action)
{
    const int visible = GetVisibleRows();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: SetTopIndex(m_top + 1); break;
    case QAbstractSlider::SliderSingleStepSub: SetTopIndex(m_top - 1); break;
    case QAbstractSlider::SliderPageStepAdd: SetTopIndex(std::min(GetCount() - 1, m_top + visible - 1)); break;
    case QAbstractSlider::SliderPageStepSub: SetTopIndex(m_top - visible + 1); break;
    case QAbstractSlider::SliderMove: SetTopIndex(m_scroll->sliderPosition()); break;
    // Other actions, such as jumping to either end, keep Qt's own position and arrive through
    // valueChanged.
    default: return;
    }
    // The list decides where the thumb goes, not the scroll bar's own step.
    m_scroll->setSliderPosition(m_top);
}

// Scrolls no further than needed: with 8 visible rows and the top at 0, row 9 moves the top to 2.
// Counting at least one visible row keeps the row itself at the top when not even one fits whole.
void CPickList::ScrollIntoView(int row)
{
    const int visible = std::max(1, GetVisibleRows());
    if (row < m_top)
        SetTopIndex(row);
    else if (row >= m_top + visible)
        SetTopIndex(row - visible + 1);
}

bool CPickList::Select(int row, bool notify)
{
    if (row == m_selected)
        return false;
    // Set before scrolling and signalling, so that a listener asking for the current row gets the
    // new one.
    m_selected = row;
    ScrollIntoView(row);
    update();
    if (notify)
        Q_EMIT selChanged();
    return true;
}

void CPickList::OnItemClick(int) {}

void CPickList::OnItemDoubleClick(int) {}

// The arrow keys move the selection past separators but stop on greyed rows; where only separators
// lie ahead it stays put. With rows A, separator, B and B selected, Up passes row 1 and lands on
// row 0. The page keys scroll the view and leave the selection alone.
void CPickList::keyPressEvent(QKeyEvent* event)
{
    const int count = GetCount();
    switch (event->key()) {
    case Qt::Key_Up: {
        // With nothing selected, Up starts from the last row and Down from the first; an empty
        // list gives -1 here and selects nothing.
        int row = m_selected < 0 ? count - 1 : m_selected - 1;
        while (row >= 0 && m_items[static_cast<size_t>(row)].separator)
            --row;
        if (row >= 0)
            Select(row, false);
        event->accept();
        return;
    }
    case Qt::Key_Down: {
        int row = m_selected < 0 ? 0 : m_selected + 1;
        while (row < count && m_items[static_cast<size_t>(row)].separator)
            ++row;
        if (row < count)
            Select(row, false);
        event->accept();
        return;
    }
    case Qt::Key_PageUp:
        SetTopIndex(m_top - GetVisibleRows() + 1);
        event->accept();
        return;
    case Qt::Key_PageDown:
        SetTopIndex(std::min(count - 1, m_top + GetVisibleRows() - 1));
        event->accept();
        return;
    case Qt::Key_Escape:
        if (m_resizing) {
            // Escape puts the list back as it was when the resize began.
            m_resizing = false;
            releaseMouse();
            setGeometry(m_resizeRect);
            event->accept();
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

void CPickList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    const QPoint point = ToClient(event->pos());
    // The grip lies over the rows, so it is tested first. The start point and geometry serve the
    // size calculation and Escape, and the grab brings moves and the release here from outside the
    // list too.
    if (GripRect().contains(point)) {
        m_resizing = true;
        m_resizeStart = point;
        m_resizeRect = geometry();
        grabMouse();
        return;
    }
    const int row = RowFromPoint(point);
    if (row < 0 || m_items[static_cast<size_t>(row)].separator)
        return;
    // A click on the row already selected sends no selChanged, but is still reported as a click
    // below.
    Select(row, true);
    OnItemClick(row);
    Q_EMIT clicked(row);
}

void CPickList::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint point = ToClient(event->pos());
    if (m_resizing) {
        // The distance from the press to the window's edge is kept: a list 200 wide pressed at x
        // 190 becomes 250 wide when the pointer is at 240. It never gets smaller than the grip.
        const int w = std::max(m_gripWidth, point.x() + (m_resizeRect.width() - m_resizeStart.x()));
        const int h = std::max(m_gripHeight, point.y() + (m_resizeRect.height() - m_resizeStart.y()));
        resize(w, h);
        return;
    }
    setCursor(GripRect().contains(point) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
    if (m_style & PLS_HOVERSELECT) {
        const int row = RowFromPoint(point);
        if (row >= 0 && !m_items[static_cast<size_t>(row)].separator)
            Select(row, true);
    }
}

void CPickList::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (m_resizing) {
        m_resizing = false;
        releaseMouse();
    }
}

void CPickList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is no click of its own.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const int row = RowFromPoint(ToClient(event->pos()));
    // The row must already be the selected one. Blank space gives -1 and needs its own test, since
    // m_selected is -1 too when nothing is selected.
    if (row >= 0 && row == m_selected) {
        OnItemDoubleClick(row);
        Q_EMIT doubleClicked(row);
    }
}

// Accepting the event without scrolling keeps a wheel turn over the rows from reaching the parent.
void CPickList::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void CPickList::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    Q_EMIT focusGained();
}

void CPickList::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
    Q_EMIT focusLost();
}

void CPickList::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // The cached height belongs to the old font and must go before RecalcScrollBar, which
        // counts visible rows with it.
        m_rowHeight = -1;
        RecalcScrollBar();
        update();
    }
    QWidget::changeEvent(event);
}

// The bar is in no layout, so it is placed by hand at every new size.
void CPickList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcScrollBar();
    // A taller list may leave room above the last rows.
    SetTopIndex(m_top);
}

void CPickList::paintEvent(QPaintEvent*)
{
    QPainter target(this);
    const QRect client = ClientRect();
    if (m_style & WS_BORDER) {
        target.setPen(GetSysColor(COLOR_WINDOWTEXT));
        target.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // Rows, separators and the grip are drawn in client coordinates.
    target.translate(client.topLeft());
    CMemDC dc(target, QRect(QPoint(0, 0), client.size()));
    QPainter& p = dc.Painter();
    p.fillRect(QRect(QPoint(0, 0), client.size()), GetSysColor(COLOR_WINDOW));
    p.setFont(font());

    // The low word is the base width of a character; a quarter of it is one horizontal dialog
    // unit, so a base width of 8 gives 2 pixels on either side.
    const int inset = (GetDialogBaseUnits() & 0xFFFF) / 4;
    const int rowHeight = GetRowHeight();
    const QFontMetrics metrics(font());
    // Runs while a row's top edge is inside the area, so a last row that fits only in part is
    // drawn too.
    for (int position = 0; position * rowHeight < client.height(); ++position) {
        const int row = m_top + position;
        if (row >= GetCount())
            break;
        const Item& item = m_items[static_cast<size_t>(row)];
        const QRect rowRect = RowRect(position);
        if (item.separator) {
            const int y = rowRect.top() + rowRect.height() / 2;
            p.setPen(GetSysColor(COLOR_BTNSHADOW));
            p.drawLine(rowRect.left(), y, rowRect.right(), y);
            p.setPen(GetSysColor(COLOR_3DDKSHADOW));
            p.drawPoint(rowRect.left(), y);
            continue;
        }
        QColor text = GetSysColor(COLOR_WINDOWTEXT);
        // Selection goes before grey: a selected greyed row is drawn in the highlight colours.
        if (row == m_selected) {
            p.fillRect(rowRect, GetSysColor(COLOR_HIGHLIGHT));
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        } else if (item.greyed) {
            text = GetSysColor(COLOR_GRAYTEXT);
        }
        const QRect textRect = rowRect.adjusted(inset, 0, -inset, 0);
        p.setPen(text);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   metrics.elidedText(item.text, Qt::ElideRight, textRect.width()));
    }

    const QRect grip = GripRect();
    if (!grip.isEmpty()) {
        // Without the scroll bar the corner is not filled, and the rows show between the grip's
        // lines.
        if (m_scrollShown)
            p.fillRect(grip, GetSysColor(COLOR_SCROLLBAR));
        const QColor pens[4] = {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW),
                                GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_SCROLLBAR)};
        const int groups = std::min(grip.width(), grip.height()) / 4;
        const int right = grip.right();
        const int bottom = grip.bottom();
        for (int line = 0; line < groups * 4; ++line) {
            // Diagonals from the bottom edge to the right edge, the outermost one first.
            const int reach = grip.width() - 1 - line;
            // A grip of 17 draws 16 diagonals, with reach 16 down to 1; a grip of 16 stops here at
            // its last line, whose reach would be 0.
            if (reach <= 0)
                break;
            p.setPen(pens[line % 4]);
            p.drawLine(right - reach, bottom, right, bottom - reach);
        }
    }
    dc.Flush();
}
