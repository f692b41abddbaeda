/*
 * Builds an icon-only tool bar whose actions are also kept in a hash by command id.
 */
#include "Lumo/app/PageListToolBar.h"

#include <QAction>

PageListToolBar::PageListToolBar(QWidget* parent) : QToolBar(parent)
{
    setIconSize(QSize(16, 15));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

QAction* PageListToolBar::AddCommand(int id, const QString& text, QStyle::StandardPixmap icon)
{
    QAction* action = addAction(style()->standardIcon(icon), text);
    action->setObjectName(QString::number(id));
    // Adding an id again redirects the lookup to the new action, while the earlier button stays on
    // the bar.
    m_commands.insert(id, action);
    return action;
}
