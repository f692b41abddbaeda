#pragma once
// The flat tool bar of a page list: icon buttons named by their command id, looked up by it.

#include <QHash>
#include <QStyle>
#include <QToolBar>

class PageListToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit PageListToolBar(QWidget* parent);

    // Appends a button for command id with the tool tip text and one of the style's icons.
    QAction* AddCommand(int id, const QString& text, QStyle::StandardPixmap icon);
    // The button of command id; null for an id it does not have.
    QAction* Command(int id) const { return m_commands.value(id); }

private:
    QHash<int, QAction*> m_commands;
};
