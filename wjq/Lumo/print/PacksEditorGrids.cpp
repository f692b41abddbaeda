/*
 * Sets up the pack editor's grids and selects, moves and removes their rows. Row 0 and column 0
 * hold headings, so body rows start at GetFixedRowCount() and data at column 1. CurrentRow turns
 * the focus cell into a body row or -1, and RemoveCurrentRow and MoveCurrentRow rely on that check
 * before they change the grid.
 */
#include "Lumo/print/PacksEditorGrids.h"

#include <QPushButton>

#include <algorithm>

void SetUpPacksGrid(CGridCtrl& grid, int id, const QStringList& headings)
{
    grid.setObjectName(QString::number(id));
    grid.m_editable = true;
    grid.m_listMode = true;
    grid.m_singleRowSelection = true;
    grid.m_headingClicks = false;
    grid.m_columnResizing = false;
    grid.m_typingStartsEditing = true;
    grid.m_clickStartsEditing = true;
    grid.PreSubclassWindow();

    const int columns = static_cast<int>(headings.size());
    // One column more than there are headings, for the heading column at 0; heading c therefore
    // goes to column c + 1.
    grid.SetColumnCount(columns + 1);
    grid.SetRowCount(1);
    grid.SetHeaderRowCount(1);
    grid.SetHeaderColumnCount(1);
    grid.SetColumnWidth(0, std::max(8, grid.GetDefaultRowHeight() / 2));
    for (int c = 0; c < columns; ++c) {
        grid.SetItemText(0, c + 1, headings[c]);
        grid.SetColumnWidth(c + 1, 48);
    }
    // The data columns share the width in equal parts.
    grid.SetProportionalColumns();
}

QStringList SplitHeadings(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char('|'));
}

int CurrentRow(const CGridCtrl& grid)
{
    const int row = grid.GetFocusCell().first;
    return row >= grid.GetFixedRowCount() && row < grid.GetRowCount() ? row : -1;
}

void SelectNearestRow(CGridCtrl& grid, int row)
{
    const int last = grid.GetRowCount() - 1;
    if (last < grid.GetFixedRowCount())
        return;
    // The early return ensures the lower bound is not above the upper one, as std::clamp requires.
    // With body rows 1 to 2 left, row 3 becomes 2 and row 1 stays 1.
    grid.SelectRow(std::clamp(row, grid.GetFixedRowCount(), last), true);
}

void EditNewRow(CGridCtrl& grid, int row, int key)
{
    grid.SelectRow(row, true);
    grid.PutFocusCell(row, 1);
    grid.setFocus();
    grid.BeginCellEdit(row, 1, key);
}

bool RemoveCurrentRow(CGridCtrl& grid)
{
    const int row = CurrentRow(grid);
    if (row < 0)
        return false;
    grid.DeleteRow(row);
    SelectNearestRow(grid, row);
    return true;
}

bool MoveCurrentRow(CGridCtrl& grid, int step)
{
    const int row = CurrentRow(grid);
    const int other = row + step;
    if (row < 0 || other < grid.GetFixedRowCount() || other >= grid.GetRowCount())
        return false;
    // An open cell editor is closed before the swap, while its row still has its old number.
    grid.FinishEditing();
    grid.SwapRows(row, other);
    grid.ScrollCellIntoView(other, 1);
    return true;
}

QPushButton* MakeButton(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

Variant IdValue(const CString& id)
{
    return Variant(id.isEmpty() ? QStringLiteral("") : id);
}
