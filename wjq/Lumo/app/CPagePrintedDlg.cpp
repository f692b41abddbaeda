/*
 * Takes in finished work and lets the operator clear it away or send it back to the queue.
 * AddBatch and AddPage read the two check boxes at the moment work arrives, so a later click does
 * not change rows already listed. Changes made through this class and selection changes in the
 * tree end in UpdateCommands, which works out the buttons from the tree's current selection.
 * Reprints are passed to the owner, which does the actual moving or copying.
 */
#include "Lumo/app/CPagePrintedDlg.h"

#include "Lumo/app/CPageListOwner.h"
#include "Lumo/app/PageListToolBar.h"
#include "Lumo/app/GeneralSettings.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CPage.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace
{
// ItemPrintedNoReprint is left out: AddBatch and AddPage set it when reprint information is not
// kept, so such a row can be removed but not reprinted.
bool CanReprint(std::int32_t state)
{
    return state == ItemQueued || state == ItemPrinted || state == ItemError;
}
} // namespace

CPagePrintedDlg::CMyPageListCtl::CMyPageListCtl(CPagePrintedDlg* dialog) : CPageListCtl(dialog), m_dialog(dialog)
{
}

void CPagePrintedDlg::CMyPageListCtl::OnPageSelected(const std::shared_ptr<CPage>&)
{
    m_dialog->UpdateCommands();
}

void CPagePrintedDlg::CMyPageListCtl::OnBatchSelected(const std::shared_ptr<CBatch>&)
{
    m_dialog->UpdateCommands();
}

void CPagePrintedDlg::CMyPageListCtl::OnSelectionCleared()
{
    m_dialog->UpdateCommands();
}

CPagePrintedDlg::CPagePrintedDlg(CPageListOwner& owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("206"));

    auto* group = new QGroupBox(QStringLiteral("After files are printed"), this);
    m_putInList = new QCheckBox(QStringLiteral("p&ut in list"), group);
    m_putInList->setObjectName(QStringLiteral("1120"));
    m_keepReprint = new QCheckBox(QStringLiteral("k&eep reprint information"), group);
    m_keepReprint->setObjectName(QStringLiteral("1121"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_putInList);
    groupLayout->addWidget(m_keepReprint);

    auto* bar = m_bar = new PageListToolBar(this);
    bar->AddCommand(ID_REMOVE_ALL, QStringLiteral("Remove all"), QStyle::SP_DialogResetButton);
    bar->AddCommand(ID_REMOVE, QStringLiteral("Remove"), QStyle::SP_TrashIcon);
    bar->addSeparator();
    bar->AddCommand(ID_REPRINT, QStringLiteral("Reprint"), QStyle::SP_BrowserReload);
    connect(CommandAction(ID_REMOVE_ALL), &QAction::triggered, this, &CPagePrintedDlg::OnRemoveAll);
    connect(CommandAction(ID_REMOVE), &QAction::triggered, this, &CPagePrintedDlg::OnRemove);
    connect(CommandAction(ID_REPRINT), &QAction::triggered, this, &CPagePrintedDlg::OnReprint);

    m_list = new CMyPageListCtl(this);
    m_list->setObjectName(QStringLiteral("1041"));
    auto* label = new QLabel(QStringLiteral("P&rinted list:"), this);
    label->setBuddy(m_list);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(m_list, 1);

    // The boxes are filled from the settings before the slots are connected, and setChecked does
    // not emit clicked, so loading never writes the settings back.
    m_putInList->setChecked(PrintedToList);
    m_keepReprint->setChecked(PrintedMayReprint);
    m_keepReprint->setEnabled(m_putInList->isChecked());
    connect(m_putInList, &QCheckBox::clicked, this, &CPagePrintedDlg::OnPutInListClicked);
    connect(m_keepReprint, &QCheckBox::clicked, this, &CPagePrintedDlg::OnDestroy);

    UpdateCommands();
}

CPagePrintedDlg::~CPagePrintedDlg()
{
    // Deleted here because QWidget's own child cleanup runs only after this class's members are
    // gone, and the tree's callbacks reach those members through m_dialog.
    delete m_list;
    m_list = nullptr;
}

QAction* CPagePrintedDlg::CommandAction(int id) const
{
    return m_bar->Command(id);
}

void CPagePrintedDlg::OnPutInListClicked()
{
    // Disabling the box leaves its tick alone, so PrintedMayReprint keeps its value while listing
    // is off.
    m_keepReprint->setEnabled(m_putInList->isChecked());
    OnDestroy();
}

void CPagePrintedDlg::OnDestroy()
{
    PrintedToList = m_putInList->isChecked();
    PrintedMayReprint = m_keepReprint->isChecked();
}

void CPagePrintedDlg::AddBatch(const std::shared_ptr<CBatch>& batch)
{
    if (!batch)
        return;
    // This comes before the check of the list box, so the trigger file goes whether or not the
    // batch is listed.
    batch->DeleteTriggerFile();
    if (m_putInList->isChecked()) {
        if (!m_keepReprint->isChecked())
            batch->state = ItemPrintedNoReprint;
        m_list->InsertBatch(batch);
    }
    UpdateCommands();
}

void CPagePrintedDlg::AddPage(const std::shared_ptr<CPage>& page)
{
    if (!page)
        return;
    // With listing off the page is left as it is: neither its state nor its image file is touched
    // here.
    if (m_putInList->isChecked()) {
        if (!m_keepReprint->isChecked()) {
            page->SetState(ItemPrintedNoReprint);
            page->ReleaseImageFile();
        }
        m_list->InsertPage(page);
    }
    UpdateCommands();
}

void CPagePrintedDlg::RemoveBatch(const std::shared_ptr<CBatch>& batch)
{
    m_list->DeleteBatchItem(batch);
    UpdateCommands();
}

void CPagePrintedDlg::UpdatePage(const std::shared_ptr<CPage>& page)
{
    m_list->UpdatePageItem(page);
    UpdateCommands();
}

void CPagePrintedDlg::UpdateCommands()
{
    // The pointer is null until the constructor has made the tree and again once the destructor
    // has deleted it.
    if (!m_list)
        return;
    const std::shared_ptr<CPage> page = m_list->GetSelectedPage();
    const std::shared_ptr<CBatch> batch = m_list->GetSelectedBatch();
    CommandAction(ID_REMOVE)->setEnabled(page || batch);
    CommandAction(ID_REMOVE_ALL)->setEnabled(m_list->HasItems());
    // A selected batch decides alone; otherwise the page does, and with neither selected the test
    // ends at the null page and the button is disabled.
    CommandAction(ID_REPRINT)->setEnabled(batch ? CanReprint(batch->state) : page && CanReprint(page->GetState()));
}

void CPagePrintedDlg::OnRemove()
{
    m_list->DeleteSelected();
    UpdateCommands();
    m_owner.PrintNext();
}

void CPagePrintedDlg::OnRemoveAll()
{
    m_list->DeleteAll();
    UpdateCommands();
}

void CPagePrintedDlg::OnReprint()
{
    // A batch is handed over together with the pages of its rows, because the owner needs both to
    // put it back into the queue.
    if (const std::shared_ptr<CPage> page = m_list->GetSelectedPage())
        m_owner.ReprintPage(page);
    else if (const std::shared_ptr<CBatch> batch = m_list->GetSelectedBatch())
        m_owner.ReprintBatch(batch, m_list->GetBatchPages(batch));
    // A reprint can take rows out of this list, so the buttons are worked out again from what is
    // left.
    UpdateCommands();
}
