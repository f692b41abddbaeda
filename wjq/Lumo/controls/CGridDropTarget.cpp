/*
 * Sits as an event filter on the viewport of one grid: Register installs it, and from then on
 * eventFilter turns Qt's drag events into calls of the grid's own handlers. Events handled here
 * return true, so the viewport itself does not see them. The flag and the grid pointer together
 * gate both the filter and Revoke, which the destructor runs too.
 */
#include "Lumo/controls/CGridDropTarget.h"

#include "Lumo/controls/CGridCtrl.h"

#include <QDragMoveEvent>
#include <QDropEvent>

CGridDropTarget::~CGridDropTarget()
{
    Revoke();
}

bool CGridDropTarget::Register(CGridCtrl* grid)
{
    if (!grid)
        return false;
    // Lets go of the earlier grid first, or its viewport would keep this filter and go on
    // accepting drops. A null grid has returned before this, so a failed call leaves the earlier
    // binding in place.
    Revoke();
    m_grid = grid;
    grid->viewport()->setAcceptDrops(true);
    grid->viewport()->installEventFilter(this);
    m_registered = true;
    return true;
}

void CGridDropTarget::Revoke()
{
    // The QPointer reads null once the grid is destroyed; then only the flag is left to clear.
    if (m_registered && m_grid) {
        m_grid->viewport()->removeEventFilter(this);
        m_grid->viewport()->setAcceptDrops(false);
    }
    m_registered = false;
}

bool CGridDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    // Only the events of the grid's own window.
    if (!m_registered || !m_grid || watched != m_grid->viewport())
        return QObject::eventFilter(watched, event);
    auto answer = [](QDropEvent* drop, Qt::DropAction action) {
        if (action == Qt::IgnoreAction) {
            drop->ignore();
            return;
        }
        drop->setDropAction(action);
        drop->accept();
    };
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        answer(drag, m_grid->OnDragEnter(drag->mimeData(), drag->keyboardModifiers(), drag->pos()));
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        answer(drag, m_grid->OnDragOver(drag->mimeData(), drag->keyboardModifiers(), drag->pos()));
        return true;
    }
    case QEvent::DragLeave:
        m_grid->OnDragLeave();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const Qt::DropAction action = (drop->keyboardModifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
        // The grid says only whether it took the data. The action comes from Ctrl alone, and a
        // refused drop is ignored whatever the keys.
        answer(drop, m_grid->OnDrop(drop->mimeData(), drop->pos()) ? action : Qt::IgnoreAction);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
