#pragma once
// The "Look Up Table (LUT) Editor" dialog: a list of named look-up tables in a grid (one row per
// table, its name edited in place), buttons to add, remove and move tables, and the curve editor
// for the selected table. Every row owns a copy of its list entry; the curve editor works on a
// copy of the curve, which the row takes back before the selection moves and on OK. OK replaces
// the list by the rows in their order and remembers the id of the selected table; Cancel leaves
// the list as it was.
//
// Controls (objectName = control id): 1150 the grid (column 1 "Description"), 1151 the curve
// editor, 1152 "&New", 1153 "&Remove", 1154 move up, 1155 move down; 1 OK, 2 Cancel.

#include "platform/WinTypes.h"

#include <QDialog>

class CGridCtrl;
class LutEditor;
class LutEntry;
class LutList;
class QPushButton;
struct GridNotification;

class CLUTsDlg : public QDialog
{
    Q_OBJECT

public:
    // Edits list; new tables get the print kind when newTableKind is 1, the general kind when 0.
    // The table of currentId is selected on opening (none when no table has it).
    CLUTsDlg(LutList& list, int newTableKind, const CString& currentId, QWidget* parent = nullptr);
    // Frees the rows' entries.
    ~CLUTsDlg() override;

    // Runs the dialog modally; IDOK after OK, IDCANCEL otherwise.
    int DoModal();
    // After OK: the id of the table that was selected (empty when none was).
    const CString& GetChosenId() const { return m_chosenId; }

    // OK: ends an open name edit, takes the curve back, then replaces the list and closes.
    void accept() override;

    void OnBnClickedNew();
    void OnBnClickedRemove();
    void OnBnClickedMoveUp();
    void OnBnClickedMoveDown();

    CGridCtrl* Grid() const { return m_grid; }
    LutEditor* Editor() const { return m_editor; }
    // The row whose table the curve editor shows; -1 for none.
    int MarkedRow() const { return m_markedRow; }

private:
    void OnInitDialog(const CString& currentId);
    void OnGridNotify(const GridNotification& notification);
    void OnGridSelChanged();
    void OnGridRowDeleted(int row);
    // The marked row takes the editor's curve.
    void StoreEditor();
    void UpdateButtons();
    // Exchanges the focus row with the one at offset (-1 above, 1 below).
    void MoveRow(int offset);
    LutEntry* EntryOf(int row) const;

    LutList& m_list;
    const int m_newTableKind;
    CString m_chosenId;
    int m_markedRow = -1;

    CGridCtrl* m_grid = nullptr;
    LutEditor* m_editor = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
};
