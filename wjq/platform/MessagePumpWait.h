#pragma once
// Waits for events while the calling thread's Qt events keep flowing: queued signals, timers and
// window events are dispatched during the wait, as a task's stop does on the user-interface
// thread. The thread that sets an event wakes this thread's event dispatcher, so the wait returns
// at once. On a thread without an event dispatcher this is a plain wait.

#include "platform/Event.h"

#include <vector>

// Waits until event is signalled (consuming it when auto-reset) or timeoutMs passes:
// WAIT_OBJECT_0 or WAIT_TIMEOUT.
DWORD MessagePumpWait(Event& event, DWORD timeoutMs = INFINITE);
// Waits for any of the events: WAIT_OBJECT_0 + index, WAIT_TIMEOUT, or WAIT_FAILED for an
// empty list or a null event.
DWORD MessagePumpWaitAny(const std::vector<Event*>& events, DWORD timeoutMs = INFINITE);
