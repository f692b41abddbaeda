/*
 * Finds a dialog's control by its decimal id, checking the dialog itself before its descendants.
 */
#include "Lumo/controls/CDataExchange.h"

#include <QWidget>

QWidget* CDataExchange::PrepareCtrl(int controlId) const
{
    if (!m_pDlgWnd)
        return nullptr;
    const QString name = QString::number(controlId);
    if (m_pDlgWnd->objectName() == name)
        return m_pDlgWnd;
    return m_pDlgWnd->findChild<QWidget*>(name);
}
