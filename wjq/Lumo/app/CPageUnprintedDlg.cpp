/*
 * Shows the print queue and applies the operator's commands to the selected row. The tree holds
 * the rows and their order, while the current batch is kept by the owner and asked for whenever it
 * is needed, so this class has no copy that could go stale. Commands change the state of a page or
 * batch first, then its row, then the buttons, and only then may the owner look for work to print.
 * The command methods rely on the buttons being disabled for rows that must not be touched.
 */
#include "Lumo/app/CPageUnprintedDlg.h"

#include "Lumo/app/AppStrings.h"
#include "Lumo/app/CPageListOwner.h"
#include "Lumo/app/PageListToolBar.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CPage.h"

#include <QAction>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

CPageUnprintedDlg::CMyPageListCtl::CMyPageListCtl(CPageUnprintedDlg* dialog) : CPageListCtl(dialog), m_dialog(dialog)
{
}

void CPageUnprintedDlg::CMyPageListCtl::OnPageSelected(const std::shared_ptr<CPage>&)
{
    m_dialog->m_owner.ShowSelectedPage();
    m_dialog->UpdateCommands();
}

void CPageUnprintedDlg::CMyPageListCtl::OnBatchSelected(const std::shared_ptr<CBatch>&)
{
    // Reported although no page is selected, so that the owner stops showing the previous page;
    // the same holds when the selection is cleared.
    m_dialog->m_owner.ShowSelectedPage();
    m_dialog->UpdateCommands();
}

void CPageUnprintedDlg::CMyPageListCtl::OnSelectionCleared()
{
    m_dialog->m_owner.ShowSelectedPage();
    m_dialog->UpdateCommands();
}

void CPageUnprintedDlg::CMyPageListCtl::OnBatchToggled(const std::shared_ptr<CBatch>& batch)
{
    m_dialog->ToggleCurrentBatch(batch);
}

CPageUnprintedDlg::CPageUnprintedDlg(CPageListOwner& owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("205"));

    auto* bar = m_bar = new PageListToolBar(this);
    // A click flips the button's own check mark, but OnHold goes by the item's state and
    // UpdateCommands then sets the mark to match it.
    bar->AddCommand(ID_HOLD, QStringLiteral("Hold"), QStyle::SP_MediaPause)->setCheckable(true);
    bar->addSeparator();
    bar->AddCommand(ID_DELETE, QStringLiteral("Delete"), QStyle::SP_TrashIcon);
    bar->addSeparator();
    bar->AddCommand(ID_NEW_BATCH, QStringLiteral("New batch"), QStyle::SP_FileDialogNewFolder);
    bar->addSeparator();
    bar->AddCommand(ID_MAKE_CURRENT, QStringLiteral("Make current batch"), QStyle::SP_DialogApplyButton);
    bar->AddCommand(ID_CLEAR_CURRENT, QStringLiteral("Clear current batch"), QStyle::SP_DialogDiscardButton);
    bar->addSeparator();
    bar->AddCommand(ID_TO_TOP, QStringLiteral("Move to top"), QStyle::SP_ArrowUp);
    bar->AddCommand(ID_TO_BOTTOM, QStringLiteral("Move to bottom"), QStyle::SP_ArrowDown);

    // The slots hang on triggered, which setChecked does not emit, so UpdateCommands can set the
    // Hold mark without running OnHold.
    connect(CommandAction(ID_HOLD), &QAction::triggered, this, &CPageUnprintedDlg::OnHold);
    connect(CommandAction(ID_DELETE), &QAction::triggered, this, &CPageUnprintedDlg::OnDelete);
    connect(CommandAction(ID_NEW_BATCH), &QAction::triggered, this, &CPageUnprintedDlg::OnNewBatch);
    connect(CommandAction(ID_MAKE_CURRENT), &QAction::triggered, this, &CPageUnprintedDlg::OnMakeCurrent);
    connect(CommandAction(ID_CLEAR_CURRENT), &QAction::triggered, this, &CPageUnprintedDlg::OnClearCurrent);
    connect(CommandAction(ID_TO_TOP), &QAction::triggered, this, &CPageUnprintedDlg::OnMoveToTop);
    connect(CommandAction(ID_TO_BOTTOM), &QAction::triggered, this, &CPageUnprintedDlg::OnMoveToBottom);

    m_list = new CMyPageListCtl(this);
    m_list->setObjectName(QStringLiteral("1039"));
    auto* label = new QLabel(QStringLiteral("&Queue:"), this);
    label->setBuddy(m_list);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(m_list, 1);

    // This already calls GetCurrentBatch, so the owner must be able to answer it while this
    // constructor runs.
    UpdateCommands();
}

CPageUnprintedDlg::~CPageUnprintedDlg()
{
    // The tree's items go first, while the page can still hear about the selection.
    delete m_list;
    // UpdateCommands tests for this null and returns early.
    m_list = nullptr;
}

QAction* CPageUnprintedDlg::CommandAction(int id) const
{
    return m_bar->Command(id);
}

void CPageUnprintedDlg::AddBatch(const std::shared_ptr<CBatch>& batch)
{
    m_list->InsertBatch(batch);
    UpdateCommands();
}

void CPageUnprintedDlg::AddPage(const std::shared_ptr<CPage>& page, bool scrollTo)
{
    m_list->InsertPage(page, scrollTo);
    UpdateCommands();
}

void CPageUnprintedDlg::UpdateBatch(const std::shared_ptr<CBatch>& batch)
{
    m_list->UpdateBatchItem(batch);
    UpdateCommands();
}

void CPageUnprintedDlg::UpdatePage(const std::shared_ptr<CPage>& page)
{
    m_list->UpdatePageItem(page);
    UpdateCommands();
}

void CPageUnprintedDlg::RemoveBatch(const std::shared_ptr<CBatch>& batch)
{
    m_list->DeleteBatchItem(batch);
    UpdateCommands();
}

void CPageUnprintedDlg::RemovePage(const std::shared_ptr<CPage>& page)
{
    m_list->DeletePageItem(page);
    UpdateCommands();
}

// A page that is still ItemQueued inside a batch that is ItemPrinting gives true, so it cannot be
// deleted or moved while its batch prints. With nothing selected the result is false.
bool CPageUnprintedDlg::SelectionIsPrinting() const
{
    if (const std::shared_ptr<CPage> page = m_list->GetSelectedPage())
        return page->GetState() == ItemPrinting || (page->GetBatch() && page->GetBatch()->state == ItemPrinting);
    if (const std::shared_ptr<CBatch> batch = m_list->GetSelectedBatch())
        return batch->state == ItemPrinting;
    return false;
}

void CPageUnprintedDlg::UpdateCommands()
{
    if (!m_list)
        return;
    const std::shared_ptr<CPage> page = m_list->GetSelectedPage();
    const std::shared_ptr<CBatch> batch = m_list->GetSelectedBatch();
    const bool printing = SelectionIsPrinting();
    QTreeWidgetItem* item = m_list->GetSelectedItem();
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    // Position and count are taken among the row's own siblings: a page inside a batch is measured
    // within that batch, a top-level row within the whole queue. Of three rows, index 0 allows
    // only a move down (0 + 1 < 3) and index 2 only a move up (2 + 1 is not below 3).
    const int index = !item ? -1 : parent ? parent->indexOfChild(item) : m_list->indexOfTopLevelItem(item);
    const int siblings = !item ? 0 : parent ? parent->childCount() : m_list->topLevelItemCount();

    const bool held = (page && page->GetState() == ItemHeld) || (batch && batch->state == ItemHeld);
    CommandAction(ID_HOLD)->setChecked(held);
    // A page inside a batch cannot be held on its own; the operator holds the whole batch instead.
    CommandAction(ID_HOLD)->setEnabled(!printing && (batch || (page && !page->GetBatch())));
    CommandAction(ID_DELETE)->setEnabled((page || batch) && !printing);
    // The pointers are compared, so two batches with the same name still count as different.
    CommandAction(ID_MAKE_CURRENT)->setEnabled(batch && batch != m_owner.GetCurrentBatch());
    CommandAction(ID_CLEAR_CURRENT)->setEnabled(m_owner.GetCurrentBatch() != nullptr);
    CommandAction(ID_TO_TOP)->setEnabled(item && index > 0 && !printing);
    CommandAction(ID_TO_BOTTOM)->setEnabled(item && index + 1 < siblings && !printing);
    CommandAction(ID_NEW_BATCH)->setEnabled(true);
}

void CPageUnprintedDlg::ToggleCurrentBatch(const std::shared_ptr<CBatch>& batch)
{
    m_owner.SetCurrentBatch(batch == m_owner.GetCurrentBatch() ? nullptr : batch);
    UpdateCommands();
    m_owner.PrintNext();
}

// Every state other than ItemHeld becomes ItemHeld, and releasing always gives ItemQueued, so the
// earlier state is not remembered: a page in ItemError is ItemQueued after two presses. The method
// does not test for printing itself; the disabled button keeps such rows out.
void CPageUnprintedDlg::OnHold()
{
    if (const std::shared_ptr<CPage> page = m_list->GetSelectedPage()) {
        page->SetState(page->GetState() == ItemHeld ? ItemQueued : ItemHeld);
        m_list->UpdatePageItem(page);
    } else if (const std::shared_ptr<CBatch> batch = m_list->GetSelectedBatch()) {
        batch->state = batch->state == ItemHeld ? ItemQueued : ItemHeld;
        m_list->UpdateBatchItem(batch);
    }
    UpdateCommands();
    m_owner.PrintNext();
}

void CPageUnprintedDlg::OnNewBatch()
{
    auto batch = std::make_shared<CBatch>(CBatch::NextOperatorBatchName(LoadAppString(IDS_BATCH)));
    // The row is inserted before the batch becomes current, because SetCurrentBatch marks and
    // redraws the new batch and needs its row to be there.
    m_list->InsertBatch(batch, true, true);
    m_owner.SetCurrentBatch(batch);
    UpdateCommands();
    m_owner.PrintNext();
}

void CPageUnprintedDlg::OnDelete()
{
    // There is no test for printing here: UpdateCommands disables Delete while SelectionIsPrinting
    // is true, so another caller has to check that first.
    m_list->DeleteSelected();
    UpdateCommands();
    m_owner.PrintNext();
}

void CPageUnprintedDlg::OnMakeCurrent()
{
    // With no batch selected, the current batch stays as it was.
    if (const std::shared_ptr<CBatch> batch = m_list->GetSelectedBatch())
        m_owner.SetCurrentBatch(batch);
    UpdateCommands();
    m_owner.PrintNext();
}

void CPageUnprintedDlg::OnClearCurrent()
{
    // This method removes no row; the batch merely stops being the one that added pages join.
    m_owner.SetCurrentBatch(nullptr);
    UpdateCommands();
    m_owner.PrintNext();
}

void CPageUnprintedDlg::OnMoveToTop()
{
    // True stands for the top and false for the bottom. The buttons are refreshed afterwards
    // because the row's index has changed: once it is first, Move to top is disabled.
    m_list->MoveSelected(true);
    UpdateCommands();
}

void CPageUnprintedDlg::OnMoveToBottom()
{
    m_list->MoveSelected(false);
    UpdateCommands();
}
