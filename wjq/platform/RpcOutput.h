#pragma once
// Writes the fields of a frame body in order, as RpcInput reads them.

#include "platform/WinTypes.h"

#include <QByteArray>

class RpcOutput
{
public:
    RpcOutput& WriteUInt16(WORD value);
    RpcOutput& WriteInt16(std::int16_t value) { return WriteUInt16(static_cast<WORD>(value)); }
    RpcOutput& WriteUInt32(DWORD value);
    RpcOutput& WriteUInt64(ULONGLONG value);
    // A 32-bit count and the bytes.
    RpcOutput& WriteBytes(const QByteArray& bytes);
    RpcOutput& WriteBytes(const char* data, DWORD size);

    const QByteArray& Body() const { return m_body; }
    // The body behind its 32-bit length: a whole frame.
    QByteArray Frame() const;

private:
    QByteArray m_body;
};
