#include <gsf/gsf.h>

#include "platform/CompoundFile.h"

#include "platform/GsfLibrary.h"
#include "platform/Storage.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Every compound file begins with this signature; anything else is not one.
const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// The header sector is 512 bytes whatever the sector size of the file.
constexpr size_t kHeaderSize = 512;

HRESULT OpenErrorFromErrno(int error, const QString& path)
{
    switch (error)
    {
    case ENOENT:
        return QFileInfo(QFileInfo(path).absolutePath()).isDir() ? STG_E_FILENOTFOUND : STG_E_PATHNOTFOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
        return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return STG_E_ACCESSDENIED;
    case ENOMEM:
        return E_OUTOFMEMORY;
    default:
        return STG_E_READFAULT;
    }
}

// Reads up to size bytes at the descriptor's position; returns the count, or -1 on a read error.
ssize_t ReadFully(int fd, unsigned char* buffer, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Reads the whole file into bytes: at most the size it had when opened, fewer when it shrinks meanwhile.
// The signature is checked first, so a large picture that is no compound file costs one small read,
// and the open does not block, so a pipe or device in a scanned folder cannot stall the scan.
HRESULT ReadWholeFile(const QString& path, std::vector<unsigned char>& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return OpenErrorFromErrno(errno, path);

    HRESULT hr = S_OK;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        hr = STG_E_READFAULT;
    else if (S_ISDIR(st.st_mode))
        hr = STG_E_ACCESSDENIED;
    else if (!S_ISREG(st.st_mode))
        hr = STG_E_INVALIDHEADER; // a device or pipe is never a compound file
    if (SUCCEEDED(hr))
    {
        unsigned char header[sizeof kSignature];
        if (static_cast<size_t>(st.st_size) < kHeaderSize)
            hr = STG_E_INVALIDHEADER;
        else if (ReadFully(fd, header, sizeof header) != static_cast<ssize_t>(sizeof header))
            hr = STG_E_INVALIDHEADER;
        else if (!std::equal(std::begin(kSignature), std::end(kSignature), header))
            hr = STG_E_INVALIDHEADER;
        else if (::lseek(fd, 0, SEEK_SET) != 0)
            hr = STG_E_READFAULT;
    }
    if (SUCCEEDED(hr))
    {
        try
        {
            bytes.resize(static_cast<size_t>(st.st_size));
        }
        catch (const std::bad_alloc&)
        {
            hr = E_OUTOFMEMORY;
        }
        catch (const std::length_error&)
        {
            hr = E_OUTOFMEMORY;
        }
    }
    ssize_t done = 0;
    if (SUCCEEDED(hr))
    {
        done = ReadFully(fd, bytes.data(), bytes.size());
        if (done < 0)
            hr = STG_E_READFAULT;
    }
    ::close(fd);
    if (SUCCEEDED(hr))
        bytes.resize(static_cast<size_t>(done));
    return hr;
}

} // namespace

CompoundFile::~CompoundFile()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_root)
        g_object_unref(m_root);
    if (m_input)
        g_object_unref(m_input);
}

HRESULT CompoundFile::Open(const QString& path, std::shared_ptr<CompoundFile>& file)
{
    file.reset();
    std::vector<unsigned char> bytes;
    const HRESULT hr = ReadWholeFile(path, bytes);
    if (FAILED(hr))
        return hr;
    return OpenData(std::move(bytes), path, file);
}

HRESULT CompoundFile::OpenBytes(std::vector<unsigned char> bytes, std::shared_ptr<CompoundFile>& file)
{
    file.reset();
    return OpenData(std::move(bytes), QString(), file);
}

HRESULT CompoundFile::OpenData(std::vector<unsigned char>&& bytes, const QString& path, std::shared_ptr<CompoundFile>& file)
{
    if (bytes.size() < kHeaderSize || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
        return STG_E_INVALIDHEADER;

    EnsureGsfLibrary();
    std::shared_ptr<CompoundFile> opened(new CompoundFile());
    opened->m_path = path;
    opened->m_bytes = std::move(bytes);
    // The memory input borrows the bytes (no copy); they live in the object until after it is gone.
    opened->m_input = gsf_input_memory_new(opened->m_bytes.data(), static_cast<gsf_off_t>(opened->m_bytes.size()), FALSE);
    if (!opened->m_input)
        return E_OUTOFMEMORY;
    GError* error = nullptr;
    opened->m_root = gsf_infile_msole_new(opened->m_input, &error);
    if (error)
        g_error_free(error);
    if (!opened->m_root)
        return STG_E_DOCFILECORRUPT;
    file = std::move(opened);
    return S_OK;
}

std::shared_ptr<Storage> CompoundFile::Root()
{
    std::lock_guard<std::mutex> guard(m_lock);
    g_object_ref(m_root);
    return std::shared_ptr<Storage>(new Storage(shared_from_this(), m_root, QStringLiteral("Root Entry")));
}
