/*
 * Fills a page's controls once, on its first showing or an earlier call to Create.
 */
#include "Lumo/colour/CColorManagementPpg.h"

CColorManagementPpg::CColorManagementPpg(const char* dialogId, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QLatin1String(dialogId));
    setWindowTitle(title);
}

void CColorManagementPpg::Create()
{
    if (m_created)
        return;
    // Set before OnInitDialog, so a nested call cannot fill the page twice.
    m_created = true;
    OnInitDialog();
}

void CColorManagementPpg::showEvent(QShowEvent* event)
{
    Create();
    QWidget::showEvent(event);
}
