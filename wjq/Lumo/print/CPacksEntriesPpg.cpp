/*
 * Edits packs in two linked grids: each row of the pack grid carries a record with the pack's id
 * and lenses, and the lens grid shows the lenses of one record, m_shown. Lens edits live only in
 * the lens grid until StoreLenses copies them into that record, so it has to run before ShowLenses
 * fills the grid for another pack. OnKillActive finally rebuilds the collection's packs from the
 * records. While m_moving is set, selection changes come from the code and do not switch packs.
 */
#include "Lumo/print/CPacksEntriesPpg.h"

#include "Lumo/foundation/ShowCaughtException.h"
#include "Lumo/print/PacksEditorGrids.h"
#include "Ostra/ComError.h"
#include "Ostra/ObjectID.h"

#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

constexpr int kPackGrid = 1069;
constexpr int kLensGrid = 1070;
constexpr int kNew = 1071;
constexpr int kRemovePack = 1072;
constexpr int kAddLens = 1073;
constexpr int kRemoveLens = 1074;
constexpr int kNameColumn = 1;
constexpr double kMillimetresPerInch = 25.4;

// Maps the lens grid's columns 1 to 4 to x, y, cx and cy, so reading and showing share one order.
float& Field(Lens& lens, int column)
{
    switch (column) {
    case 1: return lens.x;
    case 2: return lens.y;
    case 3: return lens.cx;
    default: return lens.cy;
    }
}

} // namespace

CPacksEntriesPpg::CPacksEntriesPpg(CPacksDlg& sheet) : CMyPropertyPage(sheet, "216", QStringLiteral("Entries"))
{
    m_packs = new CRecordGrid<PackRow>(this);
    m_lenses = new CRecordGrid<LensRow>(this);
    m_new = MakeButton(QStringLiteral("&New"), kNew, this);
    m_removePack = MakeButton(QStringLiteral("Remo&ve"), kRemovePack, this);
    m_addLens = MakeButton(QStringLiteral("&Add"), kAddLens, this);
    m_removeLens = MakeButton(QStringLiteral("&Remove"), kRemoveLens, this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_packs, 0, 0, 1, 2);
    layout->addWidget(m_lenses, 0, 2, 1, 2);
    layout->addWidget(m_new, 1, 0);
    layout->addWidget(m_removePack, 1, 1);
    layout->addWidget(m_addLens, 1, 2);
    layout->addWidget(m_removeLens, 1, 3);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(2, 1);

    connect(m_new, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_removePack, &QPushButton::clicked, this, [this] { OnRemovePack(); });
    connect(m_addLens, &QPushButton::clicked, this, [this] { OnAddLens(); });
    connect(m_removeLens, &QPushButton::clicked, this, [this] { OnRemoveLens(); });
    connect(m_packs, &CGridCtrl::gridNotify, this, [this](const GridNotification& n) { OnPackGridNotify(n); });
    // Lens changes only refresh the buttons here; their values are collected later by StoreLenses.
    connect(m_lenses, &CGridCtrl::gridNotify, this, [this](const GridNotification& n) {
        if (n.code == GVN_ROWSELCHANGED || n.code == GVN_FOCUSCHANGED || n.code == GVN_ROWDELETED)
            UpdateButtons();
    });
}

void CPacksEntriesPpg::OnInitDialog()
{
    try {
        SetUpPacksGrid(*m_packs, kPackGrid, {QStringLiteral("Description")});
        // Metric sizes are whole millimetres, inches show two decimals.
        SetUpPacksGrid(*m_lenses, kLensGrid, SplitHeadings("x|y|cx|cy"));
        GridItem number;
        number.mask = GVIF_TYPE | GVIF_FORMAT;
        number.type = Metric() ? GCT_INTEGER : GCT_REAL;
        number.typeParam = Metric() ? 0 : 2;
        number.format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
        for (int c = 1; c < m_lenses->GetColumnCount(); ++c)
            m_lenses->SetColumnDefaults(c, number);

        const CPacks& packs = EditedPacks();
        for (int i = 0; i < packs.GetPackCount(); ++i) {
            const CPacks::CPack& pack = packs.GetPack(PackKey(i));
            auto record = std::make_unique<PackRow>();
            record->id = pack.GetId();
            // The row gets its own copy of the lenses, so editing leaves the collection alone
            // until OnKillActive.
            for (int l = 0; l < pack.GetLensCount(); ++l)
                record->lenses.push_back(pack.GetLens(l));
            AppendRecordRow(*m_packs, std::move(record), pack.GetName());
        }
        m_moving = true;
        SelectNearestRow(*m_packs, m_packs->GetFixedRowCount());
        m_moving = false;
        ShowLenses(m_packs->RecordAt(CurrentRow(*m_packs)));
    } catch (...) {
        m_moving = false;
        ShowCaughtException();
    }
    UpdateButtons();
}

void CPacksEntriesPpg::OnPackGridNotify(const GridNotification& n)
{
    if (n.code == GVN_ROWSELCHANGED || n.code == GVN_FOCUSCHANGED) {
        // One move can send both notifications; the second finds its record already shown and does
        // not reload the lenses.
        if (!m_moving && m_packs->RecordAt(CurrentRow(*m_packs)) != m_shown)
            OnCurrentPackChanged();
        UpdateButtons();
    }
}

void CPacksEntriesPpg::OnCurrentPackChanged()
{
    try {
        // m_shown still points to the pack being left, so the grid's lenses go to the right
        // record.
        StoreLenses();
    } catch (...) {
        ShowCaughtException();
        // The lenses stay on show until the bad cell is mended; the selection goes back to them
        // once the grid has finished with the click or key that moved it.
        QPointer<CPacksEntriesPpg> page(this);
        // m_shown is read when the timer fires, not captured now, because the pack may have been
        // removed in between.
        QTimer::singleShot(0, this, [page] {
            if (!page || !page->m_shown)
                return;
            page->m_moving = true;
            page->m_packs->SelectRow(page->m_packs->RowOf(page->m_shown), true);
            page->m_moving = false;
            page->UpdateButtons();
        });
        return;
    }
    ShowLenses(m_packs->RecordAt(CurrentRow(*m_packs)));
}

float CPacksEntriesPpg::ReadLensCell(int row, int column, const std::optional<Lens>& shown) const
{
    // An untouched cell returns the exact lens value, since its text is rounded. A width of 2.125
    // inches shows as 54 mm, and reading that back would give 2.13.
    if (shown && !(m_lenses->GetItemState(row, column) & GVIS_MODIFIED)) {
        Lens lens = *shown;
        return Field(lens, column);
    }
    CString text = m_lenses->GetItemText(row, column).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("0");
    Variant number;
    // Text that does not convert raises ComError, which the callers catch to report it and stop
    // the change of pack or page. A blank cell has already become 0.
    const HRESULT hr = Variant(text).ChangeType(Metric() ? VT_I4 : VT_R8, number);
    if (FAILED(hr))
        ComError::Raise(hr);
    // Whole millimetres become inches rounded to hundredths: 100 mm is 3.937 inches, 393.7 + 0.5
    // truncates to 394, giving 3.94.
    if (Metric())
        return static_cast<float>(std::trunc(number.Int32() / kMillimetresPerInch * 100 + 0.5) / 100);
    return static_cast<float>(number.Double());
}

void CPacksEntriesPpg::StoreLenses()
{
    if (!m_shown)
        return;
    // Closes an open cell editor first, so that the value being typed is read too.
    m_lenses->FinishEditing();
    // Lenses are gathered separately and moved in at the end, so a bad cell leaves the record's
    // old lenses whole.
    std::vector<Lens> lenses;
    for (int row = m_lenses->GetFixedRowCount(); row < m_lenses->GetRowCount(); ++row) {
        const LensRow* record = m_lenses->RecordAt(row);
        const std::optional<Lens> shown = record ? record->shown : std::nullopt;
        Lens lens;
        for (int column = 1; column <= 4; ++column)
            Field(lens, column) = ReadLensCell(row, column, shown);
        lenses.push_back(lens);
    }
    m_shown->lenses = std::move(lenses);
}

// Replaces the lens grid's rows without saving them, so callers store or deliberately drop the old
// ones first. A null pack leaves the grid empty.
void CPacksEntriesPpg::ShowLenses(PackRow* pack)
{
    const bool redraw = m_lenses->SetRedraw(false);
    m_lenses->DeleteBodyRows();
    m_shown = pack;
    if (pack) {
        for (const Lens& lens : pack->lenses) {
            // The row keeps the exact lens beside its rounded text, for ReadLensCell to return.
            const int row = AppendRecordRow(*m_lenses, std::make_unique<LensRow>(LensRow{lens}));
            for (int column = 1; column <= 4; ++column) {
                Lens copy = lens;
                const float inches = Field(copy, column);
                // Adding 0.5 before the cast rounds to the nearest millimetre: 3.5 inches is 88.9
                // mm and shows as 89.
                if (Metric())
                    m_lenses->SetItemValue(row, column, Variant(static_cast<LONG>(inches * kMillimetresPerInch + 0.5)));
                else
                    m_lenses->SetItemValue(row, column, Variant(static_cast<double>(inches)));
            }
        }
    }
    // Filling must not count as editing, or ReadLensCell would parse the rounded texts instead of
    // using the exact values.
    m_lenses->SetModified(false);
    m_lenses->SetRedraw(redraw, true);
    UpdateButtons();
}

void CPacksEntriesPpg::OnNew()
{
    try {
        // Comes first so that a bad lens cell stops the command before any row is added.
        StoreLenses();
        auto record = std::make_unique<PackRow>();
        // Set items refer to packs by id, so a new pack needs one before it is named.
        record->id = NewObjectID();
        const int row = AppendRecordRow(*m_packs, std::move(record));
        m_moving = true;
        EditNewRow(*m_packs, row, 0);
        m_moving = false;
        ShowLenses(m_packs->RecordAt(row));
    } catch (...) {
        m_moving = false;
        ShowCaughtException();
    }
    UpdateButtons();
}

void CPacksEntriesPpg::OnRemovePack()
{
    // The record is deleted with its row, so m_shown has to be cleared before the removal or it
    // would dangle.
    if (m_packs->RecordAt(CurrentRow(*m_packs)) == m_shown)
        m_shown = nullptr; // its lenses go with it
    m_moving = true;
    const bool removed = RemoveCurrentRow(*m_packs);
    m_moving = false;
    if (!removed)
        return;
    ShowLenses(m_packs->RecordAt(CurrentRow(*m_packs)));
}

void CPacksEntriesPpg::OnAddLens()
{
    if (!m_shown)
        return;
    // The new row has no exact lens behind it, so StoreLenses reads all four cells as text and
    // takes blanks as 0.
    EditNewRow(*m_lenses, AppendRecordRow(*m_lenses, std::make_unique<LensRow>()), 0);
    UpdateButtons();
}

void CPacksEntriesPpg::OnRemoveLens()
{
    // Only the grid row goes now; the record loses the lens when StoreLenses next rebuilds its
    // list.
    RemoveCurrentRow(*m_lenses);
    UpdateButtons();
}

bool CPacksEntriesPpg::OnKillActive()
{
    m_packs->FinishEditing();
    try {
        // Runs before the collection is cleared, so a bad cell keeps the page open with the edited
        // packs unchanged.
        StoreLenses();
    } catch (...) {
        ShowCaughtException();
        return false;
    }
    CPacks& packs = EditedPacks();
    packs.ClearPacks();
    // Packs are added in row order, so a pack's position in the collection follows its place in
    // the grid.
    for (int row = m_packs->GetFixedRowCount(); row < m_packs->GetRowCount(); ++row) {
        const PackRow* record = m_packs->RecordAt(row);
        if (!record)
            continue;
        CPacks::CPack pack(record->id, m_packs->GetItemText(row, kNameColumn));
        for (const Lens& lens : record->lenses)
            pack.AddLens(lens);
        packs.AddPack(pack);
    }
    return true;
}

void CPacksEntriesPpg::UpdateButtons()
{
    const bool pack = CurrentRow(*m_packs) >= 0;
    m_removePack->setEnabled(pack);
    // A lens needs a record to go into, so a current row alone is not enough.
    m_addLens->setEnabled(pack && m_shown);
    m_removeLens->setEnabled(CurrentRow(*m_lenses) >= 0);
}
