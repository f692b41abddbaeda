// The per-pixel operations of the bitmap object on small pictures with known results, and on
// pictures large enough to be split over threads, against plain reference loops.

#include "imaging/Bitmap.h"
#include "imaging/LutTable.h"
#include "imaging/LutTableVariant.h"
#include "platform/ParallelRows.h"
#include "support/PictureFixtures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
// Builds a picture from pixels listed row by row, from the top left. The list must hold width *
// height entries, because the iterator moves on without looking for the end.
QImage FromRows(int width, int height, std::initializer_list<QRgb> pixels)
{
    // AttachDib turns other formats, such as RGB32, away.
    QImage image(width, height, QImage::Format_RGB888);
    auto it = pixels.begin();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, *it++);
    return image;
}

// Moves the image into the bitmap. Callers that need their picture afterwards pass
// original.copy(), a deep copy, so the operation under test cannot write into pixels that the
// expected result is computed from.
Bitmap* With(Bitmap& b, QImage image)
{
    EXPECT_EQ(b.AttachDib(std::move(image)), S_OK);
    return &b;
}

// The fraction is a part of a full circle, counted counter-clockwise. At 0.25 the right column C,
// F becomes the top row and the 3 x 2 picture becomes 2 x 3; 0 and 1 leave it as it is. Six
// different red values show where each pixel went.
TEST(BitmapTurn, QuarterTurnsMovePixels)
{
    // A B C
    // D E F
    const QRgb A = qRgb(1, 0, 0), B = qRgb(2, 0, 0), C = qRgb(3, 0, 0);
    const QRgb D = qRgb(4, 0, 0), E = qRgb(5, 0, 0), F = qRgb(6, 0, 0);
    struct Case
    {
        float fraction;
        int width, height;
        std::initializer_list<QRgb> expected;
    };
    const Case cases[] = {
        {0.25f, 2, 3, {C, F, B, E, A, D}}, // counter-clockwise
        {0.5f, 3, 2, {F, E, D, C, B, A}},
        {0.75f, 2, 3, {D, A, E, B, F, C}}, // clockwise
        {1.0f, 3, 2, {A, B, C, D, E, F}},
        {0.0f, 3, 2, {A, B, C, D, E, F}},
    };
    for (const Case& c : cases) {
        Bitmap b;
        With(b, FromRows(3, 2, {A, B, C, D, E, F}));
        ASSERT_EQ(b.Turn(c.fraction), S_OK) << c.fraction;
        EXPECT_EQ(b.Picture(), FromRows(c.width, c.height, c.expected)) << c.fraction;
    }
    Bitmap b;
    With(b, FromRows(3, 2, {A, B, C, D, E, F}));
    // Only quarter steps from 0 up are accepted. A clockwise quarter turn has to be given as 0.75,
    // not as -0.25.
    EXPECT_EQ(b.Turn(0.3f), E_INVALIDARG);
    EXPECT_EQ(b.Turn(-0.25f), E_INVALIDARG);
}

TEST(BitmapTurn, EveryEdgeSizeMatchesAPlainTurn)
{
    // One pixel, one row or column, odd sides, sides either side of the 64-pixel blocks.
    const QSize sizes[] = {{1, 1}, {1, 5}, {5, 1}, {3, 2}, {63, 3}, {65, 129}, {129, 65}, {640, 7}};
    for (const QSize& size : sizes) {
        const QImage original = PictureFixtures::Patterned(size.width(), size.height(), 13);
        for (int quarters = 1; quarters <= 3; ++quarters) {
            // Puts size and turn into a failure message, since the bare comparison below would
            // only say that it was false.
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " by " << quarters);
            Bitmap b;
            With(b, original.copy());
            ASSERT_EQ(b.Turn(quarters * 0.25f), S_OK);
            const int w = original.width(), h = original.height();
            // A half turn keeps the sides; the quarter turns swap them.
            QImage expected(quarters == 2 ? w : h, quarters == 2 ? h : w, QImage::Format_RGB888);
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x) {
                    // Finds the source of each target pixel. For one quarter, target (0, 0) comes
                    // from (w - 1, 0) and target (1, 0) from (w - 1, 1), so the right column is
                    // read downwards into the top row. For three quarters, target (0, 0) comes
                    // from the bottom left pixel (0, h - 1).
                    const QPoint from = quarters == 1 ? QPoint(w - 1 - y, x) : quarters == 2 ? QPoint(w - 1 - x, h - 1 - y)
                                                                                           : QPoint(y, h - 1 - x);
                    expected.setPixel(x, y, original.pixel(from));
                }
            EXPECT_TRUE(b.Picture() == expected);
        }
    }
}

TEST(BitmapTurn, LargePicturesAndResolutions)
{
    // Neither side is a multiple of 64: 1531 is 23 blocks and 59 pixels, 1203 is 18 blocks and 51,
    // so partial blocks occur at both edges.
    const QImage original = PictureFixtures::Patterned(1531, 1203);
    Bitmap b;
    With(b, original.copy());
    b.SetResolution(300, 100);
    ASSERT_EQ(b.Turn(0.25f), S_OK);
    EXPECT_EQ(b.ResolutionX(), 100);
    EXPECT_EQ(b.ResolutionY(), 300);
    QTransform ccw;
    // The y axis of an image points down, so positive angles turn clockwise in Qt and -90 is the
    // counter-clockwise quarter.
    ccw.rotate(-90);
    EXPECT_EQ(b.Picture(), original.transformed(ccw));
    // With the first turn these add up to a full circle. Only the two quarter turns may swap the
    // resolutions: 300 becomes 100 and then 300 again. A swap in the half turn as well would leave
    // 100 at the end.
    ASSERT_EQ(b.Turn(0.5f), S_OK);
    ASSERT_EQ(b.Turn(0.25f), S_OK);
    EXPECT_EQ(b.Picture(), original);
    EXPECT_EQ(b.ResolutionX(), 300);
}

TEST(BitmapResample, FlatPicturesAndBadArguments)
{
    Bitmap b;
    // A flat picture stays flat at any size.
    With(b, PictureFixtures::Flat(97, 61, qRgb(13, 131, 251)));
    // Enlarges across and shrinks down in one call. The weights of each target pixel have to add
    // up to one on both axes, or the colour would drift; three different channel values also show
    // any mix-up of channels.
    ASSERT_EQ(b.Resample(1000, 7, 24), S_OK);
    EXPECT_EQ(b.Picture(), PictureFixtures::Flat(1000, 7, qRgb(13, 131, 251)));

    EXPECT_EQ(b.Resample(0, 5, 24), E_INVALIDARG);
    EXPECT_EQ(b.Resample(5, 5, 8), E_INVALIDARG);
    Bitmap empty;
    // A valid request on an object without a picture gets its own code, apart from the bad
    // arguments above.
    EXPECT_EQ(empty.Resample(5, 5, 24), E_UNEXPECTED);
}

TEST(BitmapResample, ThumbnailOfAPrintSizedPicture)
{
    // The preview budget of a 4000 x 3000 picture.
    Bitmap b;
    With(b, PictureFixtures::Flat(4000, 3000, qRgb(7, 8, 9)));
    // Each target pixel covers about 16.6 x 16.6 source pixels, so rounding errors summed over a
    // large area would show up in these small values.
    ASSERT_EQ(b.Resample(241, 181, 24), S_OK);
    EXPECT_EQ(b.Size(), QSize(241, 181));
    EXPECT_EQ(b.Picture().pixel(120, 90), qRgb(7, 8, 9));
}

// Stores the curves one after another, entry e of channel c at c * entries + e; with 256 entries
// the second curve begins at byte 256. The value function has to stay within 0 to 255, because the
// cast keeps only the low byte.
LutTable Table(int entries, int channels, const std::function<int(int entry, int channel)>& value)
{
    LutTable t;
    t.entries = entries;
    t.channels = channels;
    t.bytes.resize(entries * channels);
    for (int c = 0; c < channels; ++c)
        for (int e = 0; e < entries; ++e)
            t.bytes[c * entries + e] = static_cast<char>(value(e, c));
    return t;
}

// Runs one pixel through each layout. With four channels, curve 0 is the master and 1 to 3 are
// red, green and blue: red 10 goes to 11 in its own curve, and the master makes that 255 - 11 =
// 244.
TEST(BitmapTable, ChannelLayouts)
{
    const QRgb in = qRgb(10, 100, 200);
    struct Case
    {
        const char* name;
        LutTable table;
        QRgb expected;
    };
    // With 17 entries the steps are 255 / 16 = 15.94 levels apart. Red 10 lies at 0.63 of the
    // first step, which gives 0.63 * 15 = 9.4, rounded to 9. Green 100 gives 255 - 94.1 = 160.9,
    // rounded to 161.
    const Case cases[] = {
        {"one curve for all", Table(256, 1, [](int e, int) { return 255 - e; }), qRgb(245, 155, 55)},
        {"red green blue", Table(256, 3, [](int e, int c) { return c == 0 ? e / 2 : c == 1 ? e : 255; }),
         qRgb(5, 100, 255)},
        // Each colour through its curve, then through the master curve.
        {"master then colours", Table(256, 4, [](int e, int c) { return c == 0 ? 255 - e : std::min(255, e + c); }),
         qRgb(255 - 11, 255 - 102, 255 - 203)},
        // Levels between two entries lie on the line between their values.
        {"two entries", Table(2, 1, [](int e, int) { return e ? 0 : 255; }), qRgb(245, 155, 55)},
        {"seventeen entries", Table(17, 3, [](int e, int c) { return c == 0 ? e * 15 : c == 1 ? 255 - e * 15 : 128; }),
         qRgb(9, 161, 128)},
    };
    for (const Case& c : cases) {
        Bitmap b;
        With(b, FromRows(1, 1, {in}));
        ASSERT_EQ(b.ApplyTable(c.table), S_OK) << c.name;
        EXPECT_EQ(b.Picture().pixel(0, 0), c.expected) << c.name;
    }
}

TEST(BitmapTable, TheBitmapIsATableTarget)
{
    Bitmap b;
    With(b, FromRows(1, 1, {qRgb(10, 100, 200)}));
    // Goes through the interface, where the table comes wrapped in a Variant. An empty one means
    // that there is no table: it succeeds and changes nothing.
    LutTarget* target = &b;
    ASSERT_EQ(target->ApplyLutTable(Variant()), S_OK);
    EXPECT_EQ(b.Picture().pixel(0, 0), qRgb(10, 100, 200));
    ASSERT_EQ(target->ApplyLutTable(LutTableVariant::FromTable(Table(256, 1, [](int e, int) { return 255 - e; }))), S_OK);
    EXPECT_EQ(b.Picture().pixel(0, 0), qRgb(245, 155, 55));
    // A number is no table. Applying the earlier inversion once more would bring back (10, 100,
    // 200), so the unchanged pixel shows that nothing was applied.
    EXPECT_EQ(target->ApplyLutTable(Variant(LONG(3))), E_INVALIDARG);
    EXPECT_EQ(b.Picture().pixel(0, 0), qRgb(245, 155, 55));
}

TEST(BitmapTable, EmptyAndBadTables)
{
    Bitmap b;
    With(b, FromRows(1, 1, {qRgb(1, 2, 3)}));
    EXPECT_EQ(b.ApplyTable(LutTable()), S_OK);
    // Two channels fit none of the layouts, which have one, three or four.
    EXPECT_EQ(b.ApplyTable(Table(256, 2, [](int e, int) { return e; })), E_INVALIDARG);
    // Interpolation needs two entries to lie between, so a single one is refused.
    EXPECT_EQ(b.ApplyTable(Table(1, 3, [](int, int) { return 0; })), E_INVALIDARG);
    LutTable shortBytes = Table(256, 3, [](int e, int) { return e; });
    // Entries and channels still promise 768 bytes, but 767 are left; the pass must compare them
    // before reading the last curve.
    shortBytes.bytes.chop(1);
    EXPECT_EQ(b.ApplyTable(shortBytes), E_INVALIDARG);
    EXPECT_EQ(b.Picture().pixel(0, 0), qRgb(1, 2, 3));
}

TEST(BitmapTable, EverySizeMatchesAPlainLoop)
{
    // Each channel has its own factor, 3, 4 or 5, and wraps round: level 100 becomes 44, 144 or
    // 244. A channel or entry mixed up by the pass under test therefore gives a clearly different
    // value.
    const LutTable table = Table(256, 3, [](int e, int c) { return (e * (c + 3)) % 256; });
    // One pixel, odd widths, one column, and a picture large enough for several threads.
    for (const QSize& size : {QSize(1, 1), QSize(7, 3), QSize(1, 1000), QSize(1400, 900)}) {
        const QImage original = PictureFixtures::Patterned(size.width(), size.height(), 7);
        Bitmap b;
        With(b, original.copy());
        ASSERT_EQ(b.ApplyTable(table), S_OK);
        QImage expected = original.copy();
        for (int y = 0; y < expected.height(); ++y) {
            uchar* p = expected.scanLine(y);
            // Covers the pixel bytes only. Rows are padded to multiples of four, so 7 pixels use
            // 21 of 24 bytes, and the rest is not part of the picture.
            for (int x = 0; x < expected.width() * 3; ++x)
                p[x] = table.At(p[x], x % 3);
        }
        EXPECT_EQ(b.Picture(), expected) << size.width() << "x" << size.height();
    }
}

TEST(BitmapTable, ASharedPictureIsCopiedOnceNotOnEveryThread)
{
    // The copy shares the pixels until one side writes; the pass must make them its own before
    // its threads start, and leave the other object's picture alone.
    const QImage original = PictureFixtures::Patterned(1400, 900, 9);
    Bitmap a;
    // The deep copy leaves original sharing no pixels with either bitmap, so it can prove that the
    // first one was not written to.
    With(a, original.copy());
    Bitmap b;
    ASSERT_EQ(b.CopyFrom(a), S_OK);
    ASSERT_EQ(b.ApplyTable(Table(256, 1, [](int e, int) { return 255 - e; })), S_OK);
    EXPECT_EQ(a.Picture(), original);
    QImage inverted = original.copy();
    inverted.invertPixels();
    EXPECT_EQ(b.Picture(), inverted);
}

// Unsharp masking the slow way, edges repeated.
QImage ReferenceSharpen(const QImage& in, int kernel, int strength)
{
    const int r = kernel / 2;
    // Results go into a copy while the sums read from the input; working in place would feed
    // pixels already sharpened into their neighbours.
    QImage out = in.copy();
    for (int y = 0; y < in.height(); ++y) {
        for (int x = 0; x < in.width(); ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        // Beyond the border the nearest edge pixel is taken again, so each sum has
                        // kernel * kernel terms, even where the picture is smaller than the
                        // kernel.
                        const int sx = std::clamp(x + dx, 0, in.width() - 1);
                        const int sy = std::clamp(y + dy, 0, in.height() - 1);
                        sum += in.constScanLine(sy)[sx * 3 + c];
                    }
                const int v = in.constScanLine(y)[x * 3 + c];
                const float f = static_cast<float>(strength) / (100.0f * kernel * kernel);
                // Adds strength percent of the distance between the pixel and the mean around it.
                // With kernel 3, strength 100 and a 100 to 150 edge, the last dark pixel has the
                // sum 6 * 100 + 3 * 150 = 1050: 100 + (900 - 1050) / 9 = 83.3, stored as 83.
                const float result = v + (v * kernel * kernel - sum) * f;
                out.scanLine(y)[x * 3 + c] = static_cast<uchar>(std::clamp(static_cast<int>(result + 0.5f), 0, 255));
            }
        }
    }
    return out;
}

TEST(BitmapSharpen, FlatStaysFlat)
{
    // In a flat area the sum is v * kernel * kernel, so the difference is zero at any strength,
    // here 300 percent.
    for (int kernel : {3, 5, 7}) {
        Bitmap b;
        With(b, PictureFixtures::Flat(31, 17, qRgb(3, 128, 250)));
        ASSERT_EQ(b.Sharpen(kernel, 300), S_OK);
        EXPECT_EQ(b.Picture(), PictureFixtures::Flat(31, 17, qRgb(3, 128, 250))) << kernel;
    }
}

TEST(BitmapSharpen, EdgesGainContrast)
{
    QImage edge(8, 4, QImage::Format_RGB888);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            edge.setPixel(x, y, x < 4 ? qRgb(100, 100, 100) : qRgb(150, 150, 150));
    Bitmap b;
    With(b, edge.copy());
    ASSERT_EQ(b.Sharpen(3, 100), S_OK);
    EXPECT_LT(qRed(b.Picture().pixel(3, 1)), 100);
    EXPECT_GT(qRed(b.Picture().pixel(4, 1)), 150);
    // The window round column 0 holds only dark pixels, the repeated border among them, so nothing
    // changes that far from the edge.
    EXPECT_EQ(qRed(b.Picture().pixel(0, 1)), 100);
    EXPECT_EQ(b.Picture(), ReferenceSharpen(edge, 3, 100));
}

// Demands equality to the last level, so a faster way of summing must also round exactly as the
// reference does.
TEST(BitmapSharpen, MatchesTheReferenceOnSmallAndSplitPictures)
{
    struct Case
    {
        int width, height, kernel, strength;
    };
    // One pixel, one row or column, odd widths, pictures narrower or lower than the kernel; the
    // last two are large enough to be worked in bands on several threads.
    const Case cases[] = {{5, 3, 7, 50},      {1, 1, 3, 100},     {40, 2, 15, 80},    {1, 9, 5, 200},
                          {9, 1, 5, 200},     {3, 1, 15, 1000},   {2, 31, 15, 40},    {33, 17, 3, 100},
                          {47, 45, 11, 70},   {700, 800, 5, 60},  {900, 1000, 7, 150}};
    for (const Case& c : cases) {
        const QImage original = PictureFixtures::Patterned(c.width, c.height, 3);
        Bitmap b;
        With(b, original.copy());
        ASSERT_EQ(b.Sharpen(c.kernel, c.strength), S_OK);
        EXPECT_TRUE(b.Picture() == ReferenceSharpen(original, c.kernel, c.strength))
            << c.width << "x" << c.height << " kernel " << c.kernel;
    }
}

TEST(BitmapSharpen, KernelsAreMadeUsable)
{
    const QImage original = PictureFixtures::Patterned(20, 20, 5);
    Bitmap b;
    With(b, original.copy());
    ASSERT_EQ(b.Sharpen(4, 50), S_OK); // taken as 5
    EXPECT_EQ(b.Picture(), ReferenceSharpen(original, 5, 50));
    // A fresh copy replaces the picture sharpened above; at strength 0 the factor is zero and
    // every pixel must come back as it was.
    With(b, original.copy());
    ASSERT_EQ(b.Sharpen(3, 0), S_OK);
    EXPECT_EQ(b.Picture(), original);
}

TEST(BitmapObject, AttachCopyPrepare)
{
    Bitmap b;
    EXPECT_EQ(b.AttachDib(QImage(4, 4, QImage::Format_RGB32)), E_INVALIDARG);
    QImage dib(6, 4, QImage::Format_RGB888);
    dib.fill(Qt::red);
    // 11811 dots per metre times 0.0254 is 299.9994 dpi, so the resolution is compared with a
    // margin.
    dib.setDotsPerMeterX(11811);
    dib.setDotsPerMeterY(11811);
    ASSERT_EQ(b.AttachDib(std::move(dib)), S_OK);
    EXPECT_NEAR(b.ResolutionX(), 300, 0.01);
    int w = 0, h = 0;
    EXPECT_EQ(b.Width(&w), S_OK);
    EXPECT_EQ(b.Height(&h), S_OK);
    EXPECT_EQ(QSize(w, h), QSize(6, 4));
    EXPECT_EQ(b.Width(nullptr), E_POINTER);

    Bitmap copy;
    ASSERT_EQ(copy.CopyFrom(b), S_OK);
    // The copy may still share its pixels with b, so this turn must not reach through to the
    // original.
    ASSERT_EQ(copy.Turn(0.25f), S_OK);
    EXPECT_EQ(b.Size(), QSize(6, 4)); // the original keeps its picture
    EXPECT_EQ(copy.Size(), QSize(4, 6));
    // Copying an object onto itself is refused, before its own picture could be lost.
    EXPECT_EQ(copy.CopyFrom(copy), E_POINTER);

    // Preparing readies the object and keeps what it holds.
    ASSERT_EQ(b.Prepare(0), S_OK);
    EXPECT_FALSE(b.IsEmpty());
    EXPECT_EQ(b.Width(&w), S_OK);
    EXPECT_EQ(w, 6);
    EXPECT_NEAR(b.ResolutionX(), 300, 0.01);
}
} // namespace

namespace
{
// A band is the half-open range of rows y0 to y1. An exception in one band must not leave
// ParallelRows: the call returns false, and the rows of the other bands are still worked.
TEST(ParallelRows, AThrowingBandFailsThePassAndTheOthersStillFinish)
{
    const int rows = 4096;
    // Several threads may write at once, hence the atomics. They start at 0, so a 1 means that the
    // row was reached.
    std::vector<std::atomic<int>> done(rows);
    const bool ok = ParallelRows(rows, 1 << 20, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            // The rest of this band is lost after the throw. The last row can therefore only be
            // marked if it belongs to another band, which the check on done[rows - 1] relies on.
            if (y == 2000)
                throw std::bad_alloc();
            done[static_cast<size_t>(y)] = 1;
        }
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(done[0], 1);
    EXPECT_EQ(done[rows - 1], 1);
    // The failure above must not carry over into the next pass.
    EXPECT_TRUE(ParallelRows(rows, 1 << 20, [](int, int) {}));
}
} // namespace
