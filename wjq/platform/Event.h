#pragma once
// A Win32-style event: signalled or not; a manual-reset event stays signalled until Reset and
// releases every waiter, an auto-reset event releases one waiter and resets itself as it does.
//
// All events share one process-wide lock, so a waiter can wait on several events at once
// (MultiLock) and the thread that sets an event hands it straight to the waiter it releases.
// Waiters that pump messages (MessagePumpWait) have their thread's event dispatcher woken.

#include "platform/SyncObject.h"

#include <vector>

struct EventWaiter;

class Event : public SyncObject
{
public:
    explicit Event(bool initiallySignalled = false, bool manualReset = false);
    ~Event() override;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Signals the event. Always true.
    bool SetEvent();
    // Makes it not signalled. Always true.
    bool ResetEvent();
    // Releases the threads waiting now (all of them for a manual-reset event, one for an
    // auto-reset event) and leaves the event not signalled. Always true.
    bool PulseEvent();

    // Waits until the event is signalled (consuming it when auto-reset) or timeoutMs passes:
    // WAIT_OBJECT_0 or WAIT_TIMEOUT.
    DWORD Wait(DWORD timeoutMs = INFINITE);
    // SyncObject: Wait, true when signalled.
    bool Lock(DWORD timeoutMs = INFINITE) override;
    // Nothing to release for an event; true.
    bool Unlock() override;

    // Whether it is signalled now, without consuming it.
    bool IsSignalled() const;
    bool IsManualReset() const { return m_manualReset; }

private:
    friend struct SyncWait;
    const bool m_manualReset;
    bool m_signalled;
    std::vector<EventWaiter*> m_waiters;
};
