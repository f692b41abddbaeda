/*
 * Runs an edit from its first key to its result: Start shows the content and applies the key that
 * opened the box, the key handlers sort later keys into typing, caret movement and ending, and
 * losing the focus finishes the edit. m_navigate is shared by these steps and decides whether Left
 * and Right leave the cell or move the caret. Derived classes supply the content, the filter for
 * characters and the payload through virtual methods.
 */
#include "Lumo/controls/CInPlaceEditBox.h"

#include "platform/MessageBeep.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>

// Sets up the widget only. The derived constructor calls Start after its own members are set,
// because Start can reach the virtual AcceptsCharacter and OnTyped. A box opened with the mouse
// starts with m_navigate false, so Left and Right move the caret at once.
CInPlaceEditBox::CInPlaceEditBox(QWidget* parent, const QRect& rect, DWORD style, int id, int row, int column, int key)
    : QLineEdit(parent), InPlaceEditor(this), m_row(row), m_column(column), m_startKey(key), m_navigate(key != VK_LBUTTON)
{
    setObjectName(QString::number(id));
    setFrame(false);
    setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid palette(window-text); padding: 0px; }"));
    setAlignment(((style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft) |
                 Qt::AlignVCenter);
    if (parent)
        setFont(parent->font());
    setGeometry(rect);
}

void CInPlaceEditBox::Start(const CString& text)
{
    m_startText = text;
    setText(text);
    show();
    setFocus(Qt::OtherFocusReason);
    const int key = m_startKey;
    // VK_SPACE to VK_DOWN is the range 32 to 40, which also holds Page Up, Page Down, End, Home
    // and the arrows. These keys select the whole text, so the next character replaces it.
    if (key == VK_LBUTTON || key == VK_TAB || key == VK_LINEFEED || (key >= VK_SPACE && key <= VK_DOWN) || key == 0) {
        selectAll();
    } else if (key == VK_BACK) {
        // Backspace edits the old text instead of replacing it: "abc" opens as "ab" with the caret
        // at the end.
        end(false);
        m_navigate = false;
        backspace();
    } else if (key == VK_RETURN) {
        end(false);
    } else {
        // The starting character overwrites the selected text: "5" over "abc" leaves "5". If it is
        // refused, the old text stays, still selected.
        selectAll();
        TypeCharacter(QChar(key));
    }
}

void CInPlaceEditBox::TypeCharacter(QChar c)
{
    if (!AcceptsCharacter(c)) {
        MessageBeep(MB_OK);
        return;
    }
    insert(QString(c));
    m_navigate = false;
    OnTyped();
}

bool CInPlaceEditBox::event(QEvent* event)
{
    // The box wants every key, Tab included.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Caught here because QWidget::event would use Tab to move the focus before keyPressEvent
        // could see it. Backtab ends with the same code as Tab.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            EndWith(VK_TAB);
            return true;
        }
    } else if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as a normal press instead of triggering
        // a shortcut.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CInPlaceEditBox::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (TakeEnter(event))
            return;
        EndWith((mods & Qt::ControlModifier) ? VK_LINEFEED : VK_RETURN);
        return;
    case Qt::Key_Escape:
        // Comes before EndWith, since FillResult takes the result from the text in the box.
        setText(m_startText);
        EndWith(VK_ESCAPE);
        return;
    case Qt::Key_PageUp: EndWith(VK_PRIOR); return;
    case Qt::Key_PageDown: EndWith(VK_NEXT); return;
    case Qt::Key_Up: EndWith(VK_UP); return;
    case Qt::Key_Down: EndWith(VK_DOWN); return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (m_navigate) {
            EndWith(event->key() == Qt::Key_Left ? VK_LEFT : VK_RIGHT);
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        m_navigate = false;
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Backspace:
        m_navigate = false;
        QLineEdit::keyPressEvent(event);
        return;
    default: break;
    }
    // Alt with a character is a menu key of the dialog; the box drops it.
    if (mods & Qt::AltModifier)
        return;
    const QString text = event->text();
    // Printable characters take this path so that the filter, the beep and OnTyped apply to them;
    // QLineEdit would insert them directly.
    if (!(mods & Qt::ControlModifier) && text.size() == 1 && text[0].isPrint()) {
        TypeCharacter(text[0]);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CInPlaceEditBox::keyReleaseEvent(QKeyEvent* event)
{
    // Clearing the flag holds back one release only, the one that belongs to the line break.
    if (m_swallowEnterRelease && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        m_swallowEnterRelease = false;
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void CInPlaceEditBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The focus can go more than once; the check keeps a finished edit from finishing again.
    if (!IsEditFinished())
        FinishEdit();
}

void CInPlaceEditBox::SendResult()
{
    GridEditResult result;
    result.window = this;
    result.item.row = m_row;
    result.item.column = m_column;
    result.item.userWord = EndKey();
    FillResult(result.item);
    Q_EMIT endEdit(result);
}
