/*
 * Base of the hot-folder pages, which switches a page's controls together and reports changes to
 * the panel.
 */
#include "Lumo/app/CPageHotSetAttributeDlg.h"

#include "Lumo/app/CPageHotSetDlg.h"

CPageHotSetAttributeDlg::CPageHotSetAttributeDlg(CPageHotSetDlg& panel, QWidget* parent)
    : QWidget(parent), m_panel(panel)
{
}

void CPageHotSetAttributeDlg::EnableAll(bool enable)
{
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(enable);
    // IsPageEnabled reads this state.
    setEnabled(enable);
}

void CPageHotSetAttributeDlg::Changed()
{
    m_panel.SetModified();
}
