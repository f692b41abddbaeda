/*
 * Decodes little-endian fields from a byte array through a moving position. Each read ends up in
 * Take, the one place that checks bounds and advances, and wider reads are built from narrower
 * ones. The failed flag is never cleared, so later reads fail as well. The array is held by
 * reference and must outlive the reader.
 */
#include "imaging/ByteReader.h"

#include <cstring>

ByteReader::ByteReader(const QByteArray& data, qsizetype offset)
    : m_data(data), m_pos(offset)
{
    // An offset equal to the size is accepted and gives a reader already at its end.
    if (offset < 0 || offset > data.size())
    {
        m_failed = true;
        m_pos = data.size();
    }
}

qsizetype ByteReader::Remaining() const
{
    return m_failed ? 0 : m_data.size() - m_pos;
}

bool ByteReader::Take(qsizetype size, const char*& at)
{
    // Comparing with the bytes left, instead of adding size to the position, keeps a huge size
    // from overflowing the sum.
    if (m_failed || size < 0 || size > m_data.size() - m_pos)
    {
        m_failed = true;
        return false;
    }
    at = m_data.constData() + m_pos;
    m_pos += size;
    return true;
}

bool ByteReader::ReadU8(BYTE& value)
{
    const char* at = nullptr;
    if (!Take(1, at))
        return false;
    value = static_cast<BYTE>(at[0]);
    return true;
}

bool ByteReader::ReadU16(WORD& value)
{
    const char* at = nullptr;
    if (!Take(2, at))
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    value = static_cast<WORD>(b[0] | (b[1] << 8));
    return true;
}

bool ByteReader::ReadU32(DWORD& value)
{
    const char* at = nullptr;
    if (!Take(4, at))
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    // Widening before the shift keeps a top byte of 0x80 or more out of the sign bit of an int.
    // Bytes 78 56 34 12 give 0x12345678.
    value = static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
            (static_cast<DWORD>(b[3]) << 24);
    return true;
}

bool ByteReader::ReadI32(LONG& value)
{
    DWORD raw = 0;
    if (!ReadU32(raw))
        return false;
    value = static_cast<LONG>(raw);
    return true;
}

bool ByteReader::ReadI64(LONGLONG& value)
{
    DWORD low = 0, high = 0;
    // The low half comes first. If only the high half is missing, value stays untouched though
    // four bytes were consumed.
    if (!ReadU32(low) || !ReadU32(high))
        return false;
    value = static_cast<LONGLONG>((static_cast<ULONGLONG>(high) << 32) | low);
    return true;
}

bool ByteReader::ReadDouble(double& value)
{
    LONGLONG raw = 0;
    if (!ReadI64(raw))
        return false;
    std::memcpy(&value, &raw, sizeof value);
    return true;
}

bool ByteReader::ReadBytes(qsizetype count, QByteArray& out)
{
    const char* at = nullptr;
    if (!Take(count, at))
        return false;
    out = QByteArray(at, count);
    return true;
}

bool ByteReader::Skip(qsizetype count)
{
    const char* at = nullptr;
    return Take(count, at);
}

bool ByteReader::ReadText(QString& text, qsizetype maxBytes)
{
    DWORD size = 0;
    if (!ReadU32(size))
        return false;
    if (static_cast<qsizetype>(size) > maxBytes)
    {
        m_failed = true;
        return false;
    }
    const char* at = nullptr;
    if (!Take(static_cast<qsizetype>(size), at))
        return false;
    text = QString::fromUtf8(at, static_cast<int>(size));
    return true;
}

bool ByteReader::ReadCount(DWORD& count, qsizetype minRecordBytes)
{
    if (!ReadU32(count))
        return false;
    // Dividing avoids an overflowing product: with 100 bytes left and 12-byte records, 8 passes
    // and 9 fails. On failure count still holds the rejected number.
    if (minRecordBytes > 0 && static_cast<qsizetype>(count) > Remaining() / minRecordBytes)
    {
        m_failed = true;
        return false;
    }
    return true;
}
