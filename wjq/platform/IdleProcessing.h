#pragma once
// Idle processing for a thread's event loop: onIdle runs each time the loop has dispatched a burst
// of events and is about to wait for more. It gets a count that starts at 0 and rises while it
// answers true ("more idle work to do"): the loop then comes straight back instead of waiting, after
// any events that arrived meanwhile. Answering false lets the loop wait; the next burst starts at
// 0 again. Never a busy timer: nothing runs while the loop has no reason to wake.

#include <QObject>
#include <functional>

class QAbstractEventDispatcher;

class IdleProcessing : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<bool(long count)>;

    // Watches the event dispatcher of the calling thread (which must have one).
    explicit IdleProcessing(Handler onIdle, QObject* parent = nullptr);
    ~IdleProcessing() override;

private:
    void OnAboutToBlock();

    Handler m_onIdle;
    QAbstractEventDispatcher* m_dispatcher = nullptr;
    long m_count = 0;
    bool m_running = false;
};
