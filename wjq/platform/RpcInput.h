#pragma once
// Reads the fields of a frame body in order: little-endian integers and counted byte strings.
// Reading past the end raises RpcFault(RPC_X_BAD_STUB_DATA), as a stub does with short data.

#include "platform/WinTypes.h"

#include <QByteArray>

class RpcInput
{
public:
    explicit RpcInput(QByteArray body) : m_body(std::move(body)) {}

    WORD ReadUInt16();
    std::int16_t ReadInt16() { return static_cast<std::int16_t>(ReadUInt16()); }
    DWORD ReadUInt32();
    ULONGLONG ReadUInt64();
    // A 32-bit count and that many bytes; the count is checked against what is left first.
    QByteArray ReadBytes();
    // Raises the fault when bytes are left over: a request carries exactly its parameters.
    void ExpectEnd() const;
    int Remaining() const { return m_body.size() - m_position; }

private:
    const unsigned char* Take(int size);

    QByteArray m_body;
    int m_position = 0;
};
