// The reduction and enlargement filter against a plain double-precision reference of the same
// filter (separable Lanczos-3 reduction after a box pre-shrink for large factors, Catmull-Rom
// enlargement, edges repeated): every edge size, a zone plate's PSNR and the sharpness of a small
// reduction, where an area average loses detail and makes moiré.

#include "imaging/Bitmap.h"
#include "imaging/PictureOps.h"
#include "support/PictureFixtures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double Pi = 3.14159265358979323846;

double Lanczos3(double x)
{
    x = std::fabs(x);
    if (x < 1e-9)
        return 1;
    if (x >= 3)
        return 0;
    return 3 * std::sin(Pi * x) * std::sin(Pi * x / 3) / (Pi * Pi * x * x);
}

double CatmullRom(double x)
{
    x = std::fabs(x);
    if (x < 1)
        return 1.5 * x * x * x - 2.5 * x * x + 1;
    if (x < 2)
        return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
    return 0;
}

// One channel of a picture as doubles.
struct Plane
{
    int width = 0, height = 0;
    std::vector<double> v;
    double& at(int x, int y) { return v[static_cast<size_t>(y) * width + x]; }
    double at(int x, int y) const { return v[static_cast<size_t>(y) * width + x]; }
};

Plane Channel(const QImage& image, int c)
{
    Plane p{image.width(), image.height(), std::vector<double>(static_cast<size_t>(image.width()) * image.height())};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            p.at(x, y) = image.constScanLine(y)[x * 3 + c];
    return p;
}

// One axis of the reference: out[i] = sum over j of k((j - centre)) * in[clamp(j)], normalised.
std::vector<double> Filter1D(const std::vector<double>& in, int target)
{
    const int source = static_cast<int>(in.size());
    const double scale = static_cast<double>(source) / target;
    const bool reduce = scale > 1;
    const double stretch = reduce ? scale : 1;
    const double support = (reduce ? 3 : 2) * stretch;
    std::vector<double> out(static_cast<size_t>(target));
    for (int i = 0; i < target; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        double sum = 0, weights = 0;
        for (int j = static_cast<int>(std::floor(centre - support)); j <= static_cast<int>(std::ceil(centre + support)); ++j) {
            const double w = reduce ? Lanczos3((j - centre) / stretch) : CatmullRom(j - centre);
            sum += w * in[static_cast<size_t>(std::clamp(j, 0, source - 1))];
            weights += w;
        }
        out[static_cast<size_t>(i)] = sum / weights;
    }
    return out;
}

Plane Filter(const Plane& in, int width, int height)
{
    Plane across{width, in.height, std::vector<double>(static_cast<size_t>(width) * in.height)};
    for (int y = 0; y < in.height; ++y) {
        std::vector<double> row(in.v.begin() + static_cast<long>(y) * in.width, in.v.begin() + static_cast<long>(y + 1) * in.width);
        const auto r = Filter1D(row, width);
        for (int x = 0; x < width; ++x)
            across.at(x, y) = r[static_cast<size_t>(x)];
    }
    Plane out{width, height, std::vector<double>(static_cast<size_t>(width) * height)};
    for (int x = 0; x < width; ++x) {
        std::vector<double> column(static_cast<size_t>(in.height));
        for (int y = 0; y < in.height; ++y)
            column[static_cast<size_t>(y)] = across.at(x, y);
        const auto c = Filter1D(column, height);
        for (int y = 0; y < height; ++y)
            out.at(x, y) = c[static_cast<size_t>(y)];
    }
    return out;
}

// Box average of whole blocks (partial blocks at the far edges), rounded to levels.
Plane BoxShrink(const Plane& in, int fx, int fy)
{
    const int w = (in.width + fx - 1) / fx, h = (in.height + fy - 1) / fy;
    Plane out{w, h, std::vector<double>(static_cast<size_t>(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            int count = 0;
            for (int yy = y * fy; yy < std::min(in.height, (y + 1) * fy); ++yy)
                for (int xx = x * fx; xx < std::min(in.width, (x + 1) * fx); ++xx, ++count)
                    sum += in.at(xx, yy);
            out.at(x, y) = std::floor(sum / count + 0.5);
        }
    return out;
}

int Factor(double scale)
{
    return scale >= 4 ? static_cast<int>(scale / 2) : 1;
}

Plane Reference(const Plane& in, int width, int height, bool preShrink = true)
{
    const int fx = preShrink ? Factor(static_cast<double>(in.width) / width) : 1;
    const int fy = preShrink ? Factor(static_cast<double>(in.height) / height) : 1;
    const Plane shrunk = fx > 1 || fy > 1 ? BoxShrink(in, fx, fy) : in;
    return shrunk.width == width && shrunk.height == height ? shrunk : Filter(shrunk, width, height);
}

double Level(double v)
{
    return std::clamp(std::floor(v + 0.5), 0.0, 255.0);
}

double Psnr(const Plane& a, const Plane& b)
{
    double se = 0;
    for (size_t i = 0; i < a.v.size(); ++i) {
        const double d = Level(a.v[i]) - Level(b.v[i]);
        se += d * d;
    }
    const double mse = se / static_cast<double>(a.v.size());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// High-frequency energy: the squared differences of horizontal and vertical neighbours.
double Detail(const Plane& p)
{
    double e = 0;
    for (int y = 0; y + 1 < p.height; ++y)
        for (int x = 0; x + 1 < p.width; ++x) {
            const double dx = Level(p.at(x + 1, y)) - Level(p.at(x, y));
            const double dy = Level(p.at(x, y + 1)) - Level(p.at(x, y));
            e += dx * dx + dy * dy;
        }
    return e;
}

// A zone plate: rings whose frequency grows from the centre to Nyquist at the edges.
QImage ZonePlate(int side)
{
    QImage image(side, side, QImage::Format_RGB888);
    const double k = Pi / side;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double dx = x - side / 2.0, dy = y - side / 2.0;
            const int v = static_cast<int>(std::lround(127.5 + 127.5 * std::cos(k * (dx * dx + dy * dy))));
            image.setPixel(x, y, qRgb(v, v, v));
        }
    return image;
}

QImage Resampled(const QImage& picture, int width, int height)
{
    Bitmap b;
    EXPECT_EQ(b.AttachDib(picture.copy()), S_OK);
    EXPECT_EQ(b.Resample(width, height, 24), S_OK);
    return b.Picture();
}

TEST(ResampleQuality, EveryEdgeSizeMatchesTheReference)
{
    struct Case
    {
        int sw, sh, w, h;
    };
    const Case cases[] = {
        {1, 1, 3, 2},      // one pixel grown
        {3, 2, 1, 1},      // to one pixel
        {4, 2, 2, 1},      // halved
        {3, 1, 2, 1},
        {2, 1, 4, 1},      // doubled
        {5, 3, 2, 2},      // narrower than the kernel
        {7, 5, 3, 11},     // one axis shrunk, the other grown
        {13, 11, 13, 4},   // one axis unchanged
        {17, 9, 4, 2},     // pre-shrunk by 2
        {101, 37, 9, 4},   // pre-shrunk by 5 and 4, odd sides
        {640, 480, 211, 157}, // worked on several threads
        {301, 7, 1000, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.w << "x" << c.h);
        const QImage source = PictureFixtures::Patterned(c.sw, c.sh, 11);
        const QImage out = Resampled(source, c.w, c.h);
        ASSERT_EQ(out.size(), QSize(c.w, c.h));
        int worst = 0;
        for (int ch = 0; ch < 3; ++ch) {
            const Plane expected = Reference(Channel(source, ch), c.w, c.h);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    worst = std::max(worst, static_cast<int>(std::fabs(out.constScanLine(y)[x * 3 + ch] - Level(expected.at(x, y)))));
        }
        EXPECT_LE(worst, 1);
    }
}

TEST(ResampleQuality, AZonePlateKeepsToTheLanczosReduction)
{
    const QImage plate = ZonePlate(2400);
    const Plane source = Channel(plate, 1);
    struct Case
    {
        int side;
        double minimum; // dB against a direct Lanczos-3 reduction without pre-shrink (an area
                        // average reaches 27 and 30)
    };
    for (const Case& c : {Case{720, 45.0}, Case{400, 33.0}}) {
        SCOPED_TRACE(c.side);
        const Plane ours = Channel(Resampled(plate, c.side, c.side), 1);
        const Plane lanczos = Reference(source, c.side, c.side, false);
        EXPECT_GE(Psnr(ours, lanczos), c.minimum);
    }
}

TEST(ResampleQuality, ASmallReductionKeepsItsDetail)
{
    // Fine detail shrunk by 1.3: the reduction keeps at least 97% of the reference's detail (an
    // area average keeps 65%).
    const QImage fine = PictureFixtures::Patterned(1300, 650, 5);
    const Plane source = Channel(fine, 0);
    const Plane ours = Channel(Resampled(fine, 1000, 500), 0);
    const Plane lanczos = Reference(source, 1000, 500);
    EXPECT_GE(Detail(ours), 0.97 * Detail(lanczos));
    EXPECT_GE(Psnr(ours, lanczos), 45.0);
}
} // namespace
