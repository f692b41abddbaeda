/*
 * Appends fields to a growing byte array, least significant byte first, and returns the object so
 * that calls can be chained.
 */
#include "platform/RpcOutput.h"

RpcOutput& RpcOutput::WriteUInt16(WORD value)
{
    m_body.append(char(value & 0xFF)).append(char(value >> 8));
    return *this;
}

RpcOutput& RpcOutput::WriteUInt32(DWORD value)
{
    for (int shift = 0; shift < 32; shift += 8)
        m_body.append(char((value >> shift) & 0xFF));
    return *this;
}

RpcOutput& RpcOutput::WriteUInt64(ULONGLONG value)
{
    WriteUInt32(DWORD(value & 0xFFFFFFFFu));
    return WriteUInt32(DWORD(value >> 32));
}

RpcOutput& RpcOutput::WriteBytes(const QByteArray& bytes)
{
    return WriteBytes(bytes.constData(), DWORD(bytes.size()));
}

RpcOutput& RpcOutput::WriteBytes(const char* data, DWORD size)
{
    WriteUInt32(size);
    m_body.append(data, int(size));
    return *this;
}

QByteArray RpcOutput::Frame() const
{
    RpcOutput frame;
    // The length leaves out its own four bytes: a body of 6 bytes makes a frame of 10 that starts
    // with 06 00 00 00.
    frame.WriteUInt32(DWORD(m_body.size()));
    frame.m_body.append(m_body);
    return frame.m_body;
}
