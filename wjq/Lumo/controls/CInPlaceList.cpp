#include "Lumo/controls/CInPlaceList.h"

#include "platform/SystemMetrics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>

CInPlaceList::CInPlaceList(QWidget* parent, const QRect& cellRect, DWORD, int id, int row, int column,
                           const QStringList& choices, const CString& text, int)
    : InPlaceEditor(this), m_mode(TextChoices), m_row(row), m_column(column), m_startText(text)
{
    // Open goes first, because values and the selection need rows to be set on.
    Open(parent, cellRect, id, choices);
    for (int i = 0; i < choices.size(); ++i)
        SetItemValue(i, Variant(choices[i]));
    // Takes the first exact match: for choices "A", "B", "A" and the text "A" it is 0. Without a
    // match it is -1 and no row gets selected here.
    m_start = static_cast<int>(choices.indexOf(text));
    if (m_start >= 0)
        SetCurSel(m_start);
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

CInPlaceList::CInPlaceList(QWidget* parent, const QRect& cellRect, DWORD, int id, int row, int column,
                           const std::vector<GridChoice>& choices, const Variant& value, int)
    : InPlaceEditor(this), m_mode(ValueChoices), m_row(row), m_column(column), m_startValue(value)
{
    QStringList texts;
    for (const GridChoice& choice : choices)
        texts << choice.text;
    Open(parent, cellRect, id, texts);
    for (size_t i = 0; i < choices.size(); ++i) {
        SetItemValue(static_cast<int>(i), choices[i].value);
        // Testing m_start keeps the first match when several choices hold an equal value.
        if (m_start < 0 && choices[i].value == value)
            m_start = static_cast<int>(i);
    }
    if (m_start >= 0)
        SetCurSel(m_start);
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

CInPlaceList::~CInPlaceList()
{
    if (m_standIn)
        m_standIn->deleteLater();
}

void CInPlaceList::Open(QWidget* parent, const QRect& cellRect, int id, const QStringList& texts)
{
    m_grid = parent;
    // The stand-in carries the control id; the list itself is a popup without one.
    m_standIn = new QWidget(parent);
    m_standIn->setObjectName(QString::number(id));
    m_standIn->hide();

    const QFont font = parent ? parent->font() : QApplication::font();
    setFont(font);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // Room for the widest text, two spaces of slack and a vertical scroll bar.
    const int listWidth = widest + metrics.horizontalAdvance(QStringLiteral("  ")) + GetSystemMetrics(SM_CXVSCROLL);
    const int left = cellRect.left();
    const int top = cellRect.bottom() + 1;
    // QRect's right edge is inclusive. For a cell from 10 to 109 and a listWidth of 60, right is
    // max(109, 70) = 109 and the width below 109 - 10 + 1 = 100, so the list is at least as wide
    // as the cell.
    const int right = std::max(cellRect.right(), left + listWidth);
    QRect rect(left, top, right - left + 1, 4 * cellRect.height());
    // The cell's rectangle is in the parent's coordinates, but a popup is a window of its own and
    // is placed in screen coordinates.
    if (parent)
        rect.moveTopLeft(parent->mapToGlobal(rect.topLeft()));
    Create(WS_POPUP | WS_VISIBLE | WS_BORDER | PLS_HOVERSELECT, rect, parent, 0);
    setFocusPolicy(Qt::StrongFocus);
    // Drawing is off while rows are added, so that a long list is not repainted for each one.
    SetRedraw(false);
    for (const QString& text : texts)
        AddItem(text, false, false);
    SetRedraw(true);
}

void CInPlaceList::OnItemClick(int)
{
    // The row number is not needed, as SendResult asks the list for its current selection.
    EndWith(VK_RETURN);
}

bool CInPlaceList::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            EndWith(VK_TAB);
            return true;
        }
    }
    return CPickList::event(event);
}

void CInPlaceList::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left: EndWith(VK_LEFT); return;
    case Qt::Key_Right: EndWith(VK_RIGHT); return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Without Ctrl these keys go to the pick list's own handling; with it they end the edit
        // and pass their code on.
        if (ctrl) {
            const int key = event->key() == Qt::Key_PageUp     ? VK_PRIOR
                            : event->key() == Qt::Key_PageDown ? VK_NEXT
                            : event->key() == Qt::Key_Up       ? VK_UP
                                                               : VK_DOWN;
            EndWith(key);
            return;
        }
        CPickList::keyPressEvent(event);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: EndWith(ctrl ? VK_LINEFEED : VK_RETURN); return;
    case Qt::Key_Escape:
        // Has to precede EndWith, because SendResult reads the selection. With no starting row
        // there is nothing to select, and SendResult falls back on the stored text or value.
        if (m_start >= 0)
            SetCurSel(m_start);
        EndWith(VK_ESCAPE);
        return;
    default: CPickList::keyPressEvent(event); return;
    }
}

void CInPlaceList::focusOutEvent(QFocusEvent* event)
{
    CPickList::focusOutEvent(event);
    if (!IsEditFinished())
        FinishEdit();
}

void CInPlaceList::SendResult()
{
    GridEditResult result;
    result.window = m_standIn;
    result.item.row = m_row;
    result.item.column = m_column;
    result.item.userWord = EndKey();
    const int selected = GetCurSel();
    // Escape with no choice of the cell's own gives the cell back what it held: it never empties it.
    const bool restore = EndKey() == VK_ESCAPE && m_start < 0;
    if (m_mode == TextChoices) {
        result.item.mask = GVIF_USERWORD | GVIF_TEXT;
        // Restoring is tested before the selection. If the cell held "X", which matched no row,
        // and the user moved to row 2 and pressed Escape, the result is still "X".
        if (restore) {
            result.item.text = m_startText;
            result.item.textAbsent = false;
        } else if (selected >= 0) {
            result.item.text = GetItemText(selected);
            result.item.textAbsent = false;
        } else {
            // No row is selected and nothing is to be restored, so the text is marked absent
            // rather than sent as an empty one.
            result.item.textAbsent = true;
        }
    } else {
        // When neither branch below applies, the value stays as GridItem was constructed with it.
        result.item.mask = GVIF_USERWORD | GVIF_VALUE;
        if (restore)
            result.item.value = m_startValue;
        else if (selected >= 0)
            result.item.value = GetItemValue(selected);
    }
    Q_EMIT endEdit(result);
}
