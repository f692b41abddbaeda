#pragma once
// Waits for any or all of several events at once.

#include "platform/Event.h"

#include <initializer_list>
#include <vector>

class MultiLock
{
public:
    // The events to wait for (at most 64, as Windows allows; more makes every Lock fail).
    // With initialLock, waits for all of them at once (for ever).
    MultiLock(std::initializer_list<Event*> events, bool initialLock = false);
    MultiLock(const std::vector<Event*>& events, bool initialLock = false);
    MultiLock(const MultiLock&) = delete;
    MultiLock& operator=(const MultiLock&) = delete;

    // Waits at most timeoutMs: with waitForAll until every event is signalled at the same time
    // (then WAIT_OBJECT_0), otherwise until one is (then WAIT_OBJECT_0 + its index; the lowest
    // index wins when several are). Auto-reset events that release the wait are reset by it.
    // WAIT_TIMEOUT on time-out, WAIT_FAILED for an empty or too long list or a null event.
    DWORD Lock(DWORD timeoutMs = INFINITE, bool waitForAll = true);
    // Events hold nothing to release; clears the record of what the last Lock acquired.
    bool Unlock();
    // Whether the last Lock acquired event index.
    bool IsLocked(DWORD index) const;

private:
    std::vector<Event*> m_events;
    std::vector<bool> m_locked;
};
