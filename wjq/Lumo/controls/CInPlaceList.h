#pragma once
// The in-place editor of choice cells: a drop-down pick list under the cell, its rows the
// column's choices (mode 0: the choices are texts; mode 1: they are values with texts), the
// cell's choice selected. Left and Right, Ctrl with Page Up, Page Down, Up or Down, Tab, line
// feed (Ctrl+Enter) and Enter end the edit with their key, a click on a row with Enter; Escape
// selects the starting choice again and ends with 27. The result (endEdit) goes out once when
// the list loses the focus; it comes from a hidden stand-in child of the grid with control id 8.

#include "Lumo/controls/CPickList.h"
#include "Lumo/controls/GridChoice.h"
#include "Lumo/controls/GridEditResult.h"
#include "Lumo/controls/InPlaceEditor.h"

#include <QPointer>
#include <QStringList>

class CInPlaceList : public CPickList, public InPlaceEditor
{
    Q_OBJECT

public:
    enum Mode { TextChoices = 0, ValueChoices = 1 };

    // Mode 0: the choices are texts, the cell's text picks the starting one.
    CInPlaceList(QWidget* parent, const QRect& cellRect, DWORD style, int id, int row, int column,
                 const QStringList& choices, const CString& text, int key);
    // Mode 1: the choices are values, the cell's value picks the starting one.
    CInPlaceList(QWidget* parent, const QRect& cellRect, DWORD style, int id, int row, int column,
                 const std::vector<GridChoice>& choices, const Variant& value, int key);
    ~CInPlaceList() override;

    int Mode() const { return m_mode; }
    int StartChoice() const { return m_start; }
    QWidget* StandIn() const { return m_standIn; }


Q_SIGNALS:
    void endEdit(const GridEditResult& result);

protected:
    void OnItemClick(int row) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Open(QWidget* parent, const QRect& cellRect, int id, const QStringList& texts);
    void EndWith(int key) { InPlaceEditor::EndWith(key, m_grid.data()); }
    void SendResult() override;

    int m_mode;
    int m_row;
    int m_column;
    int m_start = -1;
    // What the cell held, given back by Escape when no choice matched it.
    CString m_startText;
    Variant m_startValue;
    QPointer<QWidget> m_grid;
    QPointer<QWidget> m_standIn;
};
