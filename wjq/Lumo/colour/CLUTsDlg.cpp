/*
 * Edits a list of look-up tables through heap copies, one per grid row, so the caller's list
 * changes only when accept rebuilds it. The grid holds the row pointers and the names, the curve
 * editor holds the selected curve, and m_markedRow says which row that curve belongs to. Selection
 * changes and deletions come back from the grid through OnGridNotify. StoreEditor writes into
 * whatever row is marked, so a curve that is to be kept has to be stored before m_markedRow
 * changes.
 */
#include "Lumo/colour/CLUTsDlg.h"

#include "Lumo/colour/LutEntry.h"
#include "Lumo/colour/LutList.h"
#include "Lumo/controls/CGridCtrl.h"
#include "Lumo/foundation/QuotedToken.h"
#include "Ostra/CMyException.h"
#include "Ostra/ObjectID.h"
#include "imaging/LutEditor.h"
#include "platform/SystemMetrics.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <new>

namespace
{
constexpr const char* kSource = "LUTsDlg";
constexpr int kRowsLine = 101;
constexpr int kNewLine = 186;
// Column 0 is the grid's header column and row 0 its heading row, so names are in column 1 and
// tables start at row 1.
constexpr int kNameColumn = 1;
// The grid's window text: its column headings, separated by '|'.
const char* const kGridText = "Description";

QPushButton* Button(const QString& text, const char* id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(id));
    // Qt makes push buttons in a dialog auto-default, so without this Enter could press one of
    // these instead of OK.
    button->setAutoDefault(false);
    return button;
}

// Turns a failed allocation into a CMyException that carries E_OUTOFMEMORY; source and line tell
// which of the two callers ran out of memory.
LutEntry* NewEntry(const char* source, int line)
{
    try {
        return new LutEntry;
    } catch (const std::bad_alloc&) {
        throw CMyException(E_OUTOFMEMORY, "E_OUTOFMEMORY", source, line);
    }
}
} // namespace

CLUTsDlg::CLUTsDlg(LutList& list, int newTableKind, const CString& currentId, QWidget* parent)
    : QDialog(parent), m_list(list), m_newTableKind(newTableKind)
{
    setObjectName(QStringLiteral("220"));
    setWindowTitle(QStringLiteral("Look Up Table (LUT) Editor"));

    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("1150"));
    auto* tableLabel = new QLabel(QStringLiteral("&Table"), this);
    tableLabel->setBuddy(m_grid);
    m_new = Button(QStringLiteral("&New"), "1152", this);
    m_remove = Button(QStringLiteral("&Remove"), "1153", this);
    m_up = Button(QString(), "1154", this);
    m_up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_up->setToolTip(QStringLiteral("Move up"));
    m_down = Button(QString(), "1155", this);
    m_down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_down->setToolTip(QStringLiteral("Move down"));

    auto* values = new QGroupBox(QStringLiteral("Values"), this);
    m_editor = new LutEditor(values);
    m_editor->setObjectName(QStringLiteral("1151"));
    auto* valuesLayout = new QVBoxLayout(values);
    valuesLayout->addWidget(m_editor);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CLUTsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLUTsDlg::reject);

    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(m_new);
    rowButtons->addWidget(m_remove);
    rowButtons->addStretch(1);
    rowButtons->addWidget(m_up);
    rowButtons->addWidget(m_down);
    auto* tables = new QVBoxLayout;
    tables->addWidget(tableLabel);
    tables->addWidget(m_grid, 1);
    tables->addLayout(rowButtons);
    auto* body = new QHBoxLayout;
    body->addLayout(tables, 1);
    body->addWidget(values, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    connect(m_new, &QPushButton::clicked, this, &CLUTsDlg::OnBnClickedNew);
    connect(m_remove, &QPushButton::clicked, this, &CLUTsDlg::OnBnClickedRemove);
    connect(m_up, &QPushButton::clicked, this, &CLUTsDlg::OnBnClickedMoveUp);
    connect(m_down, &QPushButton::clicked, this, &CLUTsDlg::OnBnClickedMoveDown);
    connect(m_grid, &CGridCtrl::gridNotify, this, &CLUTsDlg::OnGridNotify);

    OnInitDialog(currentId);
}

// The rows have to go here: the grid is a child widget, destroyed only in the QWidget destructor,
// when the part of the object that handles the row-deleted notification no longer exists.
CLUTsDlg::~CLUTsDlg()
{
    // The rows own their entries; the grid frees them through the row-deleted notification.
    m_grid->ReleaseRows();
}

int CLUTsDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CLUTsDlg::OnInitDialog(const CString& currentId)
{
    m_grid->PreSubclassWindow();
    m_grid->m_editable = true;
    m_grid->m_listMode = true;
    m_grid->m_singleRowSelection = true;
    m_grid->m_headingClicks = false;
    m_grid->m_typingStartsEditing = true;
    m_grid->m_clickStartsEditing = true;
    m_grid->SetColumnCount(2);
    m_grid->SetRowCount(1);
    m_grid->SetHeaderRowCount(1);
    m_grid->SetHeaderColumnCount(1);
    // Sizes are in dialog units, a quarter of the base width and an eighth of the base height.
    // With base units of 8 by 16 the heading row is 16 * 9 / 8 = 18 pixels high and the header
    // column 8 * 6.5 / 4 = 13 pixels wide.
    const LONG units = GetDialogBaseUnits();
    const int unitX = units & 0xFFFF;
    const int unitY = (units >> 16) & 0xFFFF;
    m_grid->SetRowHeight(0, unitY * 9 / 8);
    m_grid->SetColumnWidth(0, static_cast<int>(unitX * 6.5 / 4));
    CString headings = QString::fromLatin1(kGridText);
    GridItem heading;
    heading.row = 0;
    heading.column = kNameColumn;
    heading.mask = GVIF_TEXT | GVIF_FORMAT;
    heading.text = NextQuotedToken(headings, QLatin1Char('|'));
    heading.textAbsent = false;
    heading.format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    m_grid->SetItem(heading);
    m_grid->SetStretchColumn(kNameColumn);

    const bool drawing = m_grid->SetRedraw(false);
    // Stays -1 when no table has currentId; if several had it, the last row would win, as the loop
    // runs on.
    int current = -1;
    for (const LutEntry& source : m_list.entries) {
        LutEntry* entry = NewEntry(kSource, kRowsLine);
        *entry = source;
        const int row = m_grid->InsertRow(CString());
        m_grid->SetItemText(row, kNameColumn, entry->name);
        m_grid->SetRowPointer(row, entry);
        if (entry->id == currentId)
            current = row;
    }
    m_grid->SelectRow(current, true);
    m_grid->SetRedraw(drawing, true);
    UpdateButtons();
}

// Row 0 holds the headings and -1 means no row, so both give null and callers can pass m_markedRow
// unchecked.
LutEntry* CLUTsDlg::EntryOf(int row) const
{
    return row > 0 ? m_grid->GetRowPointer<LutEntry>(row) : nullptr;
}

void CLUTsDlg::OnGridNotify(const GridNotification& notification)
{
    if (notification.code == GVN_ROWSELCHANGED)
        OnGridSelChanged();
    else if (notification.code == GVN_ROWDELETED)
        OnGridRowDeleted(notification.row);
}

void CLUTsDlg::StoreEditor()
{
    if (LutEntry* entry = EntryOf(m_markedRow))
        entry->ReadFromEditor(*m_editor);
}

// With row 2 marked and the focus now on row 3, row 2 takes the editor's curve, then row 3 is
// marked and its curve is shown. Marking first would write row 2's curve into row 3.
void CLUTsDlg::OnGridSelChanged()
{
    StoreEditor();
    m_markedRow = m_grid->GetFocusCell().first;
    if (const LutEntry* entry = EntryOf(m_markedRow))
        entry->ShowInEditor(*m_editor);
    UpdateButtons();
}

void CLUTsDlg::OnGridRowDeleted(int row)
{
    delete m_grid->GetRowPointer<LutEntry>(row);
    // Cleared so that the freed entry cannot be reached through the row while the grid finishes
    // removing it.
    m_grid->SetRowPointer(row, nullptr);
}

void CLUTsDlg::OnBnClickedNew()
{
    m_grid->FinishEditing();
    StoreEditor();
    m_markedRow = -1;
    // Allocated before a row is inserted, so running out of memory leaves no row without a table.
    LutEntry* entry = NewEntry(kSource, kNewLine);
    entry->id = NewObjectID();
    if (m_newTableKind == 1)
        entry->SetPrintKind();
    else
        entry->SetGeneralKind();
    const int row = m_grid->InsertRow(CString());
    m_grid->SetRowPointer(row, entry);
    // Selecting the row shows its new curve; the row is marked only after that, so the curve of
    // the table selected before is not stored into the new one.
    m_grid->SelectRow(row, true);
    m_markedRow = row;
    // EditFocusCell below opens the cell that has the focus, so the focus goes to the name column
    // first and the operator can type the name at once.
    m_grid->MoveFocusCell(row, kNameColumn);
    entry->ShowInEditor(*m_editor);
    UpdateButtons();
    m_grid->setFocus();
    m_grid->EditFocusCell();
}

void CLUTsDlg::OnBnClickedRemove()
{
    m_grid->DeleteRow(m_grid->GetFocusCell().first);
    m_markedRow = -1;
    UpdateButtons();
}

void CLUTsDlg::MoveRow(int offset)
{
    // An open name edit belongs to the row it was opened on, so it ends before rows move.
    m_grid->FinishEditing();
    StoreEditor();
    // With no row marked, a selection change during the swap cannot store the shown curve in the
    // wrong row.
    m_markedRow = -1;
    const int row = m_grid->GetFocusCell().first;
    const int target = row + offset;
    // With three tables the row count is 4: row 1 moved up gives target 0, the heading row, and
    // row 3 moved down gives 4, past the end; neither swaps.
    if (row > 0 && target > 0 && target < m_grid->GetRowCount()) {
        m_grid->SwapRows(row, target);
        m_grid->SelectRow(target, true);
        // The editor still shows the moved table: it stays marked, so that later edits of its
        // curve are kept.
        m_markedRow = target;
    }
    UpdateButtons();
}

void CLUTsDlg::OnBnClickedMoveUp()
{
    MoveRow(-1);
}

void CLUTsDlg::OnBnClickedMoveDown()
{
    MoveRow(1);
}

// A table can move up from row 2 on, and down while another row follows. With two tables (row
// count 3), row 1 can only go down, since 2 < 3, and row 2 only up.
void CLUTsDlg::UpdateButtons()
{
    const int row = m_grid->GetFocusCell().first;
    m_remove->setEnabled(row > 0);
    m_up->setEnabled(row > 1);
    m_down->setEnabled(row > 0 && row + 1 < m_grid->GetRowCount());
    m_editor->setEnabled(row > 0);
}

void CLUTsDlg::accept()
{
    m_grid->FinishEditing();
    StoreEditor();
    m_chosenId.clear();
    if (const LutEntry* marked = EntryOf(m_markedRow))
        m_chosenId = marked->id;
    // The rows point to their own copies and not into the list, so emptying it first loses
    // nothing.
    m_list.entries.clear();
    for (int row = 1; row < m_grid->GetRowCount(); ++row) {
        LutEntry* entry = EntryOf(row);
        if (!entry)
            continue;
        // Names typed in the grid reach the entry here, which is why FinishEditing has to close an
        // open edit before this loop.
        entry->name = m_grid->GetItemText(row, kNameColumn);
        m_list.entries.push_back(*entry);
    }
    QDialog::accept();
}
