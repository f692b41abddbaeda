#include "platform/ProbedFile.h"

#include "platform/FileOpen.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Reads up to size bytes at offset; the count, or -1 on a read error.
qint64 ReadAt(FileDescriptor fd, char* buffer, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, buffer + done, static_cast<size_t>(size - done), static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done > 0 ? done : -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}
} // namespace

ProbedFile::ProbedFile(const QString& path, FileDescriptor fd, qint64 size) : m_path(path), m_fd(fd), m_size(size)
{
    // Unbuffered: the head is the buffer, and everything else is read where it is asked for.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

ProbedFile::~ProbedFile()
{
    if (m_fd != INVALID_FILE_DESCRIPTOR)
        CloseFile(m_fd);
}

std::unique_ptr<ProbedFile> ProbedFile::Open(const QString& path)
{
    const FileDescriptor fd = OpenExistingFileForReading(path);
    if (fd == INVALID_FILE_DESCRIPTOR)
        return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        CloseFile(fd);
        return nullptr;
    }
    return std::make_unique<ProbedFile>(path, fd, qint64(st.st_size));
}

const QByteArray& ProbedFile::Head() const
{
    if (!m_headRead) {
        m_headRead = true;
        m_head.resize(static_cast<int>(std::min<qint64>(kHeadSize, std::max<qint64>(m_size, 0))));
        const qint64 got = m_head.isEmpty() ? 0 : ReadAt(m_fd, m_head.data(), m_head.size(), 0);
        m_head.resize(static_cast<int>(std::max<qint64>(got, 0)));
    }
    return m_head;
}

qint64 ProbedFile::readData(char* data, qint64 maxSize)
{
    const qint64 at = pos();
    const QByteArray& head = Head();
    if (at < head.size()) {
        // Served from the first read; a request that runs past it continues from the file.
        const qint64 fromHead = std::min<qint64>(maxSize, head.size() - at);
        std::memcpy(data, head.constData() + at, static_cast<size_t>(fromHead));
        if (fromHead == maxSize || head.size() < kHeadSize)
            return fromHead;
        const qint64 rest = ReadAt(m_fd, data + fromHead, maxSize - fromHead, at + fromHead);
        return fromHead + std::max<qint64>(rest, 0);
    }
    if (head.size() < kHeadSize)
        return 0; // the whole file was in the head
    const qint64 got = ReadAt(m_fd, data, maxSize, at);
    return got < 0 ? -1 : got;
}
