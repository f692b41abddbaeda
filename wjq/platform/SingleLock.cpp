/*
 * Tracks whether this holder has locked its SyncObject, so that the destructor releases only its
 * own lock; a null object is never locked.
 */
#include "platform/SingleLock.h"

SingleLock::SingleLock(SyncObject* object, bool initialLock) : m_object(object)
{
    if (initialLock)
        Lock(INFINITE);
}

SingleLock::~SingleLock()
{
    Unlock();
}

bool SingleLock::Lock(DWORD timeoutMs)
{
    if (!m_object || m_locked)
        return false;
    m_locked = m_object->Lock(timeoutMs);
    return m_locked;
}

bool SingleLock::Unlock()
{
    if (!m_object || !m_locked)
        return false;
    m_locked = false;
    return m_object->Unlock();
}
