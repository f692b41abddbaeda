/*
 * Keeps a last-error code for each thread and translates errno values into such codes.
 * SetLastErrorFromErrno joins the two: it reads errno, maps it, stores the result and hands it
 * back. Several errno values share one code, so the original errno can't be recovered from it.
 */
#include "platform/Win32Error.h"

#include <cerrno>

namespace
{
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD code)
{
    t_lastError = code;
}

DWORD Win32ErrorFromErrno(int error)
{
    switch (error)
    {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES: return ERROR_ACCESS_DENIED;
    case EPERM: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EFAULT: return ERROR_NOACCESS;
    case EMFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC: return ERROR_DISK_FULL;
#if defined(EDQUOT)
    // A used-up quota reads as a full disk, as does EFBIG below.
    case EDQUOT: return ERROR_DISK_FULL;
#endif
    case EFBIG: return ERROR_DISK_FULL;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EISDIR: return ERROR_ACCESS_DENIED; // what Windows answers for opening a directory as a file
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EBUSY: return ERROR_BUSY;
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    // On Linux EAGAIN has the same value, so a non-blocking call that would have to wait also ends
    // up here.
    case EWOULDBLOCK: return ERROR_SHARING_VIOLATION; // a lock held by another process
    case EIO: return ERROR_IO_DEVICE;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ESPIPE: return ERROR_SEEK;
    case ENOSYS: return ERROR_CALL_NOT_IMPLEMENTED;
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    case ECANCELED: return ERROR_OPERATION_ABORTED;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    // A device node without a device behind it is reported as if the file were missing.
    case ENXIO: return ERROR_FILE_NOT_FOUND;
    case ENODEV: return ERROR_NOT_READY;
    case E2BIG: return ERROR_INSUFFICIENT_BUFFER;
    case ERANGE: return ERROR_INSUFFICIENT_BUFFER;
    case EOVERFLOW: return ERROR_INVALID_DATA;
    case EILSEQ: return ERROR_INVALID_NAME;
    case EINTR: return ERROR_OPERATION_ABORTED;
    default: return ERROR_GEN_FAILURE;
    }
}

// Call this straight after the failing call, because any library call in between may change errno.
DWORD SetLastErrorFromErrno()
{
    const DWORD code = Win32ErrorFromErrno(errno);
    SetLastError(code);
    return code;
}
