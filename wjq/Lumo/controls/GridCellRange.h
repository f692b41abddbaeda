#pragma once
// A rectangle of cells, both corners included; -1 everywhere means no cells.

struct GridCellRange
{
    int minRow = -1;
    int minColumn = -1;
    int maxRow = -1;
    int maxColumn = -1;

    bool IsValid() const { return minRow >= 0 && minColumn >= 0 && maxRow >= minRow && maxColumn >= minColumn; }
    bool Contains(int row, int column) const
    {
        return IsValid() && row >= minRow && row <= maxRow && column >= minColumn && column <= maxColumn;
    }
    friend bool operator==(const GridCellRange&, const GridCellRange&) = default;
};
