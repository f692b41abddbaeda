#pragma once
// Lets a grid take drops of text: once bound to a grid and registered for its window, the
// target hands the grid the drag events of that window (enter, over, leave, drop) and answers
// Qt's drag manager with the effect the grid chose. Unbound, or not registered, it does nothing.

#include <QObject>
#include <QPointer>

class CGridCtrl;

class CGridDropTarget : public QObject
{
    Q_OBJECT

public:
    CGridDropTarget() = default;
    ~CGridDropTarget() override;

    // Binds the target to grid and accepts drops on its window; false without a grid.
    bool Register(CGridCtrl* grid);
    // Stops taking drops; the grid stays as it is.
    void Revoke();
    bool IsRegistered() const { return m_registered; }
    CGridCtrl* GetGrid() const { return m_grid; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<CGridCtrl> m_grid;
    bool m_registered = false;
};
