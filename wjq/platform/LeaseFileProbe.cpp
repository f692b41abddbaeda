#include "platform/LeaseFileProbe.h"

#include "platform/FileOpen.h"
#include "platform/ProbedFile.h"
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

enum class Writer
{
    None,    // a lease was had: nobody writes the file
    Busy,    // someone has it open for writing, or holds a lock on it
    Unknown, // no lease could be had and no lock is held: only its changes can tell
};

// What the descriptor can tell of writers on its file.
Writer WritersOf(int fd, bool leases)
{
    if (leases) {
        if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
            return Writer::None;
        }
        if (errno == EAGAIN)
            return Writer::Busy;
        // EACCES or EPERM (another owner's file), EINVAL (a file system without leases).
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return Writer::Busy;
    ::flock(fd, LOCK_UN);
    return Writer::Unknown;
}
} // namespace

LeaseFileProbe::LeaseFileProbe(int settleMs, Leases leases) : m_settleMs(settleMs), m_leases(leases) {}

void LeaseFileProbe::Forget(const QString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_looks.remove(path);
}

void LeaseFileProbe::remember(const QString& path, const Look& look)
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

bool LeaseFileProbe::sameAsBefore(const QString& path, const Look& look)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_looks.constFind(path);
    const bool same = it != m_looks.constEnd() && *it == look;
    remember(path, look);
    return same;
}

bool LeaseFileProbe::CanOpenWithNoWriter(const QString& path)
{
    return OpenWithNoWriter(path) != nullptr;
}

std::unique_ptr<ProbedFile> LeaseFileProbe::OpenWithNoWriter(const QString& path)
{
    if (path.isEmpty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const QByteArray native = QFile::encodeName(path);
    // Read-only (a read lease asks for it) and non-blocking, so a FIFO placed in a folder cannot
    // hang the scanner.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        const int error = errno;
        Forget(path);
        SetLastError(error == EISDIR ? ERROR_ACCESS_DENIED : Win32ErrorFromErrno(error));
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const Writer writer = WritersOf(fd, m_leases == Leases::Take);
    if (writer == Writer::Busy)
    {
        ::close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return nullptr;
    }

    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    Look look;
    look.size = qint64(st.st_size);
    look.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    look.device = quint64(st.st_dev);
    look.inode = quint64(st.st_ino);
    look.lookedAtMs = nowMs;
    const qint64 ageMs = nowMs - look.mtimeNs / 1000000;

    bool settled = ageMs >= m_settleMs;
    if (writer == Writer::Unknown || ageMs < 0)
    {
        // Only its changes can tell (or its time cannot be trusted): the same as at the previous
        // look, which is also when a file from the future counts as quiet.
        const bool same = sameAsBefore(path, look);
        settled = same && (settled || ageMs < 0);
    }
    else if (!settled)
        Forget(path);
    if (!settled)
    {
        ::close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return nullptr;
    }
    return std::make_unique<ProbedFile>(path, fd, look.size);
}
