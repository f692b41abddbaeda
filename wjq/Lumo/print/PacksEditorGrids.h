#pragma once
// What the two pages of the pack editor share: how their grids are made and read.

#include "Lumo/controls/CRecordGrid.h"
#include "Ostra/Variant.h"

#include <QStringList>

class QPushButton;
class QWidget;

// Makes a grid as the pack editor's pages use it (editable single-row list, a click or typing
// starts editing, no heading clicks, no column sizing): a heading row, a narrow heading column
// and one data column per heading, the data columns sharing the width equally. id is the control id.
void SetUpPacksGrid(CGridCtrl& grid, int id, const QStringList& headings);

// The headings of a control's text "a|b|c".
QStringList SplitHeadings(const char* text);

// The body row that has the focus; -1 when none.
int CurrentRow(const CGridCtrl& grid);
// Focuses and selects row, or the last body row when row is past it; nothing without body rows.
void SelectNearestRow(CGridCtrl& grid, int row);

// Appends a body row holding record with name in its data cell; returns its number.
template <class Record>
int AppendRecordRow(CRecordGrid<Record>& grid, std::unique_ptr<Record> record, const CString& name = CString())
{
    const int row = grid.InsertRow(QString());
    grid.SetRecord(row, std::move(record));
    grid.SetItemText(row, 1, name);
    return row;
}
// Makes row the current one (selected, its data cell focused) and opens the cell's editor with
// key, the grid taking the keyboard focus.
void EditNewRow(CGridCtrl& grid, int row, int key);
// Deletes the current row; the row now in its place, or the last one, becomes current. False
// without a current row.
bool RemoveCurrentRow(CGridCtrl& grid);

// Exchanges the current row with the one step rows away (-1 up, +1 down), the focus and the
// selection going with it; false when there is no current row or no row there.
bool MoveCurrentRow(CGridCtrl& grid, int step);

// A push button with a control id.
QPushButton* MakeButton(const QString& text, int id, QWidget* parent);

// An identity as a choice value: always a non-null text, so "" and a null id compare equal.
Variant IdValue(const CString& id);
