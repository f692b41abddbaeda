/*
 * Decodes a frame body front to back: the read methods get their bytes through Take, which checks
 * the bounds and moves the position, and a failed check leaves the position where it was.
 */
#include "platform/RpcInput.h"

#include "platform/RpcFault.h"

const unsigned char* RpcInput::Take(int size)
{
    if (size < 0 || Remaining() < size)
        throw RpcFault(RPC_X_BAD_STUB_DATA);
    const auto* p = reinterpret_cast<const unsigned char*>(m_body.constData()) + m_position;
    m_position += size;
    return p;
}

WORD RpcInput::ReadUInt16()
{
    const unsigned char* p = Take(2);
    return static_cast<WORD>(p[0] | p[1] << 8);
}

DWORD RpcInput::ReadUInt32()
{
    const unsigned char* p = Take(4);
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

ULONGLONG RpcInput::ReadUInt64()
{
    // A statement of its own, since two reads in one expression could run in either order.
    const ULONGLONG low = ReadUInt32();
    return low | ULONGLONG(ReadUInt32()) << 32;
}

QByteArray RpcInput::ReadBytes()
{
    const DWORD size = ReadUInt32();
    if (size > DWORD(Remaining()))
        throw RpcFault(RPC_X_BAD_STUB_DATA);
    const unsigned char* p = Take(int(size));
    return QByteArray(reinterpret_cast<const char*>(p), int(size));
}

void RpcInput::ExpectEnd() const
{
    if (Remaining() != 0)
        throw RpcFault(RPC_X_BAD_STUB_DATA);
}
