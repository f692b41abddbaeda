/*
 * Ends an in-place edit once, however the end comes about.
 */
#include "Lumo/controls/InPlaceEditor.h"

#include <QWidget>

void InPlaceEditor::EndByReturningFocus(QWidget* parent)
{
    QWidget* grid = parent;
    while (grid && grid->focusPolicy() == Qt::NoFocus)
        grid = grid->parentWidget();
    if (grid) {
        grid->activateWindow();
        grid->setFocus(Qt::OtherFocusReason);
    }
    if (!IsEditFinished())
        FinishEdit();
}

void InPlaceEditor::FinishEdit()
{
    if (m_finished)
        return;
    // Set first, since sending or hiding may move the focus and call FinishEdit again.
    m_finished = true;
    SendResult();
    m_self->hide();
    m_self->deleteLater();
}
