#pragma once
// Splits the bytes that arrive on a connection into frames: a 32-bit little-endian length, then
// that many bytes of body. Bytes are kept only up to one whole frame of the largest length, so a
// peer that sends without waiting cannot make the reader hold more.

#include "platform/WinTypes.h"

#include <QByteArray>
#include <cstddef>

class RpcFrameReader
{
public:
    static constexpr unsigned HeaderSize = 4;

    enum Result
    {
        NeedMore, // no whole frame buffered yet
        Frame,    // body holds the next frame's body
        BadLength // the next frame's length lies outside [minBody, maxBody]: the stream is lost
    };

    RpcFrameReader(DWORD minBody, DWORD maxBody);

    // How many bytes Append takes now: what is missing to a whole frame of the largest length
    // after the buffered ones (0 when that much is buffered).
    std::size_t Room() const;
    // Appends at most Room() of the bytes; returns how many it took.
    std::size_t Append(const char* data, std::size_t size);
    // Takes the next frame out of the buffer. After BadLength it keeps answering BadLength.
    Result Next(QByteArray& body);
    std::size_t Buffered() const { return static_cast<std::size_t>(m_buffer.size() - m_start); }

private:
    void Compact();

    DWORD m_minBody;
    DWORD m_maxBody;
    QByteArray m_buffer;
    int m_start = 0;
    bool m_lost = false;
};
