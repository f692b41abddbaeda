#pragma once
// The guard that keeps one copy of the program per user session: a lock file of the guard's name
// in the user's runtime folder ($XDG_RUNTIME_DIR), held until the guard goes (normally when the
// process ends). A lock whose owner is no longer running (the program crashed or was killed) is
// taken over; a lock held by a running copy is never taken, however old it is.

#include <QString>
#include <memory>

class QLockFile;

class SingleInstanceGuard
{
public:
    enum class Result
    {
        Acquired,       // this copy holds the guard
        AlreadyRunning, // another running copy holds it
        Failed,         // the lock file could not be made at all (no folder, no permission)
    };

    // A guard named name in directory (DefaultDirectory() when empty); nothing is taken yet.
    explicit SingleInstanceGuard(const QString& name, const QString& directory = QString());
    // Lets go of the lock when it is held.
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // Takes the guard without waiting. Calling it again while held answers Acquired.
    Result Acquire();
    bool IsHeld() const;
    QString FilePath() const;

    // $XDG_RUNTIME_DIR, else the system's per-user runtime folder.
    static QString DefaultDirectory();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
