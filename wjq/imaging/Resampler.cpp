#include "imaging/Resampler.h"

#include "platform/ParallelRows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr int WeightBits = 14;
constexpr int One = 1 << WeightBits;
// The rows between the two passes keep this many bits below the level.
constexpr int MiddleBits = 6;
constexpr double Pi = 3.14159265358979323846;

double Lanczos3(double x)
{
    x = std::fabs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = Pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

double CatmullRom(double x)
{
    x = std::fabs(x);
    if (x < 1.0)
        return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0)
        return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

// The source pixels that make each output pixel along one axis: every output pixel reads the
// same number of neighbours (taps), starting at first, all inside the source, so the passes need
// no bounds checks. Weights that would fall outside the source are folded onto its edge pixel.
struct Axis
{
    int taps = 1;
    std::vector<int> first;
    std::vector<std::int16_t> weight; // taps per output pixel, summing to One exactly
};

Axis MakeAxis(int source, int target)
{
    Axis a;
    const double scale = static_cast<double>(source) / target;
    const bool reduce = scale > 1.0;
    const double stretch = reduce ? scale : 1.0;
    const double support = (reduce ? 3.0 : 2.0) * stretch;
    const auto kernel = [&](double d) { return reduce ? Lanczos3(d / stretch) : CatmullRom(d); };

    // The widest window any output pixel needs, at most the whole source.
    a.taps = std::min(source, static_cast<int>(std::ceil(2 * support)) + 1);
    a.first.resize(static_cast<size_t>(target));
    a.weight.assign(static_cast<size_t>(target) * a.taps, 0);
    std::vector<double> w(static_cast<size_t>(a.taps));
    for (int i = 0; i < target; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int lo = static_cast<int>(std::floor(centre - support)) + 1;
        const int hi = static_cast<int>(std::ceil(centre + support)) - 1;
        int first = std::clamp(lo, 0, source - a.taps);
        // The window of a.taps pixels from first covers [lo, hi] once clamped to the source.
        if (std::min(hi, source - 1) >= first + a.taps)
            first = std::min(hi, source - 1) - a.taps + 1;
        std::fill(w.begin(), w.end(), 0.0);
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            const double v = kernel(j - centre);
            const int at = std::clamp(j, 0, source - 1) - first;
            if (at < 0 || at >= a.taps)
                continue; // beyond the widest window: the kernel is zero there
            w[static_cast<size_t>(at)] += v;
            sum += v;
        }
        if (!(std::fabs(sum) > 1e-12)) {
            w.assign(w.size(), 0.0);
            w[static_cast<size_t>(std::clamp(static_cast<int>(std::lround(centre)), first, first + a.taps - 1) - first)] = 1.0;
            sum = 1.0;
        }
        // Fixed point, the rounding error put on the largest weight so the sum is exact and flat
        // pictures stay flat.
        std::int16_t* out = a.weight.data() + static_cast<size_t>(i) * a.taps;
        int total = 0, largest = 0;
        for (int k = 0; k < a.taps; ++k) {
            out[k] = static_cast<std::int16_t>(std::lround(w[static_cast<size_t>(k)] / sum * One));
            total += out[k];
            if (out[k] > out[largest])
                largest = k;
        }
        out[largest] = static_cast<std::int16_t>(out[largest] + (One - total));
        a.first[static_cast<size_t>(i)] = first;
    }
    return a;
}

inline std::uint8_t Level(int v)
{
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Averages whole blocks of fx x fy pixels (blocks at the right and bottom edges hold what is
// left), exactly, with rounding.
QImage PreShrink(const QImage& source, int fx, int fy)
{
    const int sw = source.width(), sh = source.height();
    const int w = (sw + fx - 1) / fx, h = (sh + fy - 1) / fy;
    QImage out(w, h, QImage::Format_RGB888);
    if (out.isNull())
        return out;
    const std::uint8_t* const src = source.constBits();
    const qsizetype srcStride = source.bytesPerLine();
    std::uint8_t* const dst = out.bits();
    const qsizetype dstStride = out.bytesPerLine();
    const bool done = ParallelRows(h, static_cast<long long>(sw) * fy, [&](int y0, int y1) {
        const int n = sw * 3;
        std::vector<std::uint32_t> sums(static_cast<size_t>(n));
        std::uint32_t* __restrict const sum3 = sums.data();
        for (int y = y0; y < y1; ++y) {
            const int r0 = y * fy, r1 = std::min(sh, r0 + fy);
            std::fill(sums.begin(), sums.end(), 0u);
            for (int r = r0; r < r1; ++r) {
                const std::uint8_t* __restrict s = src + srcStride * r;
                for (int i = 0; i < n; ++i)
                    sum3[i] += s[i];
            }
            std::uint8_t* o = dst + dstStride * y;
            for (int x = 0; x < w; ++x) {
                const int c0 = x * fx, c1 = std::min(sw, c0 + fx);
                const std::uint32_t count = static_cast<std::uint32_t>((c1 - c0) * (r1 - r0));
                for (int c = 0; c < 3; ++c) {
                    std::uint32_t sum = 0;
                    for (int k = c0; k < c1; ++k)
                        sum += sums[static_cast<size_t>(k) * 3 + c];
                    o[x * 3 + c] = static_cast<std::uint8_t>((sum + count / 2) / count);
                }
            }
        }
    });
    return done ? out : QImage();
}

// The integer factor of the pre-shrink along an axis reduced by scale: the largest that leaves
// the filter at least a reduction of 2.
int PreShrinkFactor(double scale)
{
    return scale >= 4.0 ? static_cast<int>(scale / 2.0) : 1;
}

QImage Filter(const QImage& source, int width, int height)
{
    const int sw = source.width(), sh = source.height();
    const Axis ax = MakeAxis(sw, width);
    const Axis ay = MakeAxis(sh, height);
    QImage target(width, height, QImage::Format_RGB888);
    if (target.isNull())
        return target;
    const std::uint8_t* const src = source.constBits();
    const qsizetype srcStride = source.bytesPerLine();
    std::uint8_t* const dst = target.bits();
    const qsizetype dstStride = target.bytesPerLine();
    const int* const firstX = ax.first.data();
    const std::int16_t* const weightX = ax.weight.data();

    const bool done = ParallelRows(height, static_cast<long long>(sw) * ay.taps, [&](int y0, int y1) {
        // Locals the stores below cannot alias, so the loops vectorise.
        const int n = sw * 3;
        const int tapsX = ax.taps;
        std::vector<std::int32_t> acc(static_cast<size_t>(n));
        std::vector<std::int16_t> middle(static_cast<size_t>(n));
        std::int32_t* __restrict const a = acc.data();
        std::int16_t* __restrict const m = middle.data();
        const int tapsY = ay.taps;
        for (int y = y0; y < y1; ++y) {
            // Down the columns: the weighted sum of the source rows of this output row.
            const std::int16_t* wy = ay.weight.data() + static_cast<size_t>(y) * tapsY;
            const std::uint8_t* __restrict row = src + srcStride * ay.first[static_cast<size_t>(y)];
            {
                const std::int32_t w0 = wy[0];
                for (int i = 0; i < n; ++i)
                    a[i] = w0 * row[i];
            }
            for (int k = 1; k < tapsY; ++k) {
                const std::int32_t wk = wy[k];
                const std::uint8_t* __restrict r = row + srcStride * k;
                for (int i = 0; i < n; ++i)
                    a[i] += wk * r[i];
            }
            constexpr int Shift = WeightBits - MiddleBits;
            for (int i = 0; i < n; ++i)
                m[i] = static_cast<std::int16_t>((a[i] + (1 << (Shift - 1))) >> Shift);
            // Then across.
            std::uint8_t* out = dst + dstStride * y;
            constexpr int Round = 1 << (WeightBits + MiddleBits - 1);
            for (int x = 0; x < width; ++x, out += 3) {
                const std::int16_t* wx = weightX + static_cast<size_t>(x) * tapsX;
                const std::int16_t* p = m + firstX[x] * 3;
                std::int32_t r = Round, g = Round, b = Round;
                for (int k = 0; k < tapsX; ++k, p += 3) {
                    r += wx[k] * p[0];
                    g += wx[k] * p[1];
                    b += wx[k] * p[2];
                }
                out[0] = Level(r >> (WeightBits + MiddleBits));
                out[1] = Level(g >> (WeightBits + MiddleBits));
                out[2] = Level(b >> (WeightBits + MiddleBits));
            }
        }
    });
    return done ? target : QImage();
}
} // namespace

QImage Resampler::Resample(const QImage& source, int width, int height)
{
    if (source.isNull() || width <= 0 || height <= 0 || source.format() != QImage::Format_RGB888)
        return QImage();
    try {
        QImage out;
        if (source.size() == QSize(width, height)) {
            out = source.copy();
        } else {
            const int fx = PreShrinkFactor(static_cast<double>(source.width()) / width);
            const int fy = PreShrinkFactor(static_cast<double>(source.height()) / height);
            if (fx > 1 || fy > 1) {
                const QImage shrunk = PreShrink(source, fx, fy);
                if (shrunk.isNull())
                    return QImage();
                out = shrunk.size() == QSize(width, height) ? shrunk : Filter(shrunk, width, height);
            } else {
                out = Filter(source, width, height);
            }
        }
        if (!out.isNull()) {
            out.setDotsPerMeterX(source.dotsPerMeterX());
            out.setDotsPerMeterY(source.dotsPerMeterY());
        }
        return out;
    } catch (...) {
        return QImage();
    }
}
