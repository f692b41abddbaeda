/*
 * Implements waits on one or several events under one lock. A wait first tries to release itself
 * at once; failing that, it puts an EventWaiter, living on its own stack, on the list of every
 * event it names and sleeps. Offer, run with the lock held, decides the release, consumes
 * auto-reset events, takes the waiter off its lists and wakes it, so the woken thread only reads
 * the result. Wait sleeps on a condition variable, PumpWait in the Qt dispatcher.
 */
#include "platform/SyncWait.h"

#include "platform/Event.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

std::mutex& SyncWait::Mutex()
{
    static std::mutex mutex;
    return mutex;
}

bool SyncWait::TryRelease(EventWaiter& waiter, const Event* pulsed)
{
    if (waiter.released)
        return false;
    auto signalled = [&](const Event* e) { return e->m_signalled || e == pulsed; };
    // Nothing is consumed until all events are signalled, so a failed attempt leaves auto-reset
    // events for other waiters.
    if (waiter.waitAll) {
        if (!std::all_of(waiter.events.begin(), waiter.events.end(), signalled))
            return false;
        for (Event* e : waiter.events)
            if (!e->m_manualReset)
                e->m_signalled = false;
        waiter.result = WAIT_OBJECT_0;
    } else {
        // The lowest index wins: if events 1 and 2 of three are signalled, the result is
        // WAIT_OBJECT_0 + 1 and event 2 stays signalled.
        auto it = std::find_if(waiter.events.begin(), waiter.events.end(), signalled);
        if (it == waiter.events.end())
            return false;
        if (!(*it)->m_manualReset)
            (*it)->m_signalled = false;
        waiter.result = WAIT_OBJECT_0 + static_cast<DWORD>(it - waiter.events.begin());
    }
    waiter.released = true;
    return true;
}

void SyncWait::Offer(Event& event, bool pulse)
{
    // Copy: a released waiter leaves every list it is on.
    const std::vector<EventWaiter*> waiters = event.m_waiters;
    for (EventWaiter* waiter : waiters) {
        if (!pulse && !event.m_signalled)
            break; // an auto-reset event went to an earlier waiter
        if (!TryRelease(*waiter, pulse ? &event : nullptr))
            continue;
        Unregister(*waiter);
        // The waiter sits on the waiting thread's stack; the lock held here keeps that thread from
        // returning and destroying it before these calls finish.
        waiter->wake.notify_one();
        if (waiter->dispatcher)
            waiter->dispatcher->wakeUp();
        if (pulse && !event.m_manualReset)
            break; // a pulse of an auto-reset event releases one waiter
    }
}

void SyncWait::Register(EventWaiter& waiter)
{
    for (Event* e : waiter.events)
        e->m_waiters.push_back(&waiter);
}

void SyncWait::Unregister(EventWaiter& waiter)
{
    for (Event* e : waiter.events) {
        auto& list = e->m_waiters;
        list.erase(std::remove(list.begin(), list.end(), &waiter), list.end());
    }
}

DWORD SyncWait::Wait(const std::vector<Event*>& events, bool waitAll, DWORD timeoutMs)
{
    EventWaiter waiter;
    waiter.events = events;
    waiter.waitAll = waitAll;
    std::unique_lock<std::mutex> lock(Mutex());
    // Checking and registering under one hold of the lock leaves no gap in which a signal could be
    // missed.
    if (TryRelease(waiter, nullptr))
        return waiter.result;
    if (timeoutMs == 0)
        return WAIT_TIMEOUT;
    Register(waiter);
    if (timeoutMs == INFINITE) {
        waiter.wake.wait(lock, [&] { return waiter.released; });
    } else {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        if (!waiter.wake.wait_until(lock, deadline, [&] { return waiter.released; })) {
            Unregister(waiter);
            return WAIT_TIMEOUT;
        }
    }
    return waiter.result;
}

DWORD SyncWait::PumpWait(const std::vector<Event*>& events, DWORD timeoutMs)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    if (!dispatcher)
        return Wait(events, false, timeoutMs);

    EventWaiter waiter;
    waiter.events = events;
    waiter.dispatcher = dispatcher;
    {
        std::lock_guard<std::mutex> lock(Mutex());
        if (TryRelease(waiter, nullptr))
            return waiter.result;
        if (timeoutMs == 0)
            return WAIT_TIMEOUT;
        Register(waiter);
    }
    // The time-out needs something that ends the dispatcher's wait: a timer of this thread.
    bool timedOut = false;
    QTimer timer;
    if (timeoutMs != INFINITE) {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&timedOut] { timedOut = true; });
        timer.start(static_cast<int>(std::min<DWORD>(timeoutMs, 0x7FFFFFFF)));
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(Mutex());
            // Release is tested before the time-out, since a released waiter may have consumed an
            // auto-reset event that a WAIT_TIMEOUT result would lose.
            if (waiter.released)
                return waiter.result;
            if (timedOut) {
                Unregister(waiter);
                return WAIT_TIMEOUT;
            }
        }
        // Returns after a batch of Qt events, the timer or wakeUp, so the loop rechecks both flags
        // each time.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
