/*
 * Works out the folder and path of a local socket and checks that the folder is private to the
 * effective user.
 */
#include "platform/RpcEndpoint.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

QString RpcEndpoint::DefaultDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString RpcEndpoint::Path(const QString& directory, const QString& name)
{
    return QDir(directory).filePath(name);
}

DWORD RpcEndpoint::CheckDirectory(const QString& directory)
{
    if (directory.isEmpty())
        return ERROR_PATH_NOT_FOUND;
    struct stat st{};
    // lstat examines a link itself, so a link to a folder fails S_ISDIR below.
    if (::lstat(QFile::encodeName(directory).constData(), &st) != 0)
        return ERROR_PATH_NOT_FOUND;
    // Mode 0700 passes, while 0750 is denied for its group bits.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

int RpcEndpoint::MaxPathBytes()
{
    // One byte is kept for the terminating NUL.
    return int(sizeof(sockaddr_un::sun_path)) - 1;
}
