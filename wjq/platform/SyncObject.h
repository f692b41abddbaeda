#pragma once
// The common face of the objects a SingleLock can hold: an event (waiting for it) or a critical
// section (owning it).

#include "platform/WinTypes.h"

class SyncObject
{
public:
    virtual ~SyncObject() = default;
    // Waits up to timeoutMs (INFINITE: for ever) to acquire the object; false on time-out.
    virtual bool Lock(DWORD timeoutMs = INFINITE) = 0;
    // Releases what Lock acquired; false when there was nothing to release.
    virtual bool Unlock() = 0;
};
