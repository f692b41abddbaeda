#pragma once
// The waiting machinery shared by Event, MultiLock and MessagePumpWait (not for use elsewhere).
// One process-wide lock guards the state of every event and every waiter, so that a wait for
// several events sees them all at one moment and a setter can hand an event to a waiter directly.

#include "platform/WinTypes.h"

#include <condition_variable>
#include <mutex>
#include <vector>

class Event;
class QAbstractEventDispatcher;

struct EventWaiter
{
    std::vector<Event*> events;
    bool waitAll = false;
    DWORD result = WAIT_TIMEOUT; // WAIT_OBJECT_0 + index once released
    bool released = false;
    std::condition_variable wake;
    QAbstractEventDispatcher* dispatcher = nullptr; // woken as well, for pumping waits
};

struct SyncWait
{
    static std::mutex& Mutex();

    // Blocks until the events release the wait (any or all) or timeoutMs passes.
    static DWORD Wait(const std::vector<Event*>& events, bool waitAll, DWORD timeoutMs);
    // The same for any of the events while the thread's Qt events are dispatched.
    static DWORD PumpWait(const std::vector<Event*>& events, DWORD timeoutMs);

    // With Mutex() held: releases waiter if the events allow it now (pulsed counts as signalled
    // for this one check), consuming auto-reset events. True when released.
    static bool TryRelease(EventWaiter& waiter, const Event* pulsed);
    // With Mutex() held: offers event to its waiters, first come first served.
    static void Offer(Event& event, bool pulse);

    static void Register(EventWaiter& waiter);
    static void Unregister(EventWaiter& waiter);
};
