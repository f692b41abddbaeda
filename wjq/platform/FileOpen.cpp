#include "platform/FileOpen.h"

#include "platform/Win32Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileDescriptor OpenRegularFile(const QString& path, int access)
{
    if (path.isEmpty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_DESCRIPTOR;
    }
    // Non-blocking, so that opening a FIFO that someone left in a folder does not wait for a
    // writer; a regular file reads the same either way.
    const QByteArray name = QFile::encodeName(path);
    FileDescriptor fd;
    do
        fd = ::open(name.constData(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Windows tells a missing folder from a missing file.
        const int error = errno;
        if (error == ENOENT && !QFileInfo(path).dir().exists())
            SetLastError(ERROR_PATH_NOT_FOUND);
        else
            SetLastError(Win32ErrorFromErrno(error));
        return INVALID_FILE_DESCRIPTOR;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        SetLastErrorFromErrno();
        ::close(fd);
        return INVALID_FILE_DESCRIPTOR;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_FILE_DESCRIPTOR;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

FileDescriptor OpenExistingFileForReading(const QString& path)
{
    return OpenRegularFile(path, O_RDONLY);
}

FileDescriptor OpenExistingFileForWriting(const QString& path)
{
    const FileDescriptor fd = OpenRegularFile(path, O_WRONLY);
    // Emptied only once it is known to be a regular file.
    if (fd != INVALID_FILE_DESCRIPTOR && ::ftruncate(fd, 0) != 0) {
        SetLastErrorFromErrno();
        ::close(fd);
        return INVALID_FILE_DESCRIPTOR;
    }
    return fd;
}

BOOL CloseFile(FileDescriptor file)
{
    // The descriptor is gone after close even when it reports EINTR: never retry.
    if (::close(file) != 0 && errno != EINTR) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL SetEndOfFile(FileDescriptor file)
{
    const off_t here = ::lseek(file, 0, SEEK_CUR);
    if (here < 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    int result;
    do
        result = ::ftruncate(file, here);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        // A descriptor without write access answers EINVAL or EBADF; Windows says access denied.
        if (errno == EBADF || errno == EINVAL)
            SetLastError(ERROR_ACCESS_DENIED);
        else
            SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}
