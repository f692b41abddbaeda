/*
 * Both waits end in SyncWait::PumpWait; the list form first answers WAIT_FAILED for an empty list
 * or a null event.
 */
#include "platform/MessagePumpWait.h"

#include "platform/SyncWait.h"

#include <algorithm>

DWORD MessagePumpWait(Event& event, DWORD timeoutMs)
{
    return SyncWait::PumpWait({&event}, timeoutMs);
}

DWORD MessagePumpWaitAny(const std::vector<Event*>& events, DWORD timeoutMs)
{
    if (events.empty() || std::find(events.begin(), events.end(), nullptr) != events.end())
        return WAIT_FAILED;
    return SyncWait::PumpWait(events, timeoutMs);
}
