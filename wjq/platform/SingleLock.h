#pragma once
// Holds one SyncObject for a scope: unlocks in the destructor what it locked.

#include "platform/SyncObject.h"

class SingleLock
{
public:
    // With initialLock, locks at once (waiting for ever).
    explicit SingleLock(SyncObject* object, bool initialLock = false);
    ~SingleLock();
    SingleLock(const SingleLock&) = delete;
    SingleLock& operator=(const SingleLock&) = delete;

    // Acquires the object (at most timeoutMs); false on time-out or when already held by this lock.
    bool Lock(DWORD timeoutMs = INFINITE);
    // Releases it; false when not held.
    bool Unlock();
    bool IsLocked() const { return m_locked; }

private:
    SyncObject* m_object;
    bool m_locked = false;
};
