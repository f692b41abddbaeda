#pragma once
// A grid whose rows each own a record of the dialog's (a pack with its lenses, a set with its
// items): the record travels with its row when rows are exchanged and is freed when the row is
// deleted or the grid goes.

#include "Lumo/controls/CGridCtrl.h"

#include <memory>

template <class Record>
class CRecordGrid : public CGridCtrl
{
public:
    explicit CRecordGrid(QWidget* parent = nullptr) : CGridCtrl(parent) {}
    // The rows go quietly: whoever listened may be half gone already.
    ~CRecordGrid() override
    {
        blockSignals(true);
        ReleaseRows();
    }

    // The record of a row; null for a row without one or out of range.
    Record* RecordAt(int row) const { return GetRowPointer<Record>(row); }
    // Gives the row its record, freeing the one it had.
    void SetRecord(int row, std::unique_ptr<Record> record)
    {
        if (row < 0 || row >= GetRowCount())
            return;
        delete RecordAt(row);
        SetRowPointer(row, record.release());
    }
    // The row that holds record; -1 when none does.
    int RowOf(const Record* record) const
    {
        for (int row = 0; record && row < GetRowCount(); ++row)
            if (RecordAt(row) == record)
                return row;
        return -1;
    }

protected:
    void OnDeleteRow(int row) override
    {
        delete RecordAt(row);
        SetRowPointer(row, nullptr);
        CGridCtrl::OnDeleteRow(row);
    }
};
