/*
 * Collects stream bytes in a bounded buffer and cuts whole frame bodies out of it. Append drops
 * the consumed part before adding, while Next only moves m_start forward, so several buffered
 * frames come out without shifting the rest each time.
 */
#include "platform/RpcFrameReader.h"

#include <algorithm>

RpcFrameReader::RpcFrameReader(DWORD minBody, DWORD maxBody) : m_minBody(minBody), m_maxBody(maxBody) {}

std::size_t RpcFrameReader::Room() const
{
    // With a maxBody of 100 the limit is 104, so 30 buffered bytes leave room for 74.
    const std::size_t limit = HeaderSize + static_cast<std::size_t>(m_maxBody);
    const std::size_t buffered = Buffered();
    return m_lost || buffered >= limit ? 0 : limit - buffered;
}

std::size_t RpcFrameReader::Append(const char* data, std::size_t size)
{
    const std::size_t take = std::min(size, Room());
    if (take == 0)
        return 0;
    Compact();
    m_buffer.append(data, static_cast<int>(take));
    return take;
}

RpcFrameReader::Result RpcFrameReader::Next(QByteArray& body)
{
    if (m_lost)
        return BadLength;
    if (Buffered() < HeaderSize)
        return NeedMore;
    const auto* p = reinterpret_cast<const unsigned char*>(m_buffer.constData() + m_start);
    const DWORD length = DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
    // Judged as soon as the header is in. Without a valid length the next frame's start is
    // unknown, so the state is final.
    if (length < m_minBody || length > m_maxBody)
    {
        m_lost = true;
        m_buffer.clear();
        m_start = 0;
        return BadLength;
    }
    if (Buffered() - HeaderSize < length)
        return NeedMore;
    body = m_buffer.mid(m_start + int(HeaderSize), int(length));
    m_start += int(HeaderSize + length);
    if (m_start == m_buffer.size())
    {
        m_buffer.clear();
        m_start = 0;
    }
    return Frame;
}

void RpcFrameReader::Compact()
{
    if (m_start > 0)
    {
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
}
