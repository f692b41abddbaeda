/*
 * Reads, writes and seeks over one block of bytes through a signed 64-bit position, throwing on
 * misuse. A write that ends past the capacity goes through Reserve, which reallocates an owned
 * buffer; a caller's buffer is refused there, and the destructor leaves it alone. Capacity, length
 * and position are separate: a write raises the length when it ends beyond it, while Seek moves
 * the position alone and leaves the bounds to the next Read or Write.
 */
#include "Ostra/ArchiveMemory.h"

#include "Ostra/BadAllocation.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

ArchiveMemory::ArchiveMemory(unsigned blockSize)
    : m_external(false), m_buffer(nullptr), m_capacity(0), m_length(0), m_position(0), m_blockSize(blockSize)
{
    if (blockSize == 0)
        ARCHIVE_THROW(E_INVALIDARG);
}

ArchiveMemory::ArchiveMemory(void* buffer, unsigned size)
    : m_external(true), m_buffer(static_cast<BYTE*>(buffer)), m_capacity(size), m_length(size), m_position(0),
      m_blockSize(~0u)
{
    if (!buffer && size)
        ARCHIVE_THROW(E_POINTER);
}

ArchiveMemory::~ArchiveMemory()
{
    if (!m_external)
        std::free(m_buffer);
}

unsigned ArchiveMemory::Read(void* buffer, unsigned size)
{
    if (!m_buffer)
        ARCHIVE_THROW(HRESULT_INVALID_USER_BUFFER);
    if (m_position < 0)
        ARCHIVE_THROW(HRESULT_NEGATIVE_SEEK);
    if (size == 0 || m_position >= m_length)
        return 0;
    // The checks above put the position from 0 to below the length, so neither the subtraction nor
    // the cast can wrap: with length 10 and position 7, a request for 8 bytes copies 3.
    const ULONGLONG left = m_length - static_cast<ULONGLONG>(m_position);
    const unsigned count = size < left ? size : static_cast<unsigned>(left);
    std::memcpy(buffer, m_buffer + m_position, count);
    m_position += count;
    return count;
}

// Grows an owned buffer to whole blocks holding needed bytes (needed <= MaxSize).
void ArchiveMemory::Reserve(ULONGLONG needed)
{
    // Rounds up in 64 bits, where the sum cannot wrap: 100 bytes in blocks of 64 give 163 / 64 *
    // 64 = 128.
    ULONGLONG capacity = (needed + m_blockSize - 1) / m_blockSize * m_blockSize;
    if (capacity == 0)
        capacity = m_blockSize; // keep one block so that reads after Clear find a buffer
    if (capacity > MaxSize)
        capacity = MaxSize;
    if (m_buffer && capacity == m_capacity)
        return;
    // The result goes to a local first, so on failure the old buffer and capacity stay valid. A
    // smaller capacity than before shrinks the buffer.
    void* grown = std::realloc(m_buffer, static_cast<size_t>(capacity));
    if (!grown)
        throw BadAllocation();
    m_buffer = static_cast<BYTE*>(grown);
    m_capacity = static_cast<unsigned>(capacity);
}

unsigned ArchiveMemory::Write(const void* buffer, unsigned size)
{
    if (size == 0)
        return 0;
    if (m_position < 0)
        ARCHIVE_THROW(HRESULT_NEGATIVE_SEEK);
    const ULONGLONG end = static_cast<ULONGLONG>(m_position) + size;
    if (end > m_capacity) {
        if (m_external || end > MaxSize)
            ARCHIVE_THROW(STRSAFE_E_INSUFFICIENT_BUFFER);
        Reserve(end);
    }
    // A write placed beyond the length leaves zeros in the gap rather than old heap bytes.
    if (static_cast<ULONGLONG>(m_position) > m_length)
        std::memset(m_buffer + m_length, 0, static_cast<size_t>(m_position - m_length));
    std::memcpy(m_buffer + m_position, buffer, size);
    m_position = static_cast<LONGLONG>(end);
    if (end > m_length)
        m_length = static_cast<unsigned>(end);
    return size;
}

LONG ArchiveMemory::Seek(LONG offset, int origin)
{
    switch (origin) {
    case 0:
        m_position = offset;
        break;
    case 1:
        m_position += offset;
        break;
    case 2:
        m_position = static_cast<LONGLONG>(m_length) + offset;
        break;
    default:
        throw std::invalid_argument("Archive Origin");
    }
    return static_cast<LONG>(m_position);
}

unsigned ArchiveMemory::SetSize(unsigned size)
{
    if (m_external)
        ARCHIVE_THROW(E_UNEXPECTED);
    if (size > MaxSize)
        ARCHIVE_THROW(E_INVALIDARG);
    // Must come before the zeroing, which needs the room. When shrinking, it may give blocks back,
    // and the length is lowered to match below.
    Reserve(size);
    if (size > m_length)
        std::memset(m_buffer + m_length, 0, size - m_length);
    m_length = size;
    return size;
}

ULONGLONG ArchiveMemory::Remaining()
{
    if (m_position < 0 || m_position >= m_length)
        return 0;
    return m_length - static_cast<ULONGLONG>(m_position);
}

QByteArray ArchiveMemory::Bytes() const
{
    if (!m_buffer || m_length == 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(m_buffer), static_cast<int>(m_length));
}
