/*
 * Keeps the whole stream in one byte array and moves a single position through it, which Read,
 * Write and Seek share; a write past the end grows the array, while SetSize leaves the position
 * where it is.
 */
#include "MemoryStream.h"

#include <algorithm>
#include <cstring>

HRESULT MemoryStream::Read(void* buffer, ULONG size, ULONG* read)
{
    // The outer max matters after a Seek past the end: with 10 bytes and position 12 the rest
    // would be -2, so nothing is copied and a non-empty request gets S_FALSE.
    const qint64 n = std::max<qint64>(0, std::min<qint64>(size, m_data.size() - m_pos));
    if (n > 0)
        std::memcpy(buffer, m_data.constData() + m_pos, static_cast<size_t>(n));
    m_pos += n;
    if (read)
        *read = static_cast<ULONG>(n);
    return n == size ? S_OK : S_FALSE;
}

HRESULT MemoryStream::Write(const void* buffer, ULONG size, ULONG* written)
{
    if (m_pos + size > m_data.size())
        m_data.resize(static_cast<int>(m_pos + size));
    std::memcpy(m_data.data() + m_pos, buffer, size);
    m_pos += size;
    if (written)
        *written = size;
    return S_OK;
}

HRESULT MemoryStream::Seek(LONGLONG offset, int origin, ULONGLONG* newPosition)
{
    const qint64 base = origin == 0 ? 0 : origin == 1 ? m_pos : m_data.size();
    if (base + offset < 0)
        return STG_E_INVALIDFUNCTION;
    m_pos = base + offset;
    if (newPosition)
        *newPosition = static_cast<ULONGLONG>(m_pos);
    return S_OK;
}

HRESULT MemoryStream::SetSize(ULONGLONG size)
{
    m_data.resize(static_cast<int>(size));
    return S_OK;
}

HRESULT MemoryStream::GetSize(ULONGLONG* size)
{
    *size = static_cast<ULONGLONG>(m_data.size());
    return S_OK;
}
