#pragma once
// A recursive lock: the owning thread may take it again; each Lock needs its Unlock.

#include "platform/SyncObject.h"

#include <mutex>

class CriticalSection : public SyncObject
{
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    // Takes the lock, waiting at most timeoutMs; false on time-out.
    bool Lock(DWORD timeoutMs = INFINITE) override;
    bool Unlock() override;
    // Takes the lock when it is free (or already ours); false otherwise.
    bool TryLock();

private:
    std::recursive_timed_mutex m_mutex;
};
