#include "platform/Event.h"

#include "platform/SyncWait.h"

Event::Event(bool initiallySignalled, bool manualReset) : m_manualReset(manualReset), m_signalled(initiallySignalled)
{
}

Event::~Event()
{
    // A waiter still registered here would wait on freed memory; the owner must not destroy an
    // event that is being waited for, but the lists are cleared all the same.
    std::lock_guard<std::mutex> lock(SyncWait::Mutex());
    m_waiters.clear();
}

bool Event::SetEvent()
{
    std::lock_guard<std::mutex> lock(SyncWait::Mutex());
    m_signalled = true;
    SyncWait::Offer(*this, false);
    return true;
}

bool Event::ResetEvent()
{
    std::lock_guard<std::mutex> lock(SyncWait::Mutex());
    m_signalled = false;
    return true;
}

bool Event::PulseEvent()
{
    std::lock_guard<std::mutex> lock(SyncWait::Mutex());
    SyncWait::Offer(*this, true);
    m_signalled = false;
    return true;
}

DWORD Event::Wait(DWORD timeoutMs)
{
    return SyncWait::Wait({this}, false, timeoutMs);
}

bool Event::Lock(DWORD timeoutMs)
{
    return Wait(timeoutMs) == WAIT_OBJECT_0;
}

bool Event::Unlock()
{
    return true;
}

bool Event::IsSignalled() const
{
    std::lock_guard<std::mutex> lock(SyncWait::Mutex());
    return m_signalled;
}
