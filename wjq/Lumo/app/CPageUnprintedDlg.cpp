#include "Lumo/app/CPageUnprintedDlg.h"

#include "Lumo/app/AppStrings.h"
#include "Lumo/app/CPageListOwner.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CPage.h"

#include <QAction>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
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

    auto* bar = new QToolBar(this);
    bar->setIconSize(QSize(16, 15));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    AddCommand(bar, ID_HOLD, QStringLiteral("Hold"), QStyle::SP_MediaPause)->setCheckable(true);
    bar->addSeparator();
    AddCommand(bar, ID_DELETE, QStringLiteral("Delete"), QStyle::SP_TrashIcon);
    bar->addSeparator();
    AddCommand(bar, ID_NEW_BATCH, QStringLiteral("New batch"), QStyle::SP_FileDialogNewFolder);
    bar->addSeparator();
    AddCommand(bar, ID_MAKE_CURRENT, QStringLiteral("Make current batch"), QStyle::SP_DialogApplyButton);
    AddCommand(bar, ID_CLEAR_CURRENT, QStringLiteral("Clear current batch"), QStyle::SP_DialogDiscardButton);
    bar->addSeparator();
    AddCommand(bar, ID_TO_TOP, QStringLiteral("Move to top"), QStyle::SP_ArrowUp);
    AddCommand(bar, ID_TO_BOTTOM, QStringLiteral("Move to bottom"), QStyle::SP_ArrowDown);

    connect(m_commands[ID_HOLD], &QAction::triggered, this, &CPageUnprintedDlg::OnHold);
    connect(m_commands[ID_DELETE], &QAction::triggered, this, &CPageUnprintedDlg::OnDelete);
    connect(m_commands[ID_NEW_BATCH], &QAction::triggered, this, &CPageUnprintedDlg::OnNewBatch);
    connect(m_commands[ID_MAKE_CURRENT], &QAction::triggered, this, &CPageUnprintedDlg::OnMakeCurrent);
    connect(m_commands[ID_CLEAR_CURRENT], &QAction::triggered, this, &CPageUnprintedDlg::OnClearCurrent);
    connect(m_commands[ID_TO_TOP], &QAction::triggered, this, &CPageUnprintedDlg::OnMoveToTop);
    connect(m_commands[ID_TO_BOTTOM], &QAction::triggered, this, &CPageUnprintedDlg::OnMoveToBottom);

    m_list = new CMyPageListCtl(this);
    m_list->setObjectName(QStringLiteral("1039"));
    auto* label = new QLabel(QStringLiteral("&Queue:"), this);
    label->setBuddy(m_list);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(m_list, 1);

    UpdateCommands();
}

CPageUnprintedDlg::~CPageUnprintedDlg()
{
    // The tree's items go first, while the page can still hear about the selection.
    delete m_list;
    m_list = nullptr;
}

QAction* CPageUnprintedDlg::AddCommand(QToolBar* bar, int id, const QString& text, int standardIcon)
{
    QAction* action = bar->addAction(style()->standardIcon(QStyle::StandardPixmap(standardIcon)), text);
    action->setObjectName(QString::number(id));
    m_commands.insert(id, action);
    return action;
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
    const int index = !item ? -1 : parent ? parent->indexOfChild(item) : m_list->indexOfTopLevelItem(item);
    const int siblings = !item ? 0 : parent ? parent->childCount() : m_list->topLevelItemCount();

    const bool held = (page && page->GetState() == ItemHeld) || (batch && batch->state == ItemHeld);
    m_commands[ID_HOLD]->setChecked(held);
    m_commands[ID_HOLD]->setEnabled(!printing && (batch || (page && !page->GetBatch())));
    m_commands[ID_DELETE]->setEnabled((page || batch) && !printing);
    m_commands[ID_MAKE_CURRENT]->setEnabled(batch && batch != m_owner.GetCurrentBatch());
    m_commands[ID_CLEAR_CURRENT]->setEnabled(m_owner.GetCurrentBatch() != nullptr);
    m_commands[ID_TO_TOP]->setEnabled(item && index > 0 && !printing);
    m_commands[ID_TO_BOTTOM]->setEnabled(item && index + 1 < siblings && !printing);
    m_commands[ID_NEW_BATCH]->setEnabled(true);
}

void CPageUnprintedDlg::ToggleCurrentBatch(const std::shared_ptr<CBatch>& batch)
{
    m_owner.SetCurrentBatch(batch == m_owner.GetCurrentBatch() ? nullptr : batch);
    UpdateCommands();
    m_owner.PrintNext();
}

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
    m_list->InsertBatch(batch, true, true);
    m_owner.SetCurrentBatch(batch);
    UpdateCommands();
    m_owner.PrintNext();
}

void CPageUnprintedDlg::OnDelete()
{
    if (const std::shared_ptr<CPage> page = m_list->GetSelectedPage())
        m_list->DeletePageItem(page);
    else if (const std::shared_ptr<CBatch> batch = m_list->GetSelectedBatch())
        m_list->DeleteBatchItem(batch);
    UpdateCommands();
    m_owner.PrintNext();
}

void CPageUnprintedDlg::OnMakeCurrent()
{
    if (const std::shared_ptr<CBatch> batch = m_list->GetSelectedBatch())
        m_owner.SetCurrentBatch(batch);
    UpdateCommands();
    m_owner.PrintNext();
}

void CPageUnprintedDlg::OnClearCurrent()
{
    m_owner.SetCurrentBatch(nullptr);
    UpdateCommands();
    m_owner.PrintNext();
}

void CPageUnprintedDlg::OnMoveToTop()
{
    m_list->MoveSelected(true);
    UpdateCommands();
}

void CPageUnprintedDlg::OnMoveToBottom()
{
    m_list->MoveSelected(false);
    UpdateCommands();
}
