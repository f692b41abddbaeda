#include "Ostra/ArchiveFile.h"

#include "platform/Win32Error.h"

namespace {

HRESULT LastErrorResult()
{
    return HRESULT_FROM_WIN32(static_cast<long>(GetLastError()));
}

} // namespace

unsigned ArchiveFile::Read(void* buffer, unsigned size)
{
    DWORD read = 0;
    if (!ReadFile(m_file, buffer, size, &read))
        ARCHIVE_THROW(LastErrorResult());
    return read;
}

unsigned ArchiveFile::Write(const void* buffer, unsigned size)
{
    DWORD written = 0;
    if (!WriteFile(m_file, buffer, size, &written))
        ARCHIVE_THROW(LastErrorResult());
    return written;
}

LONG ArchiveFile::Seek(LONG offset, int origin)
{
    const DWORD position = SetFilePointer(m_file, offset, nullptr, static_cast<DWORD>(origin));
    if (position == INVALID_SET_FILE_POINTER)
        ARCHIVE_THROW(LastErrorResult());
    return static_cast<LONG>(position);
}

unsigned ArchiveFile::SetSize(unsigned)
{
    ARCHIVE_THROW(E_UNEXPECTED);
}

ULONGLONG ArchiveFile::Remaining()
{
    LONGLONG size = 0;
    if (!GetFileSizeEx(m_file, &size))
        ARCHIVE_THROW(LastErrorResult());
    LONG high = 0;
    const DWORD low = SetFilePointer(m_file, 0, &high, FILE_CURRENT);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        ARCHIVE_THROW(LastErrorResult());
    const LONGLONG position = static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low);
    return size > position ? static_cast<ULONGLONG>(size - position) : 0;
}
