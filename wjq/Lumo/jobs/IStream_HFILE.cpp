/*
 * Maps the stream calls onto Win32 calls on a borrowed file handle. The position is the handle's
 * own, so reading, writing, seeking and resizing all move the same one. Only reading and the
 * reported size respect the limit. A failed call is answered with the thread's last error as an
 * HRESULT.
 */
#include "Lumo/jobs/IStream_HFILE.h"

#include "platform/FileOpen.h"
#include "platform/Win32Error.h"

namespace {

HRESULT LastErrorResult()
{
    return HRESULT_FROM_WIN32(static_cast<long>(GetLastError()));
}

// The file position, or -1 with the last error set.
LONGLONG Position(FileDescriptor file)
{
    LONG high = 0;
    const DWORD low = SetFilePointer(file, 0, &high, FILE_CURRENT);
    // 0xFFFFFFFF is also a valid low half, as at position 0x1FFFFFFFF, so only the last error
    // tells a failure apart.
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        return -1;
    return static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low);
}

} // namespace

HRESULT IStream_HFILE::Read(void* buffer, ULONG size, ULONG* read)
{
    if (read)
        *read = 0;
    if (m_limit >= 0) {
        const LONGLONG here = Position(m_file);
        if (here < 0)
            return LastErrorResult();
        // With limit 100, a request for 64 bytes shrinks to 10 at position 90 and to none at
        // position 120.
        const LONGLONG left = here < m_limit ? m_limit - here : 0;
        if (static_cast<ULONGLONG>(size) > static_cast<ULONGLONG>(left))
            size = static_cast<ULONG>(left);
    }
    DWORD done = 0;
    if (size && !ReadFile(m_file, buffer, size, &done))
        return LastErrorResult();
    if (read)
        *read = done;
    return S_OK;
}

HRESULT IStream_HFILE::Write(const void* buffer, ULONG size, ULONG* written)
{
    DWORD done = 0;
    const BOOL ok = WriteFile(m_file, buffer, size, &done);
    if (written)
        *written = done;
    return ok ? S_OK : LastErrorResult();
}

HRESULT IStream_HFILE::Seek(LONGLONG offset, int origin, ULONGLONG* newPosition)
{
    // The offset is split into two halves: -1 becomes high -1 and low 0xFFFFFFFF, which together
    // are -1 again.
    LONG high = static_cast<LONG>(static_cast<ULONGLONG>(offset) >> 32);
    const DWORD low = SetFilePointer(m_file, static_cast<LONG>(offset & 0xFFFFFFFF), &high, static_cast<DWORD>(origin));
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        return LastErrorResult();
    if (newPosition)
        *newPosition = (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
    return S_OK;
}

HRESULT IStream_HFILE::SetSize(ULONGLONG size)
{
    // SetEndOfFile cuts or extends the file at the current position, so the seek must come first.
    const HRESULT hr = Seek(static_cast<LONGLONG>(size), FILE_BEGIN, nullptr);
    if (FAILED(hr))
        return hr;
    return SetEndOfFile(m_file) ? S_OK : LastErrorResult();
}

HRESULT IStream_HFILE::GetSize(ULONGLONG* size)
{
    if (!size)
        return E_POINTER;
    LONGLONG length = 0;
    if (!GetFileSizeEx(m_file, &length))
        return LastErrorResult();
    if (m_limit >= 0 && m_limit < length)
        length = m_limit;
    *size = static_cast<ULONGLONG>(length);
    return S_OK;
}
