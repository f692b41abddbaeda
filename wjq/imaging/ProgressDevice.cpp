/*
 * Passes reads through to the inner device and turns the position each successful read reaches
 * into progress events. A 0 answer from the sink sets m_aborted, which makes later reads and seeks
 * fail. Finish, meant for after decoding, raises what is left from the same m_raised count.
 */
#include "imaging/ProgressDevice.h"

#include "imaging/BitmapEvents.h"

ProgressDevice::ProgressDevice(QIODevice* inner, BitmapEvents* sink, int steps, void* user)
    : m_inner(inner), m_sink(sink), m_steps(sink ? steps : 0), m_user(user), m_size(inner->size())
{
    // Unbuffered, so every read reaches readData and the count follows the decoder.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_inner->seek(0);
}

qint64 ProgressDevice::size() const
{
    return m_size;
}

bool ProgressDevice::seek(qint64 pos)
{
    if (m_aborted || !m_inner->seek(pos))
        return false;
    return QIODevice::seek(pos);
}

qint64 ProgressDevice::readData(char* data, qint64 maxSize)
{
    if (m_aborted)
        return -1;
    if (m_inner->pos() != pos() && !m_inner->seek(pos()))
        return -1;
    const qint64 n = m_inner->read(data, maxSize);
    if (n > 0 && !RaiseUpTo(pos() + n))
        return -1;
    return n;
}

bool ProgressDevice::RaiseUpTo(qint64 position)
{
    // With 4 steps and 1000 bytes, a read ending at 500 raises events 1 and 2. m_raised never
    // falls, so rereading after a seek back repeats none.
    while (m_raised < m_steps && m_size > 0 && static_cast<__int128>(position) * m_steps >= static_cast<__int128>(m_raised + 1) * m_size) {
        ++m_raised;
        if (m_sink->Progress(m_raised, m_steps, m_user) == 0) {
            m_aborted = true;
            return false;
        }
    }
    return true;
}

bool ProgressDevice::Finish()
{
    if (m_aborted)
        return false;
    while (m_raised < m_steps) {
        ++m_raised;
        if (m_sink->Progress(m_raised, m_steps, m_user) == 0) {
            m_aborted = true;
            return false;
        }
    }
    return true;
}
