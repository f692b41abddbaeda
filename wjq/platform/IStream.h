#pragma once
// A byte stream with a position, as job files and memory blocks hand them to the archive and to the
// imaging components. Failures are HRESULTs; a short read is not a failure.

#include "platform/WinTypes.h"
#include <memory>

class IStream
{
public:
    virtual ~IStream() = default;

    // Copies up to size bytes; *read (when given) gets the count. S_OK or S_FALSE on a short read.
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
    // Writes size bytes at the position; read-only streams answer STG_E_ACCESSDENIED.
    virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;
    // origin 0 from the start, 1 from the position, 2 from the end; a negative result is refused.
    virtual HRESULT Seek(LONGLONG offset, int origin, ULONGLONG* newPosition) = 0;
    virtual HRESULT SetSize(ULONGLONG size) = 0;
    // The length of the data in bytes.
    virtual HRESULT GetSize(ULONGLONG* size) = 0;
};

using StreamPtr = std::shared_ptr<IStream>;
