#pragma once
// The in-place editor of text and number cells. Carriage returns show as pilcrows; with the
// multi-line switch, Shift+Enter or the keypad's Enter types one. Integer boxes take digits,
// '+' and '-', real boxes also ',' and '.'; other characters beep. The box grows to the right
// (up to the grid's edge) as its text gets longer. Cut, copy and paste go through the clipboard
// as plain text with CR LF line ends.

#include "Lumo/controls/CInPlaceEditBox.h"

class CInPlaceEdit : public CInPlaceEditBox
{
    Q_OBJECT

public:
    enum InputKind { TextInput = 0, IntegerInput = 1, RealInput = 2 };

    // text is the cell's text (carriage returns as they are); key the starting key.
    CInPlaceEdit(QWidget* parent, const QRect& rect, DWORD style, int id, int row, int column, const CString& text,
                 int key, int inputKind, bool multiLine);

    int InputKindOf() const { return m_kind; }

    void Copy();
    void Cut();
    void Paste();

protected:
    void FillResult(GridItem& item) const override;
    bool AcceptsCharacter(QChar c) const override;
    void OnTyped() override;
    bool TakeEnter(QKeyEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The selection as clipboard text; empty without one.
    CString SelectionForClipboard() const;

    int m_kind;
    bool m_multiLine;
};
