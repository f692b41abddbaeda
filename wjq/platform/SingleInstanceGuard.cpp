#include "platform/SingleInstanceGuard.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

SingleInstanceGuard::SingleInstanceGuard(const QString& name, const QString& directory)
    : m_path(QDir(directory.isEmpty() ? DefaultDirectory() : directory).filePath(name))
{
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::DefaultDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstanceGuard::FilePath() const
{
    return m_path;
}

bool SingleInstanceGuard::IsHeld() const
{
    return m_lock && m_lock->isLocked();
}

SingleInstanceGuard::Result SingleInstanceGuard::Acquire()
{
    if (IsHeld())
        return Result::Acquired;
    m_lock = std::make_unique<QLockFile>(m_path);
    // The default treats a lock older than 30 seconds as stale, which would let a second copy
    // take the guard from one that has simply been running a while. Only a dead owner's lock is
    // stale (the lock file names the owner's process, which is looked up).
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Result::Acquired;
    const QLockFile::LockError error = m_lock->error();
    m_lock.reset();
    return error == QLockFile::LockFailedError ? Result::AlreadyRunning : Result::Failed;
}
