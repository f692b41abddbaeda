/*
 * Appends fields to a byte array owned by the caller, splitting wider integers down to single
 * bytes so that the layout does not depend on the machine's byte order.
 */
#include "imaging/ByteWriter.h"

#include <cstring>

void ByteWriter::WriteU8(BYTE value)
{
    m_out.append(static_cast<char>(value));
}

void ByteWriter::WriteU16(WORD value)
{
    WriteU8(static_cast<BYTE>(value & 0xFF));
    WriteU8(static_cast<BYTE>(value >> 8));
}

void ByteWriter::WriteU32(DWORD value)
{
    for (int shift = 0; shift < 32; shift += 8)
        WriteU8(static_cast<BYTE>((value >> shift) & 0xFF));
}

void ByteWriter::WriteI32(LONG value)
{
    WriteU32(static_cast<DWORD>(value));
}

void ByteWriter::WriteI64(LONGLONG value)
{
    const auto raw = static_cast<ULONGLONG>(value);
    WriteU32(static_cast<DWORD>(raw & 0xFFFFFFFFu));
    WriteU32(static_cast<DWORD>(raw >> 32));
}

void ByteWriter::WriteDouble(double value)
{
    LONGLONG raw = 0;
    // Copies the bit pattern instead of converting the number, so ReadDouble gets back exactly the
    // same value.
    std::memcpy(&raw, &value, sizeof raw);
    WriteI64(raw);
}

void ByteWriter::WriteBytes(const QByteArray& bytes)
{
    m_out.append(bytes);
}

void ByteWriter::WriteZeros(qsizetype count)
{
    if (count > 0)
        m_out.append(QByteArray(count, '\0'));
}

void ByteWriter::WriteText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // The prefix counts encoded bytes, not characters: a single e with an acute accent is written
    // with the count 2.
    WriteU32(static_cast<DWORD>(utf8.size()));
    m_out.append(utf8);
}
