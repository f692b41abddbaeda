/*
 * Checks six integer corrections along three paths: into range by TrySet or Set, out to 256-entry
 * tone curves and factors, and to and from archive records. The helpers build corrections and
 * records, and read records back over chosen starting values. A record holds a schema word and
 * five floats, or six when the sixth value is not 0, and a read that raises must leave the target
 * as it was.
 */
#include "Ostra/Corrections.h"

#include "Ostra/Archive.h"
#include "Ostra/ArchiveMemory.h"
#include "Ostra/SafeArray.h"
#include "Ostra/Variant.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

QByteArray Record(const Corrections& c)
{
    ArchiveMemory ar(4000);
    WriteCorrections(ar, c);
    return ar.Bytes();
}

// A record made by hand: the schema word and the floats as stored.
QByteArray RawRecord(WORD schema, std::initializer_list<float> floats)
{
    ArchiveMemory ar(4000);
    ar.WriteSchema(schema);
    for (float f : floats)
        ar.WriteInt32(f);
    return ar.Bytes();
}

// Takes the bytes by value because the archive is built on a writable pointer. The start argument
// holds the values present before the read, so a caller can see which of them the record leaves
// alone.
Corrections Read(QByteArray bytes, Corrections start = Corrections())
{
    ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
    ReadCorrections(ar, start);
    return start;
}

Corrections Make(int r, int g, int b, int brightness, int contrast, int sixth)
{
    Corrections c;
    EXPECT_TRUE(c.TrySet(r, g, b, brightness, contrast, sixth));
    return c;
}

// Equal neighbours pass, because a clipped curve has flat ends: at contrast 20 the inputs 0 to 51
// give 0.
bool Monotonic(const Corrections::Curve& curve)
{
    for (int i = 1; i < 256; ++i)
        if (curve[i] < curve[i - 1])
            return false;
    return true;
}

} // namespace

TEST(CorrectionsTest, TrySetChecksEveryRangeAndSetClamps)
{
    Corrections c = Make(1, 2, 3, 4, 5, 6);
    EXPECT_FALSE(c.TrySet(0, 0, 0, 0, 21, 0));
    EXPECT_FALSE(c.TrySet(0, 0, 0, 0, 0, -21));
    EXPECT_FALSE(c.TrySet(-41, 0, 0, 0, 0, 0));
    EXPECT_FALSE(c.TrySet(0, 0, 0, 41, 0, 0));
    EXPECT_EQ(c, Make(1, 2, 3, 4, 5, 6)) << "a refused TrySet changes nothing";
    // The limits themselves are accepted. Contrast runs from -20 to 20, but the sixth value from
    // -20 to 40.
    EXPECT_TRUE(c.TrySet(-40, 40, 0, 0, -20, 40));

    c.Set(100, -100, 5, 41, -21, 41);
    EXPECT_EQ(c, Make(40, -40, 5, 40, -20, 40));
    c.Set(0, 0, 0, 0, 0, -99);
    EXPECT_EQ(c.Sixth(), -20);
}

TEST(CorrectionsTest, ZeroCorrectionsGiveIdentityCurvesAndTheVersionOneRecord)
{
    const Corrections zero;
    for (const auto& curve : zero.GetToneCurves())
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(curve[i], i);
    EXPECT_EQ(Record(zero).toHex(), RawRecord(0x0100, {1.0f, 1.0f, 1.0f, 1.0f, 0.0f}).toHex());
    // The schema word is stored low byte first, so 0x0100 becomes 00 01 and the major version is
    // the record's second byte.
    EXPECT_EQ(Record(zero).left(2), QByteArray("\x00\x01", 2));
}

TEST(CorrectionsTest, ContrastZeroIsTheIdentityWhateverTheBrightness)
{
    // Contrast 0 is no factor to be replaced by 1: it leaves the range whole.
    const auto curves = Make(0, 0, 0, 10, 0, 0).GetToneCurves();
    EXPECT_EQ(curves[0][0], 0);
    EXPECT_EQ(curves[0][255], 255);
    EXPECT_TRUE(Monotonic(curves[0]));
    int distinct = 1;
    for (int i = 1; i < 256; ++i)
        distinct += curves[0][i] != curves[0][i - 1];
    EXPECT_GT(distinct, 200) << "not a threshold";
}

TEST(CorrectionsTest, ToneCurvesOfTheKnownCases)
{
    // Contrast 20 has the factor 0.4, half of it cut from each end of the input: 51 to 204 is
    // stretched over 0 to 255, so 52 gives 255 / 153 = 1.67, rounded to 2. Contrast -20 squeezes
    // the output into 51 to 204 instead, so 128 gives 51 + 128 * 0.6 = 127.8, rounded to 128.
    // Brightness -40 squares the input: (64 / 255)^2 * 255 is about 16.
    struct Case
    {
        Corrections c;
        int curve;
        int input;
        int output;
    } cases[] = {
        {Make(0, 0, 0, 40, 0, 0), 0, 0, 0},       {Make(0, 0, 0, 40, 0, 0), 0, 64, 161},
        {Make(0, 0, 0, 40, 0, 0), 0, 128, 203},   {Make(0, 0, 0, 40, 0, 0), 0, 255, 255},
        {Make(0, 0, 0, -40, 0, 0), 0, 64, 16},    {Make(0, 0, 0, -40, 0, 0), 0, 128, 64},
        {Make(0, 0, 0, 0, 20, 0), 0, 0, 0},       {Make(0, 0, 0, 0, 20, 0), 0, 51, 0},
        {Make(0, 0, 0, 0, 20, 0), 0, 52, 2},      {Make(0, 0, 0, 0, 20, 0), 0, 204, 255},
        {Make(0, 0, 0, 0, 20, 0), 0, 255, 255},   {Make(0, 0, 0, 0, -20, 0), 0, 0, 51},
        {Make(0, 0, 0, 0, -20, 0), 0, 255, 204},  {Make(0, 0, 0, 0, -20, 0), 0, 128, 128},
        {Make(40, 0, 0, 0, 0, 0), 1, 64, 128},    {Make(0, 0, 0, 0, 0, 40), 0, 77, 77},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.c.GetToneCurves()[k.curve][k.input], k.output)
            << "curve " << k.curve << " input " << k.input << " brightness " << k.c.Brightness() << " contrast "
            << k.c.Contrast();
    // Brightness 40 is t^(1/3) all along.
    const auto bright = Make(0, 0, 0, 40, 0, 0).GetToneCurves()[0];
    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR(bright[i], std::cbrt(i / 255.0) * 255.0, 1.0) << i;
}

TEST(CorrectionsTest, BalanceFactors)
{
    // Raising red alone also lowers green and blue, from 1 to 0.875.
    const auto f = Make(40, 0, 0, 0, 0, 0).GetFactors();
    EXPECT_FLOAT_EQ(f.red, 2.0f);
    EXPECT_FLOAT_EQ(f.green, 0.875f);
    EXPECT_FLOAT_EQ(f.blue, 0.875f);
    EXPECT_FLOAT_EQ(f.brightness, 1.0f);
    // Contrast and the sixth value go by 0.02 a step, so 20 gives 0.4 and -20 gives -0.4.
    const auto g = Make(0, 0, 0, -40, 20, -20).GetFactors();
    EXPECT_FLOAT_EQ(g.brightness, 0.5f);
    EXPECT_FLOAT_EQ(g.contrast, 0.4f);
    EXPECT_FLOAT_EQ(g.sixth, -0.4f);
}

TEST(CorrectionsTest, CurvesAsAVariantArray)
{
    const Corrections c = Make(10, -5, 0, 20, -10, 0);
    Variant v;
    c.GetCurves(&v);
    ASSERT_EQ(v.Type(), static_cast<VARTYPE>(VT_ARRAY | VT_UI1));
    const SafeArray& array = v.Array();
    ASSERT_EQ(array.Dimensions(), 2u);
    EXPECT_EQ(array.Bounds()[0], (SafeArrayBound{0, 256}));
    EXPECT_EQ(array.Bounds()[1], (SafeArrayBound{0, 4}));
    const auto curves = c.GetToneCurves();
    // Steps of 17 reach both ends, since 255 = 15 * 17. The index names the input first and the
    // curve second, the reverse of curves[k][i].
    for (LONG k = 0; k < 4; ++k)
        for (LONG i = 0; i < 256; i += 17) {
            const LONG index[2] = {i, k};
            const BYTE* element = nullptr;
            ASSERT_EQ(array.PtrOfIndex(index, &element), S_OK);
            EXPECT_EQ(*element, curves[k][i]) << k << "," << i;
        }
}

TEST(CorrectionsTest, RecordsRoundTripInBothVersions)
{
    const Corrections cases[] = {
        Make(0, 0, 0, 0, 0, 0),    Make(40, -40, 1, -1, 20, 0),  Make(-13, 7, 39, -39, -20, 0),
        Make(0, 0, 0, 0, 0, 40),   Make(5, 5, 5, 5, 5, -20),     Make(-40, -40, -40, -40, -1, 1),
    };
    for (const Corrections& c : cases) {
        const QByteArray bytes = Record(c);
        // Two bytes of schema and four per float: 2 + 5 * 4 = 22 without the sixth value, 2 + 6 *
        // 4 = 26 with it.
        EXPECT_EQ(bytes.size(), c.Sixth() == 0 ? 22 : 26);
        EXPECT_EQ(static_cast<BYTE>(bytes[1]), c.Sixth() == 0 ? 1 : 2);
        // A record without the sixth value leaves the 1 it started from; the read over defaults
        // below leaves 0 and so compares equal.
        EXPECT_EQ(Read(bytes, Make(1, 1, 1, 1, 1, 1)).Sixth(), c.Sixth() == 0 ? 1 : c.Sixth());
        Corrections back = Read(bytes);
        EXPECT_EQ(back, c);
    }
}

TEST(CorrectionsTest, ReadingTurnsFactorsBack)
{
    // Balance factors are uneven about 1: 0.5 is the low end, -40, and 3.0 the high end, 40.
    EXPECT_EQ(Read(RawRecord(0x0100, {0.5f, 3.0f, 1.0f, 1.0f, 0.0f})), Make(-40, 40, 0, 0, 0, 0));
    EXPECT_EQ(Read(RawRecord(0x0200, {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.8f})).Sixth(), 40);
    // Minor version 1 is read like 0x0100; -0.4 / 0.02 = -20.
    EXPECT_EQ(Read(RawRecord(0x0101, {1.0f, 1.0f, 1.0f, 1.0f, -0.4f})).Contrast(), -20);
    // A major-1 record leaves the sixth value as it was.
    EXPECT_EQ(Read(RawRecord(0x0100, {1.0f, 1.0f, 1.0f, 1.0f, 0.0f}), Make(0, 0, 0, 0, 0, 17)).Sixth(), 17);
}

TEST(CorrectionsTest, WrongVersionsAndShortRecordsRaiseAndChangeNothing)
{
    const Corrections start = Make(1, 2, 3, 4, 5, 6);
    // Majors 0, 3 and 255 lie outside the two that are read.
    for (WORD schema : {0x0000, 0x0300, 0xFF00}) {
        QByteArray bytes = RawRecord(schema, {1.0f, 1.0f, 1.0f, 1.0f, 0.0f});
        Corrections c = start;
        ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
        try {
            ReadCorrections(ar, c);
            ADD_FAILURE() << "schema " << schema;
        } catch (const Archive::BadSchema& e) {
            EXPECT_EQ(e.File(), "General.cpp");
        }
        EXPECT_EQ(c, start);
    }
    QByteArray full = RawRecord(0x0200, {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.8f});
    // At cut 22 the first five floats are present and just the sixth is missing. The start values
    // must survive there too, so none may be overwritten before the last float is read.
    for (int cut = 0; cut < full.size(); ++cut) {
        QByteArray bytes = full.left(cut);
        Corrections c = start;
        ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
        EXPECT_THROW(ReadCorrections(ar, c), Archive::EndOfFile) << cut;
        EXPECT_EQ(c, start) << cut;
    }
}

TEST(CorrectionsTest, HostileRecordsAreClampedToCurvesThatRise)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float garbage = std::bit_cast<float>(0x7F800123u); // a signalling NaN pattern
    // Order as in the record: red, green, blue, brightness, contrast, sixth. The last row has
    // values just past the limits, such as 3.0001 over 3.0 and 0.49 under 0.5.
    const std::initializer_list<float> hostile[] = {
        {100.0f, -100.0f, 1e30f, -1e30f, 50.0f, 1e9f},
        {nan, inf, -inf, garbage, nan, inf},
        {0.0f, 0.0f, 0.0f, 0.0f, -1e30f, -1e30f},
        {3.0001f, 0.49f, 1e-30f, -0.0f, 0.41f, -0.41f},
    };
    for (const auto& floats : hostile) {
        const Corrections c = Read(RawRecord(0x0200, floats));
        EXPECT_GE(c.Red(), Corrections::BalanceMin);
        EXPECT_LE(c.Red(), Corrections::BalanceMax);
        for (int v : {c.Red(), c.Green(), c.Blue(), c.Brightness()}) {
            EXPECT_GE(v, Corrections::BalanceMin);
            EXPECT_LE(v, Corrections::BalanceMax);
        }
        EXPECT_GE(c.Contrast(), Corrections::ContrastMin);
        EXPECT_LE(c.Contrast(), Corrections::ContrastMax);
        EXPECT_GE(c.Sixth(), Corrections::SixthMin);
        EXPECT_LE(c.Sixth(), Corrections::SixthMax);
        Corrections check;
        EXPECT_TRUE(check.TrySet(c.Red(), c.Green(), c.Blue(), c.Brightness(), c.Contrast(), c.Sixth()));
        for (const auto& curve : c.GetToneCurves())
            EXPECT_TRUE(Monotonic(curve));
    }
    // Not-a-number factors count as 0: the lowest balance, no contrast, no sixth value.
    EXPECT_EQ(Read(RawRecord(0x0200, {nan, nan, nan, nan, nan, nan})), Make(-40, -40, -40, -40, 0, 0));
    // Factors above the range end at the maximum, each on its own: the 1.0 values between them
    // still read as 0.
    EXPECT_EQ(Read(RawRecord(0x0200, {100.0f, 1.0f, 1.0f, 1.0f, 50.0f, 1e9f})), Make(40, 0, 0, 0, 20, 40));
}
