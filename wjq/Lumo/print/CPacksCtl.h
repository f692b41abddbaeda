#pragma once
// The drop-down list through which the intake pages and the hot-folder editor choose a pack. The
// first entry, "[none] same size", holds a pack without id (the picture prints at its own size);
// the others hold copies of packs, so the list stays usable while the collection it was filled
// from changes or goes away. A pack that is not in the list (a hot folder's pack deleted since)
// is kept as the held pack and given back while nothing is selected.
//
// Only the operator's choices are announced (QComboBox::activated and currentIndexChanged); filling
// and selecting from the program are quiet, as they were for a list box.

#include "Lumo/print/CPacks.h"

#include <QComboBox>

class CPacksCtl : public QComboBox
{
    Q_OBJECT

public:
    explicit CPacksCtl(QWidget* parent = nullptr);

    // Fills the list with the first entry and every pack of the collection, sorted by name. The
    // pack selected before (without a selection: the held pack) stays selected when the
    // collection still has its id; the first entry is selected when it was, or when nothing was
    // and no pack is held; otherwise nothing is.
    void FillPacks(const CPacks& packs);
    // The same with only the packs that the set's items name, in item order; items whose pack the
    // collection lacks are left out, and a set id no set has gives only the first entry.
    void FillSetPacks(const CPacks& packs, const CString& setId);

    // A copy of the selected entry's pack; without a selection the held pack.
    CPacks::CPack GetSelectedPack() const;
    // True while the first entry ("same size") is selected.
    bool IsSameSizeSelected() const;
    // Selects the entry with the pack's id; when there is none, keeps the pack as the held pack
    // and clears the selection.
    void SetPack(const CPacks::CPack& pack);
    // Selects the first entry whose pack has id (an empty id is the first entry); false, and the
    // selection left alone, when no entry has it.
    bool SelectPackById(const CString& id);

    // The pack of entry index; an empty pack outside the list.
    CPacks::CPack PackAt(int index) const;

private:
    // Empties the list, adds the first entry, then the packs; selects as FillPacks says.
    void Refill(const std::vector<const CPacks::CPack*>& packs);
    int IndexOfId(const CString& id) const;

    CPacks::CPack m_held;
};
