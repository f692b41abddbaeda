#include "imaging/PictureOps.h"

#include "platform/ParallelRows.h"
#include "imaging/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace
{
inline std::uint8_t ToByte(float v)
{
    const int i = static_cast<int>(v + 0.5f);
    return static_cast<std::uint8_t>(i < 0 ? 0 : i > 255 ? 255 : i);
}

} // namespace

QImage PictureOps::Resample(const QImage& source, int width, int height)
{
    return Resampler::Resample(source, width, height);
}

bool PictureOps::Turn(QImage& picture, int quarterTurns)
{
    quarterTurns &= 3;
    if (quarterTurns == 0 || picture.isNull())
        return true;
    const int w = picture.width();
    const int h = picture.height();
    if (quarterTurns == 2) {
        // Row y swaps with row h-1-y, each read backwards, pixel for pixel in place: nothing to
        // allocate, so the turn cannot stop half-way.
        std::uint8_t* const bits = picture.bits();
        const qsizetype stride = picture.bytesPerLine();
        return ParallelRows((h + 1) / 2, w, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                std::uint8_t* a = bits + stride * y;
                std::uint8_t* b = bits + stride * (h - 1 - y);
                const int count = a == b ? w / 2 : w;
                for (int x = 0; x < count; ++x) {
                    std::uint8_t* p = a + x * 3;
                    std::uint8_t* q = b + (w - 1 - x) * 3;
                    const std::uint8_t r = p[0], g = p[1], bl = p[2];
                    p[0] = q[0];
                    p[1] = q[1];
                    p[2] = q[2];
                    q[0] = r;
                    q[1] = g;
                    q[2] = bl;
                }
            }
        });
    }
    QImage turned(h, w, QImage::Format_RGB888);
    if (turned.isNull())
        return false;
    turned.setDotsPerMeterX(picture.dotsPerMeterY());
    turned.setDotsPerMeterY(picture.dotsPerMeterX());
    const std::uint8_t* const src = picture.constBits();
    const qsizetype srcStride = picture.bytesPerLine();
    std::uint8_t* const dst = turned.bits();
    const qsizetype dstStride = turned.bytesPerLine();
    // Blocks of rows of the new picture, so reads down a source column stay in the cache.
    constexpr int Block = 64;
    const int blocks = (w + Block - 1) / Block;
    const bool done = ParallelRows(blocks, static_cast<long long>(h) * Block, [&](int b0, int b1) {
        for (int b = b0; b < b1; ++b) {
            const int ty0 = b * Block;
            const int ty1 = std::min(w, ty0 + Block);
            for (int tx0 = 0; tx0 < h; tx0 += Block) {
                const int tx1 = std::min(h, tx0 + Block);
                for (int ty = ty0; ty < ty1; ++ty) {
                    std::uint8_t* out = dst + dstStride * ty + tx0 * 3;
                    // Counter-clockwise: new (x', y') is old (w-1-y', x'); clockwise: old (y', h-1-x').
                    const int sx = quarterTurns == 1 ? w - 1 - ty : ty;
                    const std::uint8_t* in = src + sx * 3;
                    if (quarterTurns == 1) {
                        in += srcStride * tx0;
                        for (int tx = tx0; tx < tx1; ++tx, out += 3, in += srcStride) {
                            out[0] = in[0];
                            out[1] = in[1];
                            out[2] = in[2];
                        }
                    } else {
                        in += srcStride * (h - 1 - tx0);
                        for (int tx = tx0; tx < tx1; ++tx, out += 3, in -= srcStride) {
                            out[0] = in[0];
                            out[1] = in[1];
                            out[2] = in[2];
                        }
                    }
                }
            }
        }
    });
    if (!done)
        return false;
    picture = std::move(turned);
    return true;
}

bool PictureOps::SwapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

bool PictureOps::Orient(QImage& picture, int orientation)
{
    // Exif orientations: 2 mirrored, 3 half turn, 4 flipped, 5 mirrored and turned
    // counter-clockwise, 6 turned clockwise, 7 mirrored and turned clockwise, 8 turned
    // counter-clockwise (the turn that shows the picture upright).
    if (orientation < 2 || orientation > 8 || picture.isNull())
        return true;
    try {
        if (orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7) {
            QImage mirrored = picture.mirrored(orientation != 4, orientation == 4);
            if (mirrored.isNull())
                return false;
            picture = std::move(mirrored);
        }
        switch (orientation) {
        case 3: return Turn(picture, 2);
        case 5:
        case 8: return Turn(picture, 1);
        case 6:
        case 7: return Turn(picture, 3);
        default: return true;
        }
    } catch (...) {
        return false;
    }
}

bool PictureOps::ApplyCurves(QImage& picture, const Curve& red, const Curve& green, const Curve& blue)
{
    if (picture.isNull())
        return true;
    const int w = picture.width();
    // bits() makes the pixels the picture's own once, here, and not on every thread.
    std::uint8_t* const bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    return ParallelRows(picture.height(), w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            std::uint8_t* p = bits + stride * y;
            for (int x = 0; x < w; ++x, p += 3) {
                p[0] = red[p[0]];
                p[1] = green[p[1]];
                p[2] = blue[p[2]];
            }
        }
    });
}

bool PictureOps::Sharpen(QImage& picture, int kernel, int strength)
{
    const int w = picture.width();
    const int h = picture.height();
    if (picture.isNull() || strength == 0)
        return true;
    const int r = kernel / 2;
    const int n = w * 3;
    const float factor = static_cast<float>(strength) / (100.0f * kernel * kernel);
    const int area = kernel * kernel;
    const size_t rowBytes = static_cast<size_t>(n);
    std::uint8_t* const bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    auto rowAt = [&](int y) { return bits + stride * y; };

    // Bands work in place, so the original rows that a band's neighbours overwrite are copied
    // first: r rows above and r rows below each band. Everything a band needs is allocated before
    // any pixel changes, so a failure leaves the picture as it was.
    struct Band
    {
        int y0, y1;
        std::vector<std::uint8_t> above, below; // original rows [max(0,y0-r), y0) and [y1, min(h,y1+r))
        std::vector<std::uint8_t> ring;         // the last r + 1 original rows of the band
        std::vector<int> column;                // vertical box sums of the current row
        std::vector<std::uint32_t> prefix;      // running sums across the edge-padded column sums
    };
    std::vector<Band> bands;
    try {
        const long long pixels = static_cast<long long>(w) * h;
        const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        int count = static_cast<int>(std::min<long long>(cores, std::max(1LL, pixels / PixelsPerBand)));
        count = std::max(1, std::min(count, h / std::max(1, 2 * r + 1)));
        const int per = (h + count - 1) / count;
        for (int y0 = 0; y0 < h; y0 += per) {
            Band b;
            b.y0 = y0;
            b.y1 = std::min(h, y0 + per);
            for (int y = std::max(0, b.y0 - r); y < b.y0; ++y)
                b.above.insert(b.above.end(), rowAt(y), rowAt(y) + rowBytes);
            for (int y = b.y1; y < std::min(h, b.y1 + r); ++y)
                b.below.insert(b.below.end(), rowAt(y), rowAt(y) + rowBytes);
            b.ring.resize(static_cast<size_t>(r + 1) * rowBytes);
            b.column.resize(rowBytes);
            b.prefix.resize(static_cast<size_t>(w + 2 * r + 1) * 3 + 3);
            bands.push_back(std::move(b));
        }
    } catch (...) {
        return false;
    }

    auto work = [&](Band& band) {
        // Locals the stores below cannot alias, so the loops vectorise.
        const int n = w * 3;
        const int r = kernel / 2;
        const int area = kernel * kernel;
        const float factor = static_cast<float>(strength) / (100.0f * kernel * kernel);
        const int y0 = band.y0;
        const int y1 = band.y1;
        const int aboveStart = std::max(0, y0 - r);
        int* __restrict const column = band.column.data();
        std::uint32_t* __restrict const prefix = band.prefix.data();
        std::fill(band.column.begin(), band.column.end(), 0);
        int y = y0; // rows below y are overwritten
        auto original = [&](int j) -> const std::uint8_t* {
            j = std::clamp(j, 0, h - 1);
            if (j < y0)
                return band.above.data() + static_cast<size_t>(j - aboveStart) * rowBytes;
            if (j >= y1)
                return band.below.data() + static_cast<size_t>(j - y1) * rowBytes;
            if (j < y)
                return band.ring.data() + static_cast<size_t>(j % (r + 1)) * rowBytes;
            return rowAt(j);
        };
        for (int j = y0 - r; j <= y0 + r; ++j) {
            const std::uint8_t* __restrict s = original(j);
            for (int i = 0; i < n; ++i)
                column[i] += s[i];
        }
        const int window = (2 * r + 1) * 3;
        for (; y < y1; ++y) {
            if (y > y0) {
                const std::uint8_t* __restrict add = original(y + r);
                const std::uint8_t* __restrict sub = original(y - 1 - r);
                for (int i = 0; i < n; ++i)
                    column[i] += add[i] - sub[i];
            }
            std::uint8_t* __restrict row = rowAt(y);
            std::memcpy(band.ring.data() + static_cast<size_t>(y % (r + 1)) * rowBytes, row, rowBytes);
            // Box sums across with the edges repeated: running sums over the column sums padded
            // by r copies of the edge pixels on each side, so every window is one difference.
            // The sums wrap around modulo 2^32 on very wide rows; their differences stay exact.
            prefix[0] = prefix[1] = prefix[2] = 0;
            std::uint32_t* p = prefix + 3;
            for (int k = 0; k < r; ++k, p += 3) {
                p[0] = p[-3] + column[0];
                p[1] = p[-2] + column[1];
                p[2] = p[-1] + column[2];
            }
            for (int i = 0; i < n; ++i)
                p[i] = p[i - 3] + static_cast<std::uint32_t>(column[i]);
            p += n;
            const int* last = column + n - 3;
            for (int k = 0; k < r; ++k, p += 3) {
                p[0] = p[-3] + last[0];
                p[1] = p[-2] + last[1];
                p[2] = p[-1] + last[2];
            }
            for (int i = 0; i < n; ++i) {
                const int v = row[i];
                const int line = static_cast<int>(prefix[i + window] - prefix[i]);
                const int diff = v * area - line;
                row[i] = ToByte(v + diff * factor);
            }
        }
    };

    return ParallelJobs(static_cast<int>(bands.size()), [&](int i) { work(bands[static_cast<size_t>(i)]); });
}

QImage PictureOps::ToRgb888(QImage&& image)
{
    if (image.isNull() || image.format() == QImage::Format_RGB888)
        return std::move(image);
    if (!image.hasAlphaChannel())
        return std::move(image).convertToFormat(QImage::Format_RGB888);
    // Transparent parts print as paper.
    const QImage pre = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(pre.width(), pre.height(), QImage::Format_RGB888);
    if (out.isNull())
        return QImage();
    out.setDotsPerMeterX(pre.dotsPerMeterX());
    out.setDotsPerMeterY(pre.dotsPerMeterY());
    const int w = pre.width();
    const bool done = ParallelRows(pre.height(), w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(pre.constScanLine(y));
            std::uint8_t* o = out.scanLine(y);
            for (int x = 0; x < w; ++x, o += 3) {
                const int paper = 255 - qAlpha(in[x]);
                o[0] = static_cast<std::uint8_t>(std::min(255, qRed(in[x]) + paper));
                o[1] = static_cast<std::uint8_t>(std::min(255, qGreen(in[x]) + paper));
                o[2] = static_cast<std::uint8_t>(std::min(255, qBlue(in[x]) + paper));
            }
        }
    });
    return done ? out : QImage();
}
