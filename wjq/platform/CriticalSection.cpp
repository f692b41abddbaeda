/*
 * Forwards to a recursive timed mutex; INFINITE takes the untimed lock, while a timeout of 0 just
 * tries once.
 */
#include "platform/CriticalSection.h"

#include <chrono>

bool CriticalSection::Lock(DWORD timeoutMs)
{
    if (timeoutMs == INFINITE) {
        m_mutex.lock();
        return true;
    }
    return m_mutex.try_lock_for(std::chrono::milliseconds(timeoutMs));
}

bool CriticalSection::Unlock()
{
    m_mutex.unlock();
    return true;
}

bool CriticalSection::TryLock()
{
    return m_mutex.try_lock();
}
