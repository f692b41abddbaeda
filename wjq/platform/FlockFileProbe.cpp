#include "platform/FlockFileProbe.h"

#include "platform/Win32Error.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Past this many remembered paths, those not looked at for a while are dropped.
constexpr int kPruneAbove = 4096;
constexpr qint64 kPruneAfterMs = 10 * 60 * 1000;
} // namespace

FlockFileProbe::FlockFileProbe(int settleMs) : m_settleMs(settleMs) {}

void FlockFileProbe::Forget(const QString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_looks.remove(path);
}

void FlockFileProbe::remember(const QString& path, const Look& look)
{
    // Called with the mutex held. The walk over every remembered path runs only when the map has
    // grown to twice what the previous walk left, so a folder of many files that are all still
    // looked at costs no walk per look.
    if (m_looks.size() > m_pruneAt)
    {
        for (auto it = m_looks.begin(); it != m_looks.end();)
            it = look.lookedAtMs - it->lookedAtMs > kPruneAfterMs ? m_looks.erase(it) : std::next(it);
        m_pruneAt = std::max(kPruneAbove, 2 * int(m_looks.size()));
    }
    m_looks.insert(path, look);
}

bool FlockFileProbe::CanOpenWithNoWriter(const QString& path)
{
    if (path.isEmpty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking, so a FIFO placed in a folder cannot hang the scanner.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        const int error = errno;
        Forget(path);
        SetLastError(error == EISDIR ? ERROR_ACCESS_DENIED : Win32ErrorFromErrno(error));
        return false;
    }
    struct stat st;
    bool locked = false;
    bool regular = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    {
        regular = true;
        locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (locked)
            ::fstat(fd, &st); // what the file is while nobody else holds it
    }
    ::close(fd); // also drops the lock
    if (!regular)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }

    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    Look look;
    look.size = qint64(st.st_size);
    look.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    look.device = quint64(st.st_dev);
    look.inode = quint64(st.st_ino);
    look.lookedAtMs = nowMs;

    bool unchanged;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_looks.constFind(path);
        if (it != m_looks.constEnd())
            unchanged = *it == look;
        else
        {
            const qint64 ageMs = nowMs - look.mtimeNs / 1000000;
            unchanged = ageMs >= m_settleMs;
        }
        remember(path, look);
    }
    if (!locked || !unchanged)
    {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    return true;
}
