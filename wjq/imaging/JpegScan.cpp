/*
 * Follows a JPEG's marker structure from the first byte to the end-of-image marker and fails as
 * soon as the data runs out or a marker is not where it should be. IsComplete switches between two
 * states: outside a scan it hops over segments by their length field, inside one it searches for
 * the next 0xFF that starts a real marker. Both states read through Window, which keeps one block
 * of the device and refills it on demand.
 */
#include "imaging/JpegScan.h"

#include <QByteArray>
#include <QIODevice>

#include <cstring>

namespace
{
// A forward window over the device.
class Window
{
public:
    explicit Window(QIODevice& device) : m_device(device), m_size(device.size()) {}

    // The byte at pos, or -1 past the end.
    int At(qint64 pos)
    {
        if (pos < 0 || pos >= m_size)
            return -1;
        // A miss loads a block that begins at pos itself, so stepping back before m_start costs a
        // new read.
        if (pos < m_start || pos >= m_start + m_data.size()) {
            if (!m_device.seek(pos))
                return -1;
            m_data = m_device.read(BlockSize);
            m_start = pos;
            if (m_data.isEmpty())
                return -1;
        }
        return static_cast<unsigned char>(m_data[static_cast<int>(pos - m_start)]);
    }

    // The position of the next 0xFF at or after pos, or -1.
    qint64 NextFF(qint64 pos)
    {
        while (pos < m_size) {
            // Called for its side effect: afterwards the block covers pos, which the pointer
            // arithmetic below relies on.
            if (At(pos) < 0)
                return -1;
            const char* begin = m_data.constData() + (pos - m_start);
            const qint64 left = m_start + m_data.size() - pos;
            const void* hit = std::memchr(begin, 0xFF, static_cast<size_t>(left));
            if (hit)
                return pos + (static_cast<const char*>(hit) - begin);
            pos += left;
        }
        return -1;
    }

private:
    static constexpr qint64 BlockSize = 1 << 20;
    QIODevice& m_device;
    qint64 m_size;
    qint64 m_start = 0;
    QByteArray m_data;
};
} // namespace

bool JpegScan::IsComplete(QIODevice& device)
{
    Window w(device);
    if (w.At(0) != 0xFF || w.At(1) != 0xD8)
        return false;
    qint64 pos = 2;
    bool inScan = false;
    for (;;) {
        if (inScan) {
            // Entropy-coded data: 0xFF 0x00 is a stuffed byte, 0xFF 0xD0-0xD7 a restart marker.
            const qint64 ff = w.NextFF(pos);
            if (ff < 0)
                return false;
            const int next = w.At(ff + 1);
            if (next < 0)
                return false;
            // After 0xFF 0xFF only one byte is passed, because the second may start a marker: in
            // FF FF D9 the search resumes there and finds D9.
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                pos = ff + (next == 0xFF ? 1 : 2);
                continue;
            }
            inScan = false;
            pos = ff;
        }
        if (w.At(pos) != 0xFF)
            return false;
        int marker = 0xFF;
        while (marker == 0xFF) {
            ++pos;
            marker = w.At(pos);
            if (marker < 0)
                return false;
        }
        ++pos;
        if (marker == 0xD9)
            return true;
        // These markers stand alone and have no length field to skip.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        const int hi = w.At(pos);
        const int lo = w.At(pos + 1);
        if (hi < 0 || lo < 0)
            return false;
        const int length = (hi << 8) | lo;
        if (length < 2)
            return false;
        // The length counts its own two bytes: 00 10 means 16, two for the field and 14 of
        // content.
        pos += length;
        if (marker == 0xDA)
            inScan = true;
    }
}
