/*
 * Edits cell text in a single-line box by holding each carriage return as one visible pilcrow: the
 * constructor swaps them in, FillResult swaps them back, and the clipboard methods convert on
 * their way out and in. The base class calls AcceptsCharacter and OnTyped while typing and
 * TakeEnter before it ends the edit on Enter. keyPressEvent picks out the clipboard keys and
 * leaves the rest to the base class.
 */
#include "Lumo/controls/CInPlaceEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>

CInPlaceEdit::CInPlaceEdit(QWidget* parent, const QRect& rect, DWORD style, int id, int row, int column,
                           const CString& text, int key, int inputKind, bool multiLine)
    : CInPlaceEditBox(parent, rect, style, id, row, column, key), m_kind(inputKind), m_multiLine(multiLine)
{
    CString shown = text;
    shown.replace(QLatin1Char('\r'), QChar(kPilcrow));
    Start(shown);
}

void CInPlaceEdit::FillResult(GridItem& item) const
{
    item.mask = GVIF_TEXT;
    CString result = text();
    result.replace(QChar(kPilcrow), QLatin1Char('\r'));
    item.text = result;
    item.textAbsent = false;
}

bool CInPlaceEdit::AcceptsCharacter(QChar c) const
{
    const bool digit = c >= u'0' && c <= u'9';
    switch (m_kind) {
    case IntegerInput: return digit || c == u'+' || c == u'-';
    case RealInput: return digit || c == u'+' || c == u'-' || c == u',' || c == u'.';
    default: return true;
    }
}

void CInPlaceEdit::OnTyped()
{
    const QFontMetrics metrics(font());
    // The two spaces are slack, so the text does not touch the edge. With left 100, width 60 and
    // wanted 80, the right edge moves to 180, or to the parent's right edge if that comes first.
    const int wanted = metrics.horizontalAdvance(text() + QStringLiteral("  "));
    if (wanted <= width() || !parentWidget())
        return;
    const int right = std::min(geometry().left() + wanted, parentWidget()->rect().right());
    // The parent's edge can lie left of the box's own; this test keeps the box from shrinking.
    if (right > geometry().right())
        setGeometry(QRect(geometry().topLeft(), QPoint(right, geometry().bottom())));
}

bool CInPlaceEdit::TakeEnter(QKeyEvent* event)
{
    if (!m_multiLine)
        return false;
    // Qt marks the keypad's Enter with KeypadModifier, so it needs no Shift. A main-keyboard
    // Return, plain or with Ctrl, gets false here and ends the edit.
    if (!(event->modifiers() & (Qt::ShiftModifier | Qt::KeypadModifier)))
        return false;
    // A line break inside the cell: typed as a pilcrow; the key's release is not for the grid.
    m_swallowEnterRelease = true;
    insert(QString(QChar(kPilcrow)));
    OnTyped();
    return true;
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        Cut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    CInPlaceEditBox::keyPressEvent(event);
}

void CInPlaceEdit::contextMenuEvent(QContextMenuEvent*)
{
    // The box has no menu of its own: its cut, copy and paste are the keys'.
}

CString CInPlaceEdit::SelectionForClipboard() const
{
    CString selected = selectedText();
    // The order matters: pilcrows become bare carriage returns first, then each gains its line
    // feed. Swapped, the returns made from pilcrows would stay without one.
    selected.replace(QChar(kPilcrow), QLatin1Char('\r'));
    selected.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
    return selected;
}

void CInPlaceEdit::Copy()
{
    const CString selected = SelectionForClipboard();
    if (selected.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(selected);
}

void CInPlaceEdit::Cut()
{
    const CString selected = SelectionForClipboard();
    if (selected.isEmpty())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(selected);
    // Deletes the selection only when the clipboard reads back the same text, so a copy that did
    // not get through loses nothing.
    if (clipboard->text() != selected)
        return;
    // Read before del(), because afterwards there is no selection to ask for its start.
    const int start = selectionStart();
    del();
    setCursorPosition(start);
}

void CInPlaceEdit::Paste()
{
    CString pasted = QGuiApplication::clipboard()->text();
    // Pairs shrink first. If line feeds were replaced before this, "a\r\nb" would end up with two
    // pilcrows instead of one.
    pasted.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    pasted.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    pasted.replace(QLatin1Char('\r'), QChar(kPilcrow));
    insert(pasted);
}
