/*
 * Edits sets of packs through two grids: each set row owns a record, and the second grid displays
 * the items of one such record. Data moves from EditedPacks() into the records when the page
 * opens, between a record and the item grid through ShowItems and StoreItems, and back to the
 * collection in OnKillActive. m_shown names the record that the item grid stands for, so
 * StoreItems has to run before ShowItems wherever edits must survive. m_moving mutes the selection
 * handler while the page itself changes the set selection.
 */
#include "Lumo/print/CPacksSetsPpg.h"

#include "Lumo/foundation/ShowCaughtException.h"
#include "Lumo/print/PackTexts.h"
#include "Lumo/print/PacksEditorGrids.h"
#include "Ostra/ObjectID.h"

#include <QGridLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kSetGrid = 1075;
constexpr int kItemGrid = 1076;
constexpr int kNew = 1077;
constexpr int kRemoveSet = 1078;
constexpr int kAddItem = 1079;
constexpr int kRemoveItem = 1080;
constexpr int kSetUp = 1081;
constexpr int kSetDown = 1082;
constexpr int kItemUp = 1083;
constexpr int kItemDown = 1084;
// Both grids keep their data here: the name of a set, or the pack id of an item.
constexpr int kDataColumn = 1;

QPushButton* ArrowButton(QStyle::StandardPixmap arrow, int id, QWidget* parent)
{
    QPushButton* button = MakeButton(QString(), id, parent);
    button->setIcon(parent->style()->standardIcon(arrow));
    return button;
}

// Up and down beside a grid.
QVBoxLayout* Arrows(QPushButton* up, QPushButton* down)
{
    // Equal stretches above and below keep the two buttons centred against the grid's height.
    auto* column = new QVBoxLayout;
    column->addStretch(1);
    column->addWidget(up);
    column->addWidget(down);
    column->addStretch(1);
    return column;
}

} // namespace

CPacksSetsPpg::CPacksSetsPpg(CPacksDlg& sheet) : CMyPropertyPage(sheet, "217", QStringLiteral("Sets"))
{
    m_sets = new CRecordGrid<SetRow>(this);
    m_items = new CRecordGrid<ItemRow>(this);
    m_new = MakeButton(QStringLiteral("&New"), kNew, this);
    m_removeSet = MakeButton(QStringLiteral("Remo&ve"), kRemoveSet, this);
    m_addItem = MakeButton(QStringLiteral("&Add"), kAddItem, this);
    m_removeItem = MakeButton(QStringLiteral("&Remove"), kRemoveItem, this);
    m_setUp = ArrowButton(QStyle::SP_ArrowUp, kSetUp, this);
    m_setDown = ArrowButton(QStyle::SP_ArrowDown, kSetDown, this);
    m_itemUp = ArrowButton(QStyle::SP_ArrowUp, kItemUp, this);
    m_itemDown = ArrowButton(QStyle::SP_ArrowDown, kItemDown, this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_sets, 0, 0, 1, 2);
    layout->addLayout(Arrows(m_setUp, m_setDown), 0, 2);
    layout->addWidget(m_items, 0, 3, 1, 2);
    layout->addLayout(Arrows(m_itemUp, m_itemDown), 0, 5);
    layout->addWidget(m_new, 1, 0);
    layout->addWidget(m_removeSet, 1, 1);
    layout->addWidget(m_addItem, 1, 3);
    layout->addWidget(m_removeItem, 1, 4);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(3, 1);

    connect(m_new, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_removeSet, &QPushButton::clicked, this, [this] { OnRemoveSet(); });
    connect(m_addItem, &QPushButton::clicked, this, [this] { OnAddItem(); });
    connect(m_removeItem, &QPushButton::clicked, this, [this] { OnRemoveItem(); });
    connect(m_setUp, &QPushButton::clicked, this, [this] { OnMoveSet(-1); });
    connect(m_setDown, &QPushButton::clicked, this, [this] { OnMoveSet(1); });
    connect(m_itemUp, &QPushButton::clicked, this, [this] { OnMoveItem(-1); });
    connect(m_itemDown, &QPushButton::clicked, this, [this] { OnMoveItem(1); });
    // Connected before OnInitDialog fills the grids, so the handlers must cope with notifications
    // while m_shown is still null.
    connect(m_sets, &CGridCtrl::gridNotify, this, [this](const GridNotification& n) { OnSetGridNotify(n); });
    connect(m_items, &CGridCtrl::gridNotify, this, [this](const GridNotification& n) {
        // Item rows only affect which buttons are enabled; their contents are collected later, by
        // StoreItems.
        if (n.code == GVN_ROWSELCHANGED || n.code == GVN_FOCUSCHANGED || n.code == GVN_ROWDELETED)
            UpdateButtons();
    });
}

void CPacksSetsPpg::OnInitDialog()
{
    try {
        SetUpPacksGrid(*m_sets, kSetGrid, {QStringLiteral("Description")});
        SetUpPacksGrid(*m_items, kItemGrid, {SplitHeadings("Pack|Description|Key").first()});
        GridItem choice;
        choice.mask = GVIF_TYPE;
        choice.type = GCT_CHOICE;
        m_items->SetColumnDefaults(kDataColumn, choice);
        // The choices pair pack ids with names, so they are in place before ShowItems puts ids
        // into the cells.
        FillPackChoices();

        const CPacks& packs = EditedPacks();
        for (int i = 0; i < packs.GetSetCount(); ++i) {
            const CPacks::CSet& set = packs.GetSet(PackKey(i));
            auto record = std::make_unique<SetRow>();
            record->id = set.GetId();
            for (int item = 0; item < set.GetItemCount(); ++item)
                record->items.push_back(set.GetItem(item));
            // The grid takes over the record; m_shown and the pointers from RecordAt only borrow
            // it and end with the row.
            AppendRecordRow(*m_sets, std::move(record), set.GetName());
        }
        // The first selection is made with the handler muted, and the items are then shown once by
        // the explicit call.
        m_moving = true;
        SelectNearestRow(*m_sets, m_sets->GetFixedRowCount());
        m_moving = false;
        ShowItems(m_sets->RecordAt(CurrentRow(*m_sets)));
    } catch (...) {
        // A throw while the flag is set would otherwise leave the page ignoring every later change
        // of set.
        m_moving = false;
        ShowCaughtException();
    }
    UpdateButtons();
}

void CPacksSetsPpg::OnSetActive()
{
    // The item grid is rebuilt from the record without storing first, which relies on OnKillActive
    // having stored the edits when the page was left.
    FillPackChoices();
    ShowItems(m_sets->RecordAt(CurrentRow(*m_sets)));
}

void CPacksSetsPpg::FillPackChoices()
{
    std::vector<GridChoice> choices;
    // The empty id comes first, so an item without a pack has an entry of its own to display.
    choices.push_back({IdValue(CString()), NoPackText()});
    const CPacks& packs = EditedPacks();
    for (int i = 0; i < packs.GetPackCount(); ++i) {
        const CPacks::CPack& pack = packs.GetPack(PackKey(i));
        choices.push_back({IdValue(pack.GetId()), pack.GetName()});
    }
    m_items->SetColumnChoices(kDataColumn, std::move(choices));
}

void CPacksSetsPpg::OnSetGridNotify(const GridNotification& n)
{
    if (n.code == GVN_ROWSELCHANGED || n.code == GVN_FOCUSCHANGED) {
        SetRow* current = m_sets->RecordAt(CurrentRow(*m_sets));
        // If one move of the selection sends both codes, the second finds current equal to m_shown
        // and only refreshes the buttons.
        if (!m_moving && current != m_shown) {
            StoreItems();
            ShowItems(current);
        }
        UpdateButtons();
    }
}

void CPacksSetsPpg::StoreItems()
{
    if (!m_shown)
        return;
    // A cell still being edited has to be closed first, or its new value would be missing below.
    m_items->FinishEditing();
    std::vector<SetItem> items;
    for (int row = m_items->GetFixedRowCount(); row < m_items->GetRowCount(); ++row) {
        const ItemRow* record = m_items->RecordAt(row);
        // With items A and B, of which B's cell was changed to pack C, A is copied whole from
        // shown, while B becomes a fresh SetItem carrying only C's id.
        const bool untouched = record && record->shown && !(m_items->GetItemState(row, kDataColumn) & GVIS_MODIFIED);
        if (untouched) {
            items.push_back(*record->shown);
            continue;
        }
        SetItem item;
        // A cell without a string value counts as the empty id, the same as choosing no pack.
        item.packId = m_items->GetItemValue(row, kDataColumn).ToString().value_or(CString());
        items.push_back(item);
    }
    // Replaced only once the new list is complete, so an exception above leaves the record's items
    // as they were.
    m_shown->items = std::move(items);
}

void CPacksSetsPpg::ShowItems(SetRow* set)
{
    // The previous redraw state is kept and restored, so a caller that had already switched
    // drawing off is respected.
    const bool redraw = m_items->SetRedraw(false);
    m_items->DeleteBodyRows();
    m_shown = set;
    if (set) {
        for (const SetItem& item : set->items) {
            // The row remembers a full copy of the item, from which StoreItems restores what the
            // grid does not display.
            const int row = AppendRecordRow(*m_items, std::make_unique<ItemRow>(ItemRow{item}));
            m_items->SetItemValue(row, kDataColumn, IdValue(item.packId));
        }
    }
    // StoreItems takes GVIS_MODIFIED for a change by the operator, so freshly filled rows must
    // start unmarked.
    m_items->SetModified(false);
    m_items->SetRedraw(redraw, true);
    UpdateButtons();
}

void CPacksSetsPpg::OnNew()
{
    try {
        // The items of the old set are saved before ShowItems below empties the grid for the new
        // one.
        StoreItems();
        auto record = std::make_unique<SetRow>();
        record->id = NewObjectID();
        const int row = AppendRecordRow(*m_sets, std::move(record));
        m_moving = true;
        EditNewRow(*m_sets, row, 0);
        m_moving = false;
        ShowItems(m_sets->RecordAt(row));
    } catch (...) {
        m_moving = false;
        ShowCaughtException();
    }
    UpdateButtons();
}

void CPacksSetsPpg::OnRemoveSet()
{
    if (m_sets->RecordAt(CurrentRow(*m_sets)) == m_shown)
        m_shown = nullptr; // its items go with it
    // Removing the row can move the selection; the handler stays muted so that items are shown
    // just once, after the row is gone.
    m_moving = true;
    const bool removed = RemoveCurrentRow(*m_sets);
    m_moving = false;
    if (!removed)
        return;
    ShowItems(m_sets->RecordAt(CurrentRow(*m_sets)));
}

void CPacksSetsPpg::OnAddItem()
{
    if (!m_shown)
        return;
    // "[none]" until the operator picks a pack from the list that opens.
    const int row = AppendRecordRow(*m_items, std::make_unique<ItemRow>());
    m_items->SetItemValue(row, kDataColumn, IdValue(CString()));
    m_items->FitRowToContents(row);
    EditNewRow(*m_items, row, VK_SPACE);
    UpdateButtons();
}

void CPacksSetsPpg::OnRemoveItem()
{
    // The set's record is not touched here; the next StoreItems rebuilds its list from the rows
    // that remain.
    RemoveCurrentRow(*m_items);
    UpdateButtons();
}

void CPacksSetsPpg::OnMoveSet(int step)
{
    m_sets->FinishEditing();
    StoreItems();
    // The items shown stay those of the set that moved.
    if (MoveCurrentRow(*m_sets, step))
        ShowItems(m_sets->RecordAt(CurrentRow(*m_sets)));
}

void CPacksSetsPpg::OnMoveItem(int step)
{
    // Grid order is item order: StoreItems reads the rows from top to bottom, so the move needs no
    // further bookkeeping.
    MoveCurrentRow(*m_items, step);
    UpdateButtons();
}

bool CPacksSetsPpg::OnKillActive()
{
    m_sets->FinishEditing();
    StoreItems();
    CPacks& packs = EditedPacks();
    // The sets are rebuilt from scratch in grid order, which carries over additions, removals and
    // moves together. StoreItems must come earlier, as the loop reads only the records.
    packs.ClearSets();
    for (int row = m_sets->GetFixedRowCount(); row < m_sets->GetRowCount(); ++row) {
        const SetRow* record = m_sets->RecordAt(row);
        if (!record)
            continue;
        // The name is taken from the cell because SetRow holds no name; the id keeps the set's
        // identity through renaming.
        CPacks::CSet set(record->id, m_sets->GetItemText(row, kDataColumn));
        for (const SetItem& item : record->items)
            set.AddItem(item);
        packs.AddSet(set);
    }
    return true;
}

void CPacksSetsPpg::UpdateButtons()
{
    // CurrentRow is negative when no row is current, which disables every button that depends on
    // it.
    const int set = CurrentRow(*m_sets);
    const int item = CurrentRow(*m_items);
    const int firstSet = m_sets->GetFixedRowCount();
    const int firstItem = m_items->GetFixedRowCount();
    m_removeSet->setEnabled(set >= 0);
    m_addItem->setEnabled(set >= 0 && m_shown);
    m_removeItem->setEnabled(item >= 0);
    // With one fixed row and a row count of 4, the body rows are 1 to 3: row 1 cannot go up, and
    // row 3 cannot go down because 3 + 1 is not below 4.
    m_setUp->setEnabled(set > firstSet);
    m_setDown->setEnabled(set >= 0 && set + 1 < m_sets->GetRowCount());
    m_itemUp->setEnabled(item > firstItem);
    m_itemDown->setEnabled(item >= 0 && item + 1 < m_items->GetRowCount());
}
