/*
 * Collects bytes in a temporary file and hands its path to the caller on Commit. Construction
 * opens the file, Write may then run repeatedly, and Commit ends writing for good. Until Commit
 * succeeds the object owns the file and its destructor deletes it; failures are raised as
 * CMyException.
 */
#include "Ostra/ProfileStreamer.h"

#include "Ostra/CMyException.h"
#include "platform/FileOps.h"
#include "platform/Win32Error.h"

#include <QDir>
#include <QSaveFile>

namespace
{
constexpr const char* kSource = "IcmBase";
constexpr int kTempNameLine = 845;
constexpr int kOpenLine = 852;
constexpr int kWriteLine = 868;
constexpr int kReopenLine = 889;

DWORD errorOf(const QSaveFile& file)
{
    switch (file.error())
    {
    case QFileDevice::PermissionsError: return ERROR_ACCESS_DENIED;
    case QFileDevice::ResourceError: return ERROR_DISK_FULL;
    case QFileDevice::OpenError: return ERROR_OPEN_FAILED;
    default: return ERROR_WRITE_FAULT;
    }
}

[[noreturn]] void raise(DWORD error, int line)
{
    throw CMyException(HRESULT_FROM_WIN32(error), "hr", kSource, line);
}
} // namespace

ProfileStreamer::ProfileStreamer()
{
    if (!FileOps::MakeTempFile(QDir::tempPath(), QStringLiteral("ICM"), 0, m_path))
        raise(GetLastError(), kTempNameLine);
    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly))
    {
        // The error is read before the file object goes. The destructor does not run when a
        // constructor throws, so the file is deleted here.
        const DWORD error = errorOf(*m_file);
        m_file.reset();
        FileOps::Delete(m_path);
        raise(error, kOpenLine);
    }
}

ProfileStreamer::~ProfileStreamer()
{
    if (m_file)
    {
        m_file->cancelWriting();
        m_file.reset();
    }
    // The path is empty after a successful Commit, which leaves the file to the caller.
    if (!m_path.isEmpty())
        FileOps::Delete(m_path);
}

void ProfileStreamer::Write(const void* bytes, std::size_t count)
{
    if (!m_file)
        raise(ERROR_INVALID_HANDLE, kWriteLine);
    const char* p = static_cast<const char*>(bytes);
    while (count > 0)
    {
        const qint64 written = m_file->write(p, qint64(count));
        // Zero counts as failure too, or the loop would never end.
        if (written <= 0)
            raise(errorOf(*m_file), kWriteLine);
        p += written;
        count -= std::size_t(written);
    }
}

QString ProfileStreamer::Commit()
{
    if (!m_file || !m_file->commit())
    {
        const DWORD error = m_file ? errorOf(*m_file) : ERROR_INVALID_HANDLE;
        // m_path is kept, so the destructor still deletes the file, and later calls raise
        // ERROR_INVALID_HANDLE.
        m_file.reset();
        raise(error, kReopenLine);
    }
    m_file.reset();
    return std::exchange(m_path, QString());
}
