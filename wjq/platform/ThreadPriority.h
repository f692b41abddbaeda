#pragma once
// Thread priorities in the Win32 steps (THREAD_PRIORITY_BELOW_NORMAL, ...) over POSIX nice values.
// Linux lets a thread change only its own nice value without privileges in the direction of lower
// priority, and a new thread inherits its creator's, so a thread lowers itself.

#include "platform/WinTypes.h"

// Sets the calling thread's priority: the process's nice value plus 0 (normal), 5 (below normal),
// 10 (lowest) or 19 (idle); raising above normal needs privileges and fails without them.
// Returns false when the system refuses.
bool SetCurrentThreadPriority(int priority);
// The calling thread's priority in the Win32 steps, read back from its nice value.
int GetCurrentThreadPriority();
