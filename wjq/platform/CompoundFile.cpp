#include <gsf/gsf.h>

#include "platform/CompoundFile.h"

#include "platform/GsfLibrary.h"
#include "platform/Storage.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

// Reads exactly size bytes at offset; false on a short read or a read error.
bool ReadAt(int fd, unsigned char* buffer, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Opens path for reading on demand and checks that it starts like a compound file. The open does
// not block, so a pipe or device in a scanned folder cannot stall the scan, and a large picture
// that is no compound file costs one small read. *fd gets the descriptor on success.
HRESULT OpenCompoundDescriptor(const QString& path, int* fd)
{
    *fd = -1;
    const QByteArray name = QFile::encodeName(path);
    const int opened = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (opened < 0)
        return OpenErrorFromErrno(errno, path);
    HRESULT hr = S_OK;
    struct stat st;
    unsigned char header[sizeof kSignature];
    if (::fstat(opened, &st) != 0)
        hr = STG_E_READFAULT;
    else if (S_ISDIR(st.st_mode))
        hr = STG_E_ACCESSDENIED;
    else if (!S_ISREG(st.st_mode))
        hr = STG_E_INVALIDHEADER; // a device or pipe is never a compound file
    else if (static_cast<size_t>(st.st_size) < kHeaderSize || !ReadAt(opened, header, sizeof header, 0) ||
             !std::equal(std::begin(kSignature), std::end(kSignature), header))
        hr = STG_E_INVALIDHEADER;
    if (FAILED(hr))
    {
        ::close(opened);
        return hr;
    }
    *fd = opened;
    return S_OK;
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
    int fd = -1;
    const HRESULT hr = OpenCompoundDescriptor(path, &fd);
    if (FAILED(hr))
        return hr;
    // Read through the library's file input: only what is asked for is read, and nothing is
    // mapped, so a writer that cuts the file meanwhile gives read errors, never a fault.
    FILE* stream = ::fdopen(fd, "rb");
    if (!stream)
    {
        ::close(fd);
        return E_OUTOFMEMORY;
    }
    EnsureGsfLibrary();
    const QByteArray name = QFile::encodeName(path);
    GsfInput* input = gsf_input_stdio_new_FILE(name.constData(), stream, FALSE); // closes it when done
    if (!input)
    {
        ::fclose(stream);
        return STG_E_READFAULT;
    }
    return OpenInput(input, path, {}, file);
}

HRESULT CompoundFile::OpenBytes(std::vector<unsigned char> bytes, std::shared_ptr<CompoundFile>& file)
{
    file.reset();
    if (bytes.size() < kHeaderSize || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
        return STG_E_INVALIDHEADER;
    EnsureGsfLibrary();
    // The memory input borrows the bytes (no copy); they live in the object until after it is gone.
    GsfInput* input = gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE);
    if (!input)
        return E_OUTOFMEMORY;
    return OpenInput(input, QString(), std::move(bytes), file);
}

HRESULT CompoundFile::OpenInput(GsfInput* input, const QString& path, std::vector<unsigned char>&& bytes,
                                std::shared_ptr<CompoundFile>& file)
{
    std::shared_ptr<CompoundFile> opened(new CompoundFile());
    opened->m_path = path;
    opened->m_bytes = std::move(bytes); // moving a vector keeps its buffer where the input points
    opened->m_input = input;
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
