/*
 * Checks the event list, leaves the waiting to SyncWait::Wait and marks in m_locked, which runs
 * parallel to m_events, what the wait acquired for IsLocked to report.
 */
#include "platform/MultiLock.h"

#include "platform/SyncWait.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxEvents = 64;

} // namespace

MultiLock::MultiLock(std::initializer_list<Event*> events, bool initialLock)
    : MultiLock(std::vector<Event*>(events), initialLock)
{
}

MultiLock::MultiLock(const std::vector<Event*>& events, bool initialLock)
    : m_events(events), m_locked(events.size(), false)
{
    if (initialLock)
        Lock(INFINITE, true);
}

DWORD MultiLock::Lock(DWORD timeoutMs, bool waitForAll)
{
    // Checked at each Lock, before waiting, so a bad list fails at once even with INFINITE.
    if (m_events.empty() || m_events.size() > kMaxEvents ||
        std::find(m_events.begin(), m_events.end(), nullptr) != m_events.end())
        return WAIT_FAILED;
    const DWORD result = SyncWait::Wait(m_events, waitForAll, timeoutMs);
    if (result == WAIT_TIMEOUT)
        return result;
    // Waiting for any, a result of WAIT_OBJECT_0 + 2 marks only m_locked[2].
    if (waitForAll)
        std::fill(m_locked.begin(), m_locked.end(), true);
    else
        m_locked[result - WAIT_OBJECT_0] = true;
    return result;
}

bool MultiLock::Unlock()
{
    std::fill(m_locked.begin(), m_locked.end(), false);
    return true;
}

bool MultiLock::IsLocked(DWORD index) const
{
    return index < m_locked.size() && m_locked[index];
}
