/*
 * Passes bytes between an archive and an open file through one buffer that serves either reading
 * or writing at a time, as m_mode tells. Changing direction goes through Flush, which first brings
 * the file's position to the archive's. m_filePosition follows the file, so code that reads or
 * writes the file calls FilePosition() first and adds the count afterwards. m_fileSize is a cached
 * answer that is set to -1 when it may be stale.
 */
#include "Ostra/ArchiveFile.h"

#include "platform/Win32Error.h"

#include <algorithm>
#include <cstring>

namespace {

// Call it directly after the failure, since a further system call may replace the last error.
HRESULT LastErrorResult()
{
    return HRESULT_FROM_WIN32(static_cast<long>(GetLastError()));
}

// Writes all of size bytes or raises.
void WriteAll(FileDescriptor file, const char* data, unsigned size)
{
    DWORD written = 0;
    if (!WriteFile(file, data, size, &written))
        ARCHIVE_THROW(LastErrorResult());
}

} // namespace

ArchiveFile::~ArchiveFile()
{
    // An exception that escaped a destructor would end the program.
    try {
        Flush();
    } catch (...) {
        // A destructor cannot report; writers flush first.
    }
}

void ArchiveFile::EnsureBuffer()
{
    if (!m_buffer)
        m_buffer = std::make_unique<char[]>(kBufferSize);
}

LONGLONG ArchiveFile::FilePosition()
{
    if (m_filePosition < 0) {
        LONG high = 0;
        // INVALID_SET_FILE_POINTER is also a valid low half of a large position, so only the error
        // code tells failure apart, and it must be cleared beforehand.
        SetLastError(ERROR_SUCCESS);
        const DWORD low = SetFilePointer(m_file, 0, &high, FILE_CURRENT);
        if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
            ARCHIVE_THROW(LastErrorResult());
        m_filePosition = static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low);
    }
    return m_filePosition;
}

LONGLONG ArchiveFile::Position()
{
    // While reading, a file at 65536 with 65536 bytes buffered and 100 handed out gives 100. While
    // writing, a file at 200 with 30 bytes waiting gives 230.
    switch (m_mode) {
    case Mode::Reading:
        return FilePosition() - static_cast<LONGLONG>(m_filled - m_next);
    case Mode::Writing:
        return FilePosition() + m_filled;
    default:
        return FilePosition();
    }
}

void ArchiveFile::Flush()
{
    if (m_mode == Mode::Writing) {
        const unsigned pending = m_filled;
        // Reset before the write, so if that raises, a later Flush, such as the destructor's, does
        // not send the same bytes again.
        m_mode = Mode::Idle;
        m_filled = 0;
        m_fileSize = -1;
        if (pending) {
            FilePosition();
            WriteAll(m_file, m_buffer.get(), pending);
            m_filePosition += pending;
        }
    } else if (m_mode == Mode::Reading) {
        // Give back what was read ahead, so the file stands where the archive does.
        const LONG unread = static_cast<LONG>(m_filled - m_next);
        m_mode = Mode::Idle;
        m_next = m_filled = 0;
        if (unread) {
            // Forgotten before the move, so the position is asked afresh whether or not the call
            // succeeds.
            m_filePosition = -1;
            if (SetFilePointer(m_file, -unread, nullptr, FILE_CURRENT) == INVALID_SET_FILE_POINTER)
                ARCHIVE_THROW(LastErrorResult());
        }
    }
}

// Overwrites the buffer, so whatever it held must already be used up. At the end of the file
// m_filled is 0, which Read takes as its signal to stop.
void ArchiveFile::Fill()
{
    EnsureBuffer();
    FilePosition();
    DWORD read = 0;
    if (!ReadFile(m_file, m_buffer.get(), kBufferSize, &read))
        ARCHIVE_THROW(LastErrorResult());
    m_mode = Mode::Reading;
    m_next = 0;
    m_filled = read;
    m_filePosition += read;
    m_fileSize = -1; // a file that is still growing shows its new size on the next question
}

unsigned ArchiveFile::Read(void* buffer, unsigned size)
{
    if (m_mode == Mode::Writing)
        Flush();
    char* out = static_cast<char*>(buffer);
    unsigned done = 0;
    while (done < size) {
        if (m_mode == Mode::Reading && m_next < m_filled) {
            const unsigned n = std::min(size - done, m_filled - m_next);
            std::memcpy(out + done, m_buffer.get() + m_next, n);
            m_next += n;
            done += n;
            continue;
        }
        // The buffer is spent: a large rest goes straight to the caller.
        m_mode = Mode::Idle;
        m_next = m_filled = 0;
        // With 1000 bytes buffered, a read of 200000 copies those and fetches the other 199000
        // straight into the caller's memory.
        if (size - done >= kBufferSize) {
            FilePosition();
            DWORD read = 0;
            if (!ReadFile(m_file, out + done, size - done, &read))
                ARCHIVE_THROW(LastErrorResult());
            m_filePosition += read;
            done += read;
            break;
        }
        Fill();
        if (m_filled == 0)
            break; // the end of the file
    }
    return done;
}

unsigned ArchiveFile::Write(const void* buffer, unsigned size)
{
    // Without giving back the read-ahead, the new bytes would land behind it instead of at the
    // archive's position.
    if (m_mode == Mode::Reading)
        Flush();
    const char* in = static_cast<const char*>(buffer);
    if (size >= kBufferSize) {
        // Earlier small writes must reach the file before this block to keep the order.
        Flush();
        FilePosition();
        WriteAll(m_file, in, size);
        m_filePosition += size;
        m_fileSize = -1;
        return size;
    }
    EnsureBuffer();
    // With 65000 bytes waiting, 1000 more would pass 65536, so the buffer is emptied first and the
    // new bytes start at its beginning.
    if (m_filled + size > kBufferSize)
        Flush();
    std::memcpy(m_buffer.get() + m_filled, in, size);
    m_filled += size;
    m_mode = Mode::Writing;
    return size;
}

LONG ArchiveFile::Seek(LONG offset, int origin)
{
    if (m_mode == Mode::Reading && (origin == FILE_BEGIN || origin == FILE_CURRENT)) {
        // A move inside what was read ahead stays in the buffer.
        const LONGLONG bufferStart = FilePosition() - m_filled;
        const LONGLONG target = origin == FILE_BEGIN ? offset : Position() + offset;
        if (target >= bufferStart && target <= FilePosition() && target <= 0x7FFFFFFF) {
            m_next = static_cast<unsigned>(target - bufferStart);
            return static_cast<LONG>(target);
        }
    }
    // Merely asking for the position does not force the waiting bytes out.
    if (m_mode == Mode::Writing && origin == FILE_CURRENT && offset == 0) {
        const LONGLONG position = Position();
        if (position <= 0x7FFFFFFF)
            return static_cast<LONG>(position);
    }
    // Also makes a move from the current position count from where the archive stands, not from
    // the end of the read-ahead.
    Flush();
    m_filePosition = -1;
    const DWORD position = SetFilePointer(m_file, offset, nullptr, static_cast<DWORD>(origin));
    if (position == INVALID_SET_FILE_POINTER)
        ARCHIVE_THROW(LastErrorResult());
    m_filePosition = position;
    return static_cast<LONG>(position);
}

// Truncate and Clear end here as well, so both raise on this medium.
unsigned ArchiveFile::SetSize(unsigned)
{
    Flush();
    ARCHIVE_THROW(E_UNEXPECTED);
}

ULONGLONG ArchiveFile::Remaining()
{
    // The system does not count bytes still in the buffer, so they are written before the size is
    // asked.
    if (m_mode == Mode::Writing)
        Flush();
    if (m_fileSize < 0) {
        LONGLONG size = 0;
        if (!GetFileSizeEx(m_file, &size))
            ARCHIVE_THROW(LastErrorResult());
        m_fileSize = size;
    }
    const LONGLONG position = Position();
    return m_fileSize > position ? static_cast<ULONGLONG>(m_fileSize - position) : 0;
}
