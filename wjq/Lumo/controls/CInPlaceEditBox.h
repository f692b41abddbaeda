#pragma once
// What the three in-place edit boxes (CInPlaceEdit, CInPlaceDate, CInPlaceCurrency) share: made
// over a cell with the starting content and the key that started the edit, they take the focus,
// end on Tab, line feed (Ctrl+Enter), Enter, Escape (which first puts the starting content back),
// Page Up, Page Down, Up and Down, and Left and Right while nothing has been typed, give the
// focus back to the grid, and send their result (endEdit) once when they lose the focus; then
// they close and delete themselves.

#include "Lumo/controls/GridEditResult.h"
#include "Lumo/controls/InPlaceEditor.h"
#include "platform/WinTypes.h"

#include <QLineEdit>

class CInPlaceEditBox : public QLineEdit, public InPlaceEditor
{
    Q_OBJECT

public:
    int Row() const { return m_row; }
    int Column() const { return m_column; }
    // Set until something is typed: Left and Right then end the edit instead of moving the caret.
    bool IsNavigating() const { return m_navigate; }
    CString StartText() const { return m_startText; }


Q_SIGNALS:
    void endEdit(const GridEditResult& result);

protected:
    // A box over rect (in parent's coordinates) with the alignment style (ES_*), control id,
    // the cell's row and column and the starting key; Start() then shows the content.
    CInPlaceEditBox(QWidget* parent, const QRect& rect, DWORD style, int id, int row, int column, int key);

    // Shows text, takes the focus and applies the starting key.
    void Start(const CString& text);
    // The mask and payload of the result.
    virtual void FillResult(GridItem& item) const = 0;
    // Whether a typed character suits the box; a refused one beeps and is dropped.
    virtual bool AcceptsCharacter(QChar) const { return true; }
    // After a character was typed.
    virtual void OnTyped() {}
    // Enter that the box takes itself instead of ending (true: handled).
    virtual bool TakeEnter(QKeyEvent*) { return false; }
    // Types a character as the keyboard would (through AcceptsCharacter).
    void TypeCharacter(QChar c);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    bool m_swallowEnterRelease = false;

private:
    void EndWith(int key) { InPlaceEditor::EndWith(key, parentWidget()); }
    void SendResult() override;

    int m_row;
    int m_column;
    int m_startKey;
    bool m_navigate;
    CString m_startText;
};
