/*
 * Keeps a tab bar and a page stack in step and decides when a page loads or writes back the
 * sheet's copy of the collection. A page is entered through Activate and left through
 * OnKillActive; showEvent enters the first one, OnTabChanged handles a switch and accept handles
 * OK. The index m_active is shared by tabs, stack and m_pages, and stays -1 until a page has been
 * entered.
 */
#include "Lumo/print/CPacksDlg.h"

#include "Lumo/print/CPacksEntriesPpg.h"
#include "Lumo/print/CPacksSetsPpg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

CPacksDlg::CMyPropertyPage::CMyPropertyPage(CPacksDlg& sheet, const char* dialogId, const QString& caption)
    : m_sheet(sheet), m_caption(caption)
{
    setObjectName(QLatin1String(dialogId));
}

void CPacksDlg::CMyPropertyPage::Activate()
{
    if (!m_initialised) {
        // Set before OnInitDialog runs, so set-up is attempted only once even if it fails.
        m_initialised = true;
        OnInitDialog();
    }
    OnSetActive();
}

CPacksDlg::CPacksDlg(const CPacks& packs, bool metric, QWidget* parent)
    : QDialog(parent), m_packs(packs), m_metric(metric)
{
    setObjectName(QStringLiteral("Packs"));
    setWindowTitle(QStringLiteral("Packs"));

    m_pages.push_back(new CPacksEntriesPpg(*this));
    m_pages.push_back(new CPacksSetsPpg(*this));

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_stack = new QStackedWidget(this);
    for (CMyPropertyPage* page : m_pages) {
        m_tabs->addTab(page->Caption());
        m_stack->addWidget(page);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPacksDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPacksDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    resize(560, 360);

    // Connected after the tabs exist, because adding the first tab emits currentChanged and would
    // set up a page before the sheet is shown.
    connect(m_tabs, &QTabBar::currentChanged, this, &CPacksDlg::OnTabChanged);
}

// The pages are children of the stack and go with it.
CPacksDlg::~CPacksDlg() = default;

void CPacksDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_active < 0) {
        m_active = 0;
        m_stack->setCurrentIndex(0);
        m_pages[0]->Activate();
    }
}

int CPacksDlg::GetActiveIndex() const
{
    return m_active;
}

CPacksDlg::CMyPropertyPage* CPacksDlg::GetPage(int index) const
{
    return index >= 0 && index < static_cast<int>(m_pages.size()) ? m_pages[static_cast<size_t>(index)] : nullptr;
}

bool CPacksDlg::SetActivePage(int index)
{
    if (!GetPage(index))
        return false;
    // The signal runs OnTabChanged before this call returns, so m_active then tells whether the
    // page let go.
    m_tabs->setCurrentIndex(index);
    return m_active == index;
}

void CPacksDlg::OnTabChanged(int index)
{
    if (index == m_active || !GetPage(index))
        return;
    if (m_active >= 0 && !m_pages[static_cast<size_t>(m_active)]->OnKillActive()) {
        // The tab has already moved but the stack has not, so only the tab is put back, without
        // announcing another change.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(m_active);
        return;
    }
    m_active = index;
    m_stack->setCurrentIndex(index);
    m_pages[static_cast<size_t>(index)]->Activate();
}

void CPacksDlg::accept()
{
    // Pages left earlier have already written back, so only the current one is asked.
    if (m_active >= 0 && !m_pages[static_cast<size_t>(m_active)]->OnKillActive())
        return;
    QDialog::accept();
}
