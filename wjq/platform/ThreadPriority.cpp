/*
 * Maps Win32 priority steps to nice values relative to the process and back again. Setting adds
 * the step's offset to the process's nice value, and reading subtracts that value and sorts the
 * difference into bands.
 */
#include "platform/ThreadPriority.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Nice steps above the process's own value for the Win32 priorities below normal.
int NiceOffset(int priority)
{
    if (priority <= THREAD_PRIORITY_IDLE)
        return 19;
    if (priority <= THREAD_PRIORITY_LOWEST)
        return 10;
    if (priority == THREAD_PRIORITY_BELOW_NORMAL)
        return 5;
    if (priority == THREAD_PRIORITY_NORMAL)
        return 0;
    if (priority == THREAD_PRIORITY_ABOVE_NORMAL)
        return -5;
    if (priority < THREAD_PRIORITY_TIME_CRITICAL)
        return -10;
    return -20;
}

int ProcessNice()
{
    // -1 is a valid nice value, so only errno, cleared beforehand, tells it from a failure.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    return errno == 0 ? nice : 0;
}

pid_t CurrentThreadId()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

} // namespace

bool SetCurrentThreadPriority(int priority)
{
    int nice = ProcessNice() + NiceOffset(priority);
    // Keeps the sum in the nice range: a process at 5 asking for idle gives 24, which becomes 19.
    nice = nice < -20 ? -20 : (nice > 19 ? 19 : nice);
    return setpriority(PRIO_PROCESS, static_cast<id_t>(CurrentThreadId()), nice) == 0;
}

int GetCurrentThreadPriority()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(CurrentThreadId()));
    if (errno != 0)
        return THREAD_PRIORITY_NORMAL;
    const int offset = nice - ProcessNice();
    if (offset >= 19)
        return THREAD_PRIORITY_IDLE;
    if (offset >= 10)
        return THREAD_PRIORITY_LOWEST;
    if (offset >= 5)
        return THREAD_PRIORITY_BELOW_NORMAL;
    // In-between offsets count as the step nearer normal: -3 is normal, -7 above normal.
    if (offset > -5)
        return THREAD_PRIORITY_NORMAL;
    if (offset > -10)
        return THREAD_PRIORITY_ABOVE_NORMAL;
    if (offset > -20)
        return THREAD_PRIORITY_HIGHEST;
    return THREAD_PRIORITY_TIME_CRITICAL;
}
