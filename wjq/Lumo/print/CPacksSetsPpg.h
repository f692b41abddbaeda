#pragma once
// The "Sets" page of the pack editor: the sets (one row each, its name editable, movable up and
// down) and the packs that the current set lists, each chosen from the packs of the edited
// collection. The items shown are written back into their set's row before another set is shown
// or moved, before a new set is made and when the page is left. An item whose pack the operator
// changed, or a new one, has no description or key; an item left alone keeps its own.

#include "Lumo/controls/CRecordGrid.h"
#include "Lumo/print/CPacksDlg.h"

#include <optional>

class QPushButton;

class CPacksSetsPpg : public CPacksDlg::CMyPropertyPage
{
public:
    struct SetRow
    {
        CString id;
        std::vector<SetItem> items;
    };
    struct ItemRow
    {
        std::optional<SetItem> shown;
    };

    explicit CPacksSetsPpg(CPacksDlg& sheet);

    CRecordGrid<SetRow>* SetGrid() const { return m_sets; }
    CRecordGrid<ItemRow>* ItemGrid() const { return m_items; }

    void OnNew();
    void OnRemoveSet();
    void OnAddItem();
    void OnRemoveItem();
    // Moves the current set (item) one row up (-1) or down (+1).
    void OnMoveSet(int step);
    void OnMoveItem(int step);

    bool OnKillActive() override;

protected:
    void OnInitDialog() override;
    // The packs made or renamed on the other page are offered from now on.
    void OnSetActive() override;

private:
    void OnSetGridNotify(const GridNotification& n);
    void FillPackChoices();
    void StoreItems();
    void ShowItems(SetRow* set);
    void UpdateButtons();

    CRecordGrid<SetRow>* m_sets = nullptr;
    CRecordGrid<ItemRow>* m_items = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_removeSet = nullptr;
    QPushButton* m_addItem = nullptr;
    QPushButton* m_removeItem = nullptr;
    QPushButton* m_setUp = nullptr;
    QPushButton* m_setDown = nullptr;
    QPushButton* m_itemUp = nullptr;
    QPushButton* m_itemDown = nullptr;
    SetRow* m_shown = nullptr;
    bool m_moving = false;
};
