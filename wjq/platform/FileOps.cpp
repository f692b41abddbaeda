/*
 * File operations on POSIX calls that report failure as Win32 callers expect: false, with the
 * reason in the last error. A copy is written to a hidden temporary file beside the target and
 * then moved to its name, so the target name never shows a half-written copy. A rename across file
 * systems falls back on that copy and then removes the source. Listing and single-file queries
 * build their entries through the same helper, so both describe a file alike. Since errno carries
 * the cause between steps, it must be turned into the last error before any clean-up call can
 * change it.
 */
#include "platform/FileOps.h"

#include "platform/Win32Error.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>
#include <vector>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// 1 MiB per read, which is also how often a copy reports progress and can be aborted.
constexpr qint64 kCopyChunk = 1 << 20;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Closes a descriptor on every way out; close errors of a read-only descriptor mean nothing.
class Descriptor
{
public:
    // Takes ownership of the descriptor; -1 means none. Copying is forbidden because two owners
    // would close the same number twice, and by then it might belong to another file.
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Gives the descriptor up without closing it, for when something else has become its owner.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes and reports whether the data reached the file system.
    bool close()
    {
        // The member is cleared first, so the destructor or a later reset cannot close the number
        // again. Holding nothing counts as success.
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// A folder that is missing: Windows names the path, not the file.
void setFolderErrorFromErrno()
{
    // Reads errno, so call it straight after the failed call.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
}

QDateTime fromTimespec(const timespec& t)
{
    // Whole milliseconds, the rest cut off: 1 s and 999999999 ns give 1999. The time is in UTC.
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000, Qt::UTC);
}

FileOps::Entry entryFromStat(const QString& name, const struct stat& st)
{
    FileOps::Entry e;
    e.name = name;
    e.isDirectory = S_ISDIR(st.st_mode);
    e.isHidden = name.startsWith(QLatin1Char('.'));
    // Looks only at the owner's write bit, not at whether this process may write.
    e.isReadOnly = (st.st_mode & S_IWUSR) == 0;
    e.size = e.isDirectory ? 0 : qint64(st.st_size);
    e.lastWrite = fromTimespec(st.st_mtim);
    return e;
}

QString lastComponent(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // A path that ends in a slash gives an empty name, so callers with such paths trim them first.
    return slash < 0 ? path : path.mid(slash + 1);
}

// "a/b.tif" gives "a", "/b.tif" gives "/" and a bare "b.tif" gives ".", so the result can always
// be followed by a slash and a name.
QString folderOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// A single write may take only part of the data, so this goes on from where it stopped. On false
// errno still tells why, and part of the data may have been written.
bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0)
    {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Puts the finished copy in place. Without replacing, the kernel refuses an existing target
// atomically, so a file that appeared during the copy is not overwritten.
bool placeCopy(const QByteArray& temp, const QByteArray& target, bool replace)
{
    // A rename swaps the target in one step: others see either the old file or the complete new
    // one. On failure the temporary file remains for the caller to remove.
    if (replace)
        return ::rename(temp.constData(), target.constData()) == 0;
    if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two codes mean that the flag is not supported; others, such as EEXIST, are the
    // real answer and go back in errno.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a hard link fails on an existing target as well.
    if (::link(temp.constData(), target.constData()) != 0)
        return false;
    ::unlink(temp.constData());
    return true;
}

// Works on names already folded to one case. With "*.tif" and "a.b.tif", the star first takes "a",
// then ".b" fails against ".t", so the star is widened to "a.b" and the rest matches.
bool matchFrom(const QString& name, int n, const QString& pattern, int p)
{
    // Iterative wildcard match with one back-track point for the last '*'.
    int starP = -1, starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == name[n]))
        {
            ++p;
            ++n;
        }
        else if (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        {
            // The star starts by taking nothing. A later star replaces this point, which is
            // enough: an earlier one never needs to take more once the part after it has matched.
            starP = p++;
            starN = n;
        }
        else if (starP >= 0)
        {
            // Let the last star take one more character and try the rest of the pattern again from
            // there.
            p = starP + 1;
            n = ++starN;
        }
        else
            return false;
    }
    // The name is used up, so what is left of the pattern may only be stars, which can match
    // nothing.
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace

bool FileOps::MatchesPattern(const QString& name, const QString& pattern)
{
    const QString n = name.toCaseFolded();
    const QString p = pattern.toCaseFolded();
    // For "*.*" and "README" this first try fails for want of a dot; the second one below uses "*"
    // and succeeds.
    if (matchFrom(n, 0, p, 0))
        return true;
    // A trailing ".*" also matches a name without an extension ("*.*" matches "README").
    if (p.endsWith(QLatin1String(".*")) && !n.contains(QLatin1Char('.')))
        return matchFrom(n, 0, p.left(p.size() - 2), 0);
    return false;
}

bool FileOps::Delete(const QString& path)
{
    if (path.isEmpty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const QByteArray p = native(path);
    struct stat st;
    // Looks at the link itself and not its target, so a link to a folder can be deleted while a
    // real folder is refused.
    if (::lstat(p.constData(), &st) != 0)
    {
        SetLastErrorFromErrno();
        return false;
    }
    if (S_ISDIR(st.st_mode))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (::unlink(p.constData()) != 0)
    {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

bool FileOps::Rename(const QString& from, const QString& to, bool replace)
{
    if (from.isEmpty() || to.isEmpty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const QByteArray src = native(from);
    const QByteArray dst = native(to);
    // The plain rename replaces an existing target silently; the flagged one fails with EEXIST
    // instead, with no gap between check and move.
    const int rc = replace ? ::rename(src.constData(), dst.constData())
                           : ::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE);
    if (rc == 0)
        return true;
    if (errno == EEXIST)
    {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    // The two paths are on different file systems, where rename cannot work. Only regular files
    // are moved by copying; for anything else the error stands.
    if (errno == EXDEV)
    {
        struct stat st;
        if (::stat(src.constData(), &st) == 0 && S_ISREG(st.st_mode))
        {
            // Copy sets the last error itself, and with replace off it refuses an existing target.
            if (!Copy(from, to, !replace))
                return false;
            if (::unlink(src.constData()) != 0)
            {
                // The copy stands; the source could not go, so the move did not happen.
                SetLastErrorFromErrno();
                ::unlink(dst.constData());
                return false;
            }
            return true;
        }
        // The stat call may have changed errno, so the original cause is put back for the report
        // at the end.
        errno = EXDEV;
    }
    if (errno == EINVAL && !replace)
    {
        // No RENAME_NOREPLACE here: link and unlink refuse an existing target the same way.
        if (::link(src.constData(), dst.constData()) == 0)
        {
            ::unlink(src.constData());
            return true;
        }
        if (errno == EEXIST)
        {
            SetLastError(ERROR_ALREADY_EXISTS);
            return false;
        }
    }
    SetLastErrorFromErrno();
    return false;
}

bool FileOps::Copy(const QString& from, const QString& to, bool failIfExists, const Progress& progress)
{
    if (from.isEmpty() || to.isEmpty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const QByteArray src = native(from);
    const QByteArray dst = native(to);

    // Opened before the target is looked at, so a missing or unreadable source fails without
    // creating anything.
    Descriptor in(::open(src.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (in.get() < 0)
    {
        SetLastErrorFromErrno();
        return false;
    }
    struct stat st;
    if (::fstat(in.get(), &st) != 0)
    {
        SetLastErrorFromErrno();
        return false;
    }
    if (!S_ISREG(st.st_mode))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    struct stat targetSt;
    // An early answer that spares a useless copy. A target that appears later is caught when the
    // copy is put in place.
    if (::stat(dst.constData(), &targetSt) == 0)
    {
        if (failIfExists)
        {
            SetLastError(ERROR_FILE_EXISTS);
            return false;
        }
        if (S_ISDIR(targetSt.st_mode))
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        // Device and inode are compared rather than paths, so another spelling, a hard link or a
        // symbolic link to the source is recognised too.
        if (targetSt.st_dev == st.st_dev && targetSt.st_ino == st.st_ino)
        {
            SetLastError(ERROR_SHARING_VIOLATION); // a file copied onto itself would be lost
            return false;
        }
    }

    // Hidden, so folder scanners skip it while it grows.
    QString tempPath;
    Descriptor out;
    const QString folder = folderOf(to);
    const QString base = lastComponent(to);
    for (int attempt = 0; attempt < 100 && out.get() < 0; ++attempt)
    {
        // In the target's own folder, so the final rename stays on one file system. For
        // "out/a.tif" the name is like "out/.a.tif.1f3c.part".
        tempPath = folder + QLatin1String("/.") + base + QLatin1Char('.') +
                   QString::number(QRandomGenerator::global()->generate(), 16) + QLatin1String(".part");
        // O_EXCL makes sure the file is new; a taken name leads to another random one, up to 100
        // tries. Mode 0600 keeps other users out until the source's mode is set at the end.
        out.reset(::open(native(tempPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (out.get() < 0 && errno != EEXIST)
            break;
    }
    if (out.get() < 0)
    {
        setFolderErrorFromErrno();
        return false;
    }
    const QByteArray temp = native(tempPath);
    // The code is worked out by the caller before this runs, so closing and unlinking cannot
    // disturb it. The last error is set last for the same reason.
    auto fail = [&](DWORD code) {
        out.reset();
        ::unlink(temp.constData());
        SetLastError(code);
        return false;
    };

    const qint64 total = qint64(st.st_size);
    qint64 copied = 0;
    // A first report at 0 lets the caller abort before any data is copied.
    if (progress && !progress(copied, total))
        return fail(ERROR_REQUEST_ABORTED);
    QByteArray buffer(int(kCopyChunk), Qt::Uninitialized);
    for (;;)
    {
        const ssize_t n = ::read(in.get(), buffer.data(), size_t(buffer.size()));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return fail(Win32ErrorFromErrno(errno));
        }
        if (n == 0)
            break;
        if (!writeAll(out.get(), buffer.constData(), n))
            return fail(Win32ErrorFromErrno(errno));
        copied += n;
        // The source may grow while it is read; taking the larger value keeps the reported total
        // from falling below the amount copied.
        if (progress && !progress(copied, std::max(total, copied)))
            return fail(ERROR_REQUEST_ABORTED);
    }

    ::fchmod(out.get(), st.st_mode & 07777);
    // Set after the last write, because writing would move the modification time again.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.get(), times);
    // Some file systems report a failed write only at close, so this must succeed before the copy
    // may take the target's name.
    if (!out.close())
        return fail(Win32ErrorFromErrno(errno));
    if (!placeCopy(temp, dst, !failIfExists))
    {
        // The code is saved before unlink can overwrite errno.
        const DWORD code = errno == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorFromErrno(errno);
        ::unlink(temp.constData());
        SetLastError(code);
        return false;
    }
    return true;
}

bool FileOps::MakeTempFile(const QString& folder, const QString& prefix, UINT unique, QString& path)
{
    if (folder.isEmpty())
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    QString head = folder;
    if (!head.endsWith(QLatin1Char('/')) && !head.endsWith(QLatin1Char('\\')))
        head += QLatin1Char('/');
    head += prefix;
    auto nameOf = [&head](unsigned number) {
        // The low 16 bits as four upper-case hex digits: 255 gives "00FF" and 0x12345 gives
        // "2345". The prefix keeps its case.
        return head + QStringLiteral("%1").arg(number & 0xFFFFu, 4, 16, QLatin1Char('0')).toUpper() +
               QLatin1String(".tmp");
    };
    // With a number given, only the name is built: no file is created, and neither the folder nor
    // an existing file is checked.
    if (unique != 0)
    {
        path = nameOf(unique);
        return true;
    }

    struct stat st;
    if (::stat(native(folder).constData(), &st) != 0)
    {
        setFolderErrorFromErrno();
        return false;
    }
    if (!S_ISDIR(st.st_mode))
    {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    // Start anywhere and walk the whole space of numbers, as the system does from its counter.
    const unsigned start = QRandomGenerator::global()->bounded(1u, 0x10000u);
    for (unsigned i = 0; i < 0xFFFFu; ++i)
    {
        // Wraps without passing 0: from a start of 0xFFFF, i = 0 gives 0xFFFF and i = 1 gives 1.
        // Each number comes up once.
        const unsigned number = (start + i - 1) % 0xFFFFu + 1; // 1 .. 0xFFFF, never 0
        const QString candidate = nameOf(number);
        // Creating the file is the test for a free name, so two callers cannot get the same one.
        // The empty file stays and belongs to the caller.
        const int fd = ::open(native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
        {
            ::close(fd);
            path = candidate;
            return true;
        }
        // Any other error, such as a folder without write access, would meet every number, so the
        // search stops.
        if (errno != EEXIST)
        {
            SetLastErrorFromErrno();
            return false;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return false;
}

bool FileOps::List(const QString& folder, const QString& pattern, QVector<Entry>& entries)
{
    entries.clear();
    const QByteArray dir = native(folder.isEmpty() ? QStringLiteral(".") : folder);
    Descriptor fd(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
    {
        setFolderErrorFromErrno();
        return false;
    }
    // If this fails, the descriptor is still owned here and is closed on return.
    DIR* d = ::fdopendir(fd.get());
    if (!d)
    {
        SetLastErrorFromErrno();
        return false;
    }
    fd.release(); // the stream owns it now
    // "*.*" (and "*") take every name, so the pattern need not be matched name by name.
    const bool matchesAll = pattern.isEmpty() || pattern == QLatin1String("*.*") || pattern == QLatin1String("*");
    for (;;)
    {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // is cleared before each call.
        errno = 0;
        struct dirent* e = ::readdir(d);
        if (!e)
        {
            if (errno != 0)
            {
                SetLastErrorFromErrno();
                ::closedir(d);
                // A listing that breaks off gives no entries rather than some of them.
                entries.clear();
                return false;
            }
            break;
        }
        const QString name = QFile::decodeName(e->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if (!matchesAll && !MatchesPattern(name, pattern))
            continue;
        struct stat st;
        // The link's target is described when there is one; a link that leads nowhere falls back
        // on the link itself and stays in the list. Names are looked up relative to the open
        // folder.
        if (::fstatat(::dirfd(d), e->d_name, &st, 0) != 0 && ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since it was listed
        entries.push_back(entryFromStat(name, st));
    }
    ::closedir(d);
    // By name ignoring case, then exactly. Each name is folded once, not once per comparison.
    std::vector<std::pair<QString, int>> keys;
    keys.reserve(size_t(entries.size()));
    for (int i = 0; i < entries.size(); ++i)
        keys.emplace_back(entries[i].name.toCaseFolded(), i);
    std::sort(keys.begin(), keys.end(), [&entries](const std::pair<QString, int>& a, const std::pair<QString, int>& b) {
        const int c = a.first.compare(b.first);
        // "a.TIF" and "A.tif" fold to the same key, so the exact names decide and "A.tif" comes
        // first. The order therefore does not depend on how the folder was read.
        return c != 0 ? c < 0 : entries[a.second].name < entries[b.second].name;
    });
    QVector<Entry> sorted;
    sorted.reserve(entries.size());
    // Entries are moved only after the sort, since the comparison still reads their names.
    for (const auto& key : keys)
        sorted.push_back(std::move(entries[key.second]));
    entries = std::move(sorted);
    return true;
}

bool FileOps::GetInfo(const QString& path, Entry& entry)
{
    const QByteArray p = native(path);
    struct stat st;
    // As in List, a link is followed when it can be and otherwise described itself.
    if (path.isEmpty() || (::stat(p.constData(), &st) != 0 && ::lstat(p.constData(), &st) != 0))
    {
        if (path.isEmpty())
            SetLastError(ERROR_INVALID_PARAMETER);
        else
            SetLastErrorFromErrno();
        return false;
    }
    QString trimmed = path;
    // "/a/b/" must give the name "b". The root keeps its single slash and so ends up with an empty
    // name.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    entry = entryFromStat(lastComponent(trimmed), st);
    return true;
}

QString FileOps::CanonicalPath(const QString& path)
{
    // Resolves links and dot parts. The result is empty when the path does not exist, and the last
    // error is not set here.
    return QFileInfo(path).canonicalFilePath();
}

bool FileOps::Exists(const QString& path)
{
    struct stat st;
    if (path.isEmpty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Follows links, so one that leads nowhere does not exist here, although GetInfo still
    // describes it.
    if (::stat(native(path).constData(), &st) != 0)
    {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

bool FileOps::CreateDirectory(const QString& path)
{
    if (path.isEmpty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Makes one level only, so the parent must exist. The process's umask takes its bits off the
    // mode.
    if (::mkdir(native(path).constData(), 0777) != 0)
    {
        // A plain file of that name gives the same code as an existing folder.
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : Win32ErrorFromErrno(errno));
        return false;
    }
    return true;
}
