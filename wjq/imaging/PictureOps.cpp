#include "imaging/PictureOps.h"

#include "imaging/ParallelRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace
{
// The source pixels that make one output pixel along one axis, with their weights.
struct Axis
{
    int taps = 0;              // weights per output pixel (the widest)
    std::vector<int> first;    // first source index per output pixel
    std::vector<int> count;    // source pixels used per output pixel
    std::vector<float> weight; // taps weights per output pixel
};

Axis MakeAxis(int source, int target)
{
    Axis a;
    const double scale = static_cast<double>(source) / target;
    a.taps = target < source ? static_cast<int>(std::ceil(scale)) + 1 : 2;
    a.first.assign(target, 0);
    a.count.assign(target, 0);
    a.weight.assign(static_cast<size_t>(target) * a.taps, 0.0f);
    for (int i = 0; i < target; ++i) {
        float* w = a.weight.data() + static_cast<size_t>(i) * a.taps;
        if (target < source) {
            // Area average: every source pixel weighs by how much of it the output pixel covers.
            const double lo = i * scale;
            const double hi = (i + 1) * scale;
            const int j0 = static_cast<int>(std::floor(lo));
            const int j1 = std::min(source - 1, static_cast<int>(std::ceil(hi)) - 1);
            double sum = 0;
            int n = 0;
            for (int j = j0; j <= j1 && n < a.taps; ++j, ++n) {
                const double overlap = std::min(hi, j + 1.0) - std::max(lo, static_cast<double>(j));
                w[n] = static_cast<float>(std::max(0.0, overlap));
                sum += w[n];
            }
            for (int k = 0; k < n; ++k)
                w[k] = static_cast<float>(w[k] / sum);
            a.first[i] = j0;
            a.count[i] = n;
        } else {
            // Bilinear between the two nearest source pixel centres.
            double u = (i + 0.5) * scale - 0.5;
            if (u < 0)
                u = 0;
            int j0 = static_cast<int>(std::floor(u));
            double f = u - j0;
            if (j0 >= source - 1) {
                j0 = source - 1;
                f = 0;
            }
            a.first[i] = j0;
            w[0] = static_cast<float>(1.0 - f);
            if (f > 0) {
                w[1] = static_cast<float>(f);
                a.count[i] = 2;
            } else {
                a.count[i] = 1;
            }
        }
    }
    return a;
}

inline std::uint8_t ToByte(float v)
{
    const int i = static_cast<int>(v + 0.5f);
    return static_cast<std::uint8_t>(i < 0 ? 0 : i > 255 ? 255 : i);
}

inline int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}
} // namespace

QImage PictureOps::Resample(const QImage& source, int width, int height)
{
    const int sw = source.width();
    const int sh = source.height();
    QImage target(width, height, QImage::Format_RGB888);
    if (target.isNull() || source.isNull())
        return QImage();
    target.setDotsPerMeterX(source.dotsPerMeterX());
    target.setDotsPerMeterY(source.dotsPerMeterY());
    const Axis ax = MakeAxis(sw, width);
    const Axis ay = MakeAxis(sh, height);

    ParallelRows(height, static_cast<long long>(sw) * std::max(1, sh / height), [&](int y0, int y1) {
        std::vector<float> row(static_cast<size_t>(sw) * 3);
        for (int y = y0; y < y1; ++y) {
            // Rows first: the weighted sum of the source rows this output row covers.
            std::fill(row.begin(), row.end(), 0.0f);
            const float* wy = ay.weight.data() + static_cast<size_t>(y) * ay.taps;
            for (int k = 0; k < ay.count[y]; ++k) {
                const std::uint8_t* s = source.constScanLine(ay.first[y] + k);
                const float w = wy[k];
                float* r = row.data();
                const int n = sw * 3;
                for (int i = 0; i < n; ++i)
                    r[i] += w * s[i];
            }
            // Then across.
            std::uint8_t* out = target.scanLine(y);
            for (int x = 0; x < width; ++x) {
                const float* wx = ax.weight.data() + static_cast<size_t>(x) * ax.taps;
                const float* r = row.data() + static_cast<size_t>(ax.first[x]) * 3;
                float cr = 0, cg = 0, cb = 0;
                for (int k = 0; k < ax.count[x]; ++k, r += 3) {
                    cr += wx[k] * r[0];
                    cg += wx[k] * r[1];
                    cb += wx[k] * r[2];
                }
                out[0] = ToByte(cr);
                out[1] = ToByte(cg);
                out[2] = ToByte(cb);
                out += 3;
            }
        }
    });
    return target;
}

bool PictureOps::Turn(QImage& picture, int quarterTurns)
{
    quarterTurns &= 3;
    if (quarterTurns == 0 || picture.isNull())
        return true;
    const int w = picture.width();
    const int h = picture.height();
    if (quarterTurns == 2) {
        // Row y swaps with row h-1-y, each read backwards.
        const int pairs = h / 2;
        ParallelRows(pairs + (h & 1), w, [&](int y0, int y1) {
            std::vector<std::uint8_t> tmp(static_cast<size_t>(w) * 3);
            for (int y = y0; y < y1; ++y) {
                std::uint8_t* a = picture.scanLine(y);
                std::uint8_t* b = picture.scanLine(h - 1 - y);
                if (a == b) {
                    for (int i = 0, j = w - 1; i < j; ++i, --j)
                        for (int c = 0; c < 3; ++c)
                            std::swap(a[i * 3 + c], a[j * 3 + c]);
                    continue;
                }
                std::memcpy(tmp.data(), a, tmp.size());
                for (int x = 0; x < w; ++x)
                    std::memcpy(a + x * 3, b + (w - 1 - x) * 3, 3);
                for (int x = 0; x < w; ++x)
                    std::memcpy(b + x * 3, tmp.data() + (w - 1 - x) * 3, 3);
            }
        });
        return true;
    }
    QImage turned(h, w, QImage::Format_RGB888);
    if (turned.isNull())
        return false;
    turned.setDotsPerMeterX(picture.dotsPerMeterY());
    turned.setDotsPerMeterY(picture.dotsPerMeterX());
    const QImage& src = picture;
    // Blocks of rows of the new picture, so reads down a source column stay in the cache.
    constexpr int Block = 64;
    const int blocks = (w + Block - 1) / Block;
    ParallelRows(blocks, static_cast<long long>(h) * Block, [&](int b0, int b1) {
        for (int b = b0; b < b1; ++b) {
            const int ty0 = b * Block;
            const int ty1 = std::min(w, ty0 + Block);
            for (int tx0 = 0; tx0 < h; tx0 += Block) {
                const int tx1 = std::min(h, tx0 + Block);
                for (int ty = ty0; ty < ty1; ++ty) {
                    std::uint8_t* out = turned.scanLine(ty) + tx0 * 3;
                    for (int tx = tx0; tx < tx1; ++tx, out += 3) {
                        // Counter-clockwise: new (x', y') is old (w-1-y', x'); clockwise: old (y', h-1-x').
                        const int sx = quarterTurns == 1 ? w - 1 - ty : ty;
                        const int sy = quarterTurns == 1 ? tx : h - 1 - tx;
                        std::memcpy(out, src.constScanLine(sy) + sx * 3, 3);
                    }
                }
            }
        }
    });
    picture = std::move(turned);
    return true;
}

void PictureOps::ApplyCurves(QImage& picture, const Curve& red, const Curve& green, const Curve& blue)
{
    const int w = picture.width();
    ParallelRows(picture.height(), w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            std::uint8_t* p = picture.scanLine(y);
            for (int x = 0; x < w; ++x, p += 3) {
                p[0] = red[p[0]];
                p[1] = green[p[1]];
                p[2] = blue[p[2]];
            }
        }
    });
}

void PictureOps::Sharpen(QImage& picture, int kernel, int strength)
{
    const int w = picture.width();
    const int h = picture.height();
    if (picture.isNull() || strength == 0)
        return;
    const int r = kernel / 2;
    const int n = w * 3;
    const float factor = static_cast<float>(strength) / (100.0f * kernel * kernel);
    const int rowBytes = n;

    // Bands work in place, so the original rows that a band's neighbours overwrite are copied
    // first: r rows above and r rows below each band.
    struct Band
    {
        int y0, y1;
        std::vector<std::uint8_t> above, below; // original rows [max(0,y0-r), y0) and [y1, min(h,y1+r))
    };
    std::vector<Band> bands;
    {
        const long long pixels = static_cast<long long>(w) * h;
        int count = static_cast<int>(std::min<long long>(8, std::max(1LL, pixels / PixelsPerBand)));
        count = std::max(1, std::min(count, h / std::max(1, 2 * r + 1)));
        const int per = (h + count - 1) / count;
        for (int y0 = 0; y0 < h; y0 += per) {
            Band b;
            b.y0 = y0;
            b.y1 = std::min(h, y0 + per);
            for (int y = std::max(0, b.y0 - r); y < b.y0; ++y)
                b.above.insert(b.above.end(), picture.constScanLine(y), picture.constScanLine(y) + rowBytes);
            for (int y = b.y1; y < std::min(h, b.y1 + r); ++y)
                b.below.insert(b.below.end(), picture.constScanLine(y), picture.constScanLine(y) + rowBytes);
            bands.push_back(std::move(b));
        }
    }

    auto work = [&](Band& band) {
        const int y0 = band.y0;
        const int y1 = band.y1;
        const int aboveStart = std::max(0, y0 - r);
        std::vector<std::uint8_t> ring(static_cast<size_t>(r + 1) * rowBytes);
        std::vector<int> column(n, 0);
        std::vector<int> line(n, 0);
        int y = y0; // rows below y are overwritten
        auto original = [&](int j) -> const std::uint8_t* {
            j = Clamp(j, 0, h - 1);
            if (j < y0)
                return band.above.data() + static_cast<size_t>(j - aboveStart) * rowBytes;
            if (j >= y1)
                return band.below.data() + static_cast<size_t>(j - y1) * rowBytes;
            if (j < y)
                return ring.data() + static_cast<size_t>(j % (r + 1)) * rowBytes;
            return picture.constScanLine(j);
        };
        for (int j = y0 - r; j <= y0 + r; ++j) {
            const std::uint8_t* s = original(j);
            for (int i = 0; i < n; ++i)
                column[i] += s[i];
        }
        for (; y < y1; ++y) {
            if (y > y0) {
                const std::uint8_t* add = original(y + r);
                const std::uint8_t* sub = original(y - 1 - r);
                for (int i = 0; i < n; ++i)
                    column[i] += add[i] - sub[i];
            }
            std::uint8_t* row = picture.scanLine(y);
            std::memcpy(ring.data() + static_cast<size_t>(y % (r + 1)) * rowBytes, row, rowBytes);
            // Box sums across, edges repeated.
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int k = -r; k <= r; ++k)
                    sum += column[Clamp(k, 0, w - 1) * 3 + c];
                for (int x = 0; x < w; ++x) {
                    line[x * 3 + c] = sum;
                    sum += column[Clamp(x + r + 1, 0, w - 1) * 3 + c] - column[Clamp(x - r, 0, w - 1) * 3 + c];
                }
            }
            const int area = kernel * kernel;
            for (int i = 0; i < n; ++i) {
                const int v = row[i];
                const int diff = v * area - line[i];
                row[i] = ToByte(v + diff * factor);
            }
        }
    };

    if (bands.size() == 1) {
        work(bands[0]);
        return;
    }
    std::vector<std::thread> threads;
    for (size_t i = 1; i < bands.size(); ++i)
        threads.emplace_back(work, std::ref(bands[i]));
    work(bands[0]);
    for (auto& t : threads)
        t.join();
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
    ParallelRows(pre.height(), w, [&](int y0, int y1) {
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
    return out;
}
