#include "platform/FileHandle.h"

#include "platform/Win32Error.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

BOOL ReadFile(FileDescriptor file, void* buffer, DWORD size, DWORD* read)
{
    DWORD done = 0;
    // A descriptor may deliver less than asked before its end (pipes, signals); the Win32 call
    // returns short only at the end of the file, so keep reading.
    while (done < size) {
        const ssize_t n = ::read(file, static_cast<char*>(buffer) + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetLastErrorFromErrno();
            if (read)
                *read = done;
            return FALSE;
        }
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
    }
    if (read)
        *read = done;
    return TRUE;
}

BOOL WriteFile(FileDescriptor file, const void* buffer, DWORD size, DWORD* written)
{
    DWORD done = 0;
    while (done < size) {
        const ssize_t n = ::write(file, static_cast<const char*>(buffer) + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetLastErrorFromErrno();
            if (written)
                *written = done;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written)
        *written = done;
    return TRUE;
}

DWORD SetFilePointer(FileDescriptor file, LONG distance, LONG* distanceHigh, DWORD method)
{
    int whence;
    switch (method) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    const off_t offset = distanceHigh
                             ? static_cast<off_t>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                                  static_cast<DWORD>(distance))
                             : static_cast<off_t>(distance);
    const off_t here = ::lseek(file, 0, SEEK_CUR);
    if (here < 0) {
        SetLastErrorFromErrno();
        return INVALID_SET_FILE_POINTER;
    }
    const off_t moved = ::lseek(file, offset, whence);
    if (moved < 0) {
        // Seeking before the start is the only way a valid seekable descriptor fails with EINVAL.
        if (errno == EINVAL)
            SetLastError(ERROR_NEGATIVE_SEEK);
        else
            SetLastErrorFromErrno();
        return INVALID_SET_FILE_POINTER;
    }
    if (!distanceHigh && moved > static_cast<off_t>(0xFFFFFFFEu)) {
        ::lseek(file, here, SEEK_SET);
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(static_cast<ULONGLONG>(moved) >> 32);
    // A position whose low half is all ones is a success although it reads like the failure value.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(moved);
}

BOOL GetFileSizeEx(FileDescriptor file, LONGLONG* size)
{
    struct stat info;
    if (::fstat(file, &info) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    if (!S_ISREG(info.st_mode)) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    if (size)
        *size = static_cast<LONGLONG>(info.st_size);
    return TRUE;
}
