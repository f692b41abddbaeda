/*
 * Reads and writes copy between the caller's buffer and one QByteArray, at a single position that
 * both advance. The position may lie past the end: Read then delivers nothing, and Write closes
 * the gap. Shrinking the block with SetSize can also leave it there.
 */
#include "Ostra/MemoryStream.h"

#include <cstring>
#include <limits>

HRESULT MemoryStream::Read(void* buffer, ULONG size, ULONG* read)
{
    if (!buffer && size)
        return STG_E_INVALIDPOINTER;
    const ULONGLONG length = static_cast<ULONGLONG>(m_data.size());
    // Compared before subtracting, because the unsigned difference would wrap to a huge count past
    // the end.
    const ULONGLONG left = m_position < length ? length - m_position : 0;
    const ULONG count = size < left ? size : static_cast<ULONG>(left);
    if (count)
        std::memcpy(buffer, m_data.constData() + m_position, count);
    m_position += count;
    if (read)
        *read = count;
    return count == size ? S_OK : S_FALSE;
}

HRESULT MemoryStream::Write(const void* buffer, ULONG size, ULONG* written)
{
    if (written)
        *written = 0;
    if (size == 0)
        return S_OK;
    if (!buffer)
        return STG_E_INVALIDPOINTER;
    const ULONGLONG end = m_position + size;
    // Checked before anything changes, so a refused write leaves block and position alone, and the
    // casts to int stay in range.
    if (end > MaxSize)
        return STG_E_MEDIUMFULL;
    if (end > static_cast<ULONGLONG>(m_data.size())) {
        // Grows geometrically inside QByteArray, so long runs of small writes stay linear.
        const int old = m_data.size();
        m_data.resize(static_cast<int>(end));
        // resize leaves new bytes uninitialized. With 4 bytes stored and the position at 10, bytes
        // 4 to 9 are cleared here.
        if (m_position > static_cast<ULONGLONG>(old))
            std::memset(m_data.data() + old, 0, static_cast<size_t>(m_position - old));
    }
    std::memcpy(m_data.data() + m_position, buffer, size);
    m_position = end;
    if (written)
        *written = size;
    return S_OK;
}

HRESULT MemoryStream::Seek(LONGLONG offset, int origin, ULONGLONG* newPosition)
{
    LONGLONG base;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = static_cast<LONGLONG>(m_position); break;
    case 2: base = m_data.size(); break;
    default: return STG_E_INVALIDFUNCTION;
    }
    // The base is never negative, so adding a negative offset cannot overflow; a positive one is
    // compared with the room left instead.
    if (offset < 0 ? base + offset < 0 : offset > std::numeric_limits<LONGLONG>::max() - base)
        return STG_E_INVALIDFUNCTION;
    m_position = static_cast<ULONGLONG>(base + offset);
    if (newPosition)
        *newPosition = m_position;
    return S_OK;
}

HRESULT MemoryStream::SetSize(ULONGLONG size)
{
    if (size > MaxSize)
        return STG_E_MEDIUMFULL;
    const int old = m_data.size();
    m_data.resize(static_cast<int>(size));
    if (static_cast<int>(size) > old)
        std::memset(m_data.data() + old, 0, static_cast<size_t>(size) - old);
    return S_OK;
}

HRESULT MemoryStream::GetSize(ULONGLONG* size)
{
    if (!size)
        return STG_E_INVALIDPOINTER;
    *size = static_cast<ULONGLONG>(m_data.size());
    return S_OK;
}
