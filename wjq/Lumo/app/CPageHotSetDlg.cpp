/*
 * Puts four settings pages behind one Apply and Revert pair, over a held copy of a hot folder's
 * record. Load and Clear replace the held copy, switch the pages on or off and fill the controls
 * from it. Apply passes control to the owner; SaveTo gathers the controls into a caller's record,
 * and SetApplied makes such a record the held one. The enabled state of Apply doubles as the
 * modified mark.
 */
#include "Lumo/app/CPageHotSetDlg.h"

#include "Lumo/app/CPageHotDlg.h"
#include "Lumo/app/CPageHotSetAfterDlg.h"
#include "Lumo/app/CPageHotSetBatchDlg.h"
#include "Lumo/app/CPageHotSetBeforeDlg.h"
#include "Lumo/app/CPageHotSetGeneralDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CPageHotSetDlg::CPageHotSetDlg(CPageHotDlg& owner, const CPacks& packs, QWidget* parent)
    : QWidget(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("210"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("1109"));
    m_general = new CPageHotSetGeneralDlg(*this);
    m_batch = new CPageHotSetBatchDlg(*this);
    m_before = new CPageHotSetBeforeDlg(*this, packs);
    m_after = new CPageHotSetAfterDlg(*this);
    // Same order as the tabs below: SaveTo uses a page's position in this list as its tab index.
    m_pages = {m_general, m_batch, m_before, m_after};
    // Tab captions have one blank before and after the word.
    m_tabs->addTab(m_general, QStringLiteral(" General "));
    m_tabs->addTab(m_batch, QStringLiteral(" Batch "));
    m_tabs->addTab(m_before, QStringLiteral(" Pre-Processing "));
    m_tabs->addTab(m_after, QStringLiteral(" Post-Processing "));
    m_tabs->setCurrentIndex(0);

    m_apply = new QPushButton(QStringLiteral("Apply"), this);
    m_apply->setObjectName(QStringLiteral("1105"));
    m_apply->setDefault(true);
    m_revert = new QPushButton(QStringLiteral("Revert"), this);
    m_revert->setObjectName(QStringLiteral("1106"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(m_revert);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    connect(m_apply, &QPushButton::clicked, this, [this] { m_owner.ApplyEdits(); });
    connect(m_revert, &QPushButton::clicked, this, [this] { OnRevert(); });
    // Needs the pages and both buttons to exist, since it reloads the former and disables the
    // latter.
    Clear();
    m_initialised = true;
}

void CPageHotSetDlg::Load(const HotFolder& folder)
{
    m_record = folder;
    m_hasRecord = true;
    for (CPageHotSetAttributeDlg* page : m_pages)
        page->EnableAll(true);
    ShowRecord();
}

void CPageHotSetDlg::Clear()
{
    m_record = HotFolder();
    m_hasRecord = false;
    for (CPageHotSetAttributeDlg* page : m_pages)
        page->EnableAll(false);
    ShowRecord();
}

bool CPageHotSetDlg::SaveTo(HotFolder& folder)
{
    // Work on a copy: if the third page refuses, what the first two wrote is dropped with it.
    // Fields that no page writes keep the caller's values.
    HotFolder edited = folder;
    int index = 0;
    for (CPageHotSetAttributeDlg* page : m_pages) {
        if (!page->SaveTo(edited)) {
            // The operator sees the entry that was refused.
            m_tabs->setCurrentIndex(index);
            return false;
        }
        ++index;
    }
    folder = edited;
    return true;
}

void CPageHotSetDlg::SetModified()
{
    SetButtons(true);
}

void CPageHotSetDlg::SetApplied(const HotFolder& folder)
{
    m_record = folder;
    SetButtons(false);
}

void CPageHotSetDlg::OnRevert()
{
    ShowRecord();
}

bool CPageHotSetDlg::IsModified() const
{
    return m_apply->isEnabled();
}

void CPageHotSetDlg::ShowRecord()
{
    for (CPageHotSetAttributeDlg* page : m_pages)
        page->LoadFrom(m_record);
    // Comes after the pages are filled, because setting a control's text can report a change and
    // turn the buttons on.
    SetButtons(false);
}

void CPageHotSetDlg::SetButtons(bool enable)
{
    m_apply->setEnabled(enable);
    m_revert->setEnabled(enable);
}
