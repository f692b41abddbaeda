#pragma once
// The "Entries" page of the pack editor: the packs (one row each, its name editable) and the
// lenses of the pack whose row is current, in inches with two decimals or in whole millimetres.
// The lenses shown are written back into their pack's row before another pack is shown, before a
// new pack is made and when the page is left; a lens value the operator did not touch keeps its
// exact size (whole millimetres would otherwise move it by up to half a millimetre).

#include "Lumo/controls/CRecordGrid.h"
#include "Lumo/print/CPacksDlg.h"

#include <optional>

class QPushButton;

class CPacksEntriesPpg : public CPacksDlg::CMyPropertyPage
{
public:
    // A pack's row: its identity and its lenses as last written back.
    struct PackRow
    {
        CString id;
        std::vector<Lens> lenses;
    };
    // A lens row: the lens it showed (none for a row the operator added).
    struct LensRow
    {
        std::optional<Lens> shown;
    };

    explicit CPacksEntriesPpg(CPacksDlg& sheet);

    CRecordGrid<PackRow>* PackGrid() const { return m_packs; }
    CRecordGrid<LensRow>* LensGrid() const { return m_lenses; }

    // The handlers of the page's buttons.
    void OnNew();
    void OnRemovePack();
    void OnAddLens();
    void OnRemoveLens();

    // Writes every row back into the edited collection, in grid order; false (reported) when a
    // lens cell holds no number.
    bool OnKillActive() override;

protected:
    void OnInitDialog() override;

private:
    void OnPackGridNotify(const GridNotification& n);
    void OnCurrentPackChanged();
    // Rebuilds the shown pack's lens list from the lens grid; raises ComError for a cell that is
    // no number, and then leaves the list as it was.
    void StoreLenses();
    void ShowLenses(PackRow* pack);
    float ReadLensCell(int row, int column, const std::optional<Lens>& shown) const;
    void UpdateButtons();

    CRecordGrid<PackRow>* m_packs = nullptr;
    CRecordGrid<LensRow>* m_lenses = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_removePack = nullptr;
    QPushButton* m_addLens = nullptr;
    QPushButton* m_removeLens = nullptr;
    // The pack whose lenses the lens grid shows.
    PackRow* m_shown = nullptr;
    // Set while the page itself moves the pack selection.
    bool m_moving = false;
};
