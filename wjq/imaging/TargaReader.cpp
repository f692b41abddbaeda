#include "imaging/TargaReader.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
// stb allocates through these, so the decoder's own buffers cannot grow past what a picture of
// the largest size we hold needs (4 bytes a pixel and a palette).
thread_local std::size_t g_allocationLimit = 0;

void* CappedMalloc(std::size_t size)
{
    if (g_allocationLimit && size > g_allocationLimit)
        return nullptr;
    return std::malloc(size);
}

void* CappedRealloc(void* p, std::size_t size)
{
    if (g_allocationLimit && size > g_allocationLimit)
        return nullptr;
    return std::realloc(p, size);
}
} // namespace

#define STBI_MALLOC(sz) CappedMalloc(sz)
#define STBI_REALLOC(p, sz) CappedRealloc(p, sz)
#define STBI_FREE(p) std::free(p)
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 65535
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace
{
constexpr int HeaderSize = 18;

int Word(const uchar* p)
{
    return p[0] | (p[1] << 8);
}

// The device as stb reads it. A read that comes back empty means the decoder wanted bytes past
// the end (stb then carries on with zeros), so the file is cut off or the device failed.
struct Reader
{
    QIODevice* device;
    bool ranOut = false;

    static int Read(void* user, char* data, int size)
    {
        auto* self = static_cast<Reader*>(user);
        const qint64 got = self->device->read(data, size);
        if (got <= 0) {
            self->ranOut = true;
            return 0;
        }
        return static_cast<int>(got);
    }
    static void Skip(void* user, int n)
    {
        auto* self = static_cast<Reader*>(user);
        if (n > 0 && !self->device->seek(self->device->pos() + n))
            self->ranOut = true;
    }
    static int Eof(void* user)
    {
        auto* self = static_cast<Reader*>(user);
        return self->device->atEnd() ? 1 : 0;
    }
};

const stbi_io_callbacks Callbacks = {&Reader::Read, &Reader::Skip, &Reader::Eof};

// Walks the packets of run-length compressed pixel data from the device's position: true when
// they cover pixels pixels before the data ends.
bool PacketsComplete(QIODevice& device, qint64 pixels, int bytesPerPixel)
{
    constexpr qint64 Block = 1 << 16;
    QByteArray block;
    qint64 at = 0;     // in block
    qint64 skip = 0;   // bytes still to pass over before the next packet header
    qint64 done = 0;
    while (done < pixels) {
        if (at >= block.size()) {
            block = device.read(Block);
            if (block.isEmpty())
                return false;
            at = 0;
        }
        if (skip > 0) {
            const qint64 step = std::min<qint64>(skip, block.size() - at);
            at += step;
            skip -= step;
            continue;
        }
        const uchar header = static_cast<uchar>(block[static_cast<int>(at++)]);
        const qint64 count = (header & 0x7F) + 1;
        skip = (header & 0x80) ? bytesPerPixel : count * bytesPerPixel;
        done += count;
    }
    // The last packet's pixel bytes must be there too.
    while (skip > 0) {
        if (at >= block.size()) {
            block = device.read(Block);
            if (block.isEmpty())
                return false;
            at = 0;
        }
        const qint64 step = std::min<qint64>(skip, block.size() - at);
        at += step;
        skip -= step;
    }
    return true;
}
} // namespace

bool TargaReader::Inspect(QIODevice& device, QSize* size, bool* grey)
{
    if (!device.seek(0))
        return false;
    const QByteArray header = device.read(HeaderSize);
    if (header.size() < HeaderSize)
        return false;
    // stb's own header test, on the header alone.
    int width = 0, height = 0, components = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(header.constData()), HeaderSize, &width, &height,
                               &components))
        return false;
    const uchar* p = reinterpret_cast<const uchar*>(header.constData());
    const int idLength = p[0];
    const int mapType = p[1];
    const int imageType = p[2];
    const int mapLength = Word(p + 5);
    const int mapBits = p[7];
    const int depth = p[16];
    const qint64 paletteBytes = mapType == 1 ? static_cast<qint64>(mapLength) * ((mapBits + 7) / 8) : 0;
    const qint64 dataAt = HeaderSize + idLength + paletteBytes;
    const int bytesPerPixel = (depth + 7) / 8;
    const qint64 pixels = static_cast<qint64>(width) * height;
    if (dataAt > device.size())
        return false;
    if (imageType < 8) {
        if (pixels * bytesPerPixel > device.size() - dataAt)
            return false;
    } else if (!device.seek(dataAt) || !PacketsComplete(device, pixels, bytesPerPixel)) {
        return false;
    }
    *size = QSize(width, height);
    *grey = imageType == 3 || imageType == 11;
    return true;
}

HRESULT TargaReader::Decode(QIODevice& device, qint64 maxPixels, QImage& picture)
{
    picture = QImage();
    // The decoder pads short pixel data without a word, so the file information's check of the
    // header and the data comes first: what it refuses is never decoded, and the two agree.
    QSize inspected;
    bool grey = false;
    if (!Inspect(device, &inspected, &grey) || !device.seek(0))
        return E_FAIL;
    QSize size;
    {
        const QByteArray header = device.peek(HeaderSize);
        int width = 0, height = 0, components = 0;
        if (header.size() < HeaderSize ||
            !stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(header.constData()), HeaderSize, &width, &height,
                                   &components))
            return E_FAIL;
        if (static_cast<qint64>(width) * height > maxPixels)
            return E_OUTOFMEMORY;
        size = QSize(width, height);
        if (size != inspected)
            return E_FAIL;
    }
    QImage out(size, QImage::Format_RGB888);
    if (out.isNull())
        return E_OUTOFMEMORY;
    // Room for the decoder's 4-byte pixels and its palette, nothing more.
    g_allocationLimit = static_cast<std::size_t>(size.width()) * size.height() * 4 + (1 << 20);
    Reader reader{&device};
    int width = 0, height = 0, components = 0;
    stbi_uc* pixels = stbi_load_from_callbacks(&Callbacks, &reader, &width, &height, &components, 3);
    g_allocationLimit = 0;
    if (!pixels)
        return E_FAIL;
    if (reader.ranOut || QSize(width, height) != size) {
        stbi_image_free(pixels);
        return E_FAIL;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(out.scanLine(y), pixels + rowBytes * y, rowBytes);
    stbi_image_free(pixels);
    picture = std::move(out);
    return S_OK;
}
