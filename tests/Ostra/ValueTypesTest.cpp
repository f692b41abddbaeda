/*
 * Checks the value types that carry OLE-style data: identifiers, strings, currency, dates, arrays
 * and the variant that can hold several of them. The tests fix byte layouts, numeric scales and
 * text forms with worked values, since those have to match exactly. They also hold the types to
 * shared habits: null differs from empty, copies of arrays are independent, and a failed parse or
 * array creation leaves its target alone. The variant tests come last and build on the other
 * types, converting between them and checking the result code along with the value.
 */
#include "Ostra/Bstr.h"
#include "Ostra/Currency.h"
#include "Ostra/Guid.h"
#include "Ostra/OleDate.h"
#include "Ostra/SafeArray.h"
#include "Ostra/Variant.h"
#include "Ostra/Windows1252.h"

#include <gtest/gtest.h>
#include <cmath>

TEST(Guid, BytesAndText)
{
    const Guid g(0x916CFD04, 0x2A0A, 0x11D3, {0xBD, 0x11, 0x00, 0x60, 0x8C, 0x84, 0xC0, 0x60});
    const auto bytes = g.ToBytes();
    // The first three fields are stored low byte first, so 0x916CFD04 becomes 04 FD 6C 91; the
    // last eight bytes keep their order.
    const BYTE expected[16] = {0x04, 0xFD, 0x6C, 0x91, 0x0A, 0x2A, 0xD3, 0x11, 0xBD, 0x11, 0x00, 0x60, 0x8C, 0x84, 0xC0, 0x60};
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected));
    EXPECT_EQ(Guid::FromBytes(expected), g);
    EXPECT_EQ(g.ToString(), QStringLiteral("{916CFD04-2A0A-11D3-BD11-00608C84C060}"));

    Guid parsed;
    EXPECT_TRUE(Guid::Parse(QStringLiteral("{916cfd04-2a0a-11d3-bd11-00608c84c060}"), parsed));
    EXPECT_EQ(parsed, g);
    EXPECT_TRUE(Guid::Parse(QStringLiteral("916CFD04-2A0A-11D3-BD11-00608C84C060"), parsed));
    // In turn: empty, one digit short, a digit that is not hexadecimal, the right length with a
    // hyphen out of place, and the wrong brackets. The third and fourth would pass a check of the
    // length alone.
    for (const char* bad : {"", "{916CFD04-2A0A-11D3-BD11-00608C84C06}", "{916CFD04-2A0A-11D3-BD11-00608C84C06G}",
                            "{916CFD042A0A-11D3-BD11-00608C84C060-}", "(916CFD04-2A0A-11D3-BD11-00608C84C060)"}) {
        Guid untouched = g;
        EXPECT_FALSE(Guid::Parse(QString::fromLatin1(bad), untouched)) << bad;
        EXPECT_EQ(untouched, g);
    }
    EXPECT_NE(Guid::Create(), Guid::Create());
    EXPECT_TRUE(Guid().IsNull());
}

TEST(Bstr, NullIsDistinctFromEmpty)
{
    EXPECT_TRUE(Bstr().IsNull());
    const Bstr empty = Bstr::FromString(CString());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ(empty.ByteLength(), 0u);
    EXPECT_NE(Bstr(), empty);
    // Three bytes hold one whole UTF-16 unit, 'a', and half of another. The byte length keeps the
    // odd byte, while the text leaves it out.
    const Bstr odd = Bstr::FromBytes(QByteArray("a\0b", 3));
    EXPECT_EQ(odd.ByteLength(), 3u);
    EXPECT_EQ(odd.ToString(), QStringLiteral("a"));
    // Two characters take four bytes, low byte first, with no terminator counted.
    EXPECT_EQ(Bstr::FromString(QStringLiteral("h\u00E9")).Bytes(), QByteArray("h\0\xE9\0", 4));
}

TEST(Currency, PartsAndRounding)
{
    // The high part is signed and the low part unsigned: -1 * 2^32 + 1 is -4294967295.
    const Currency c = Currency::FromParts(0x00000001, -1);
    EXPECT_EQ(c.Value(), static_cast<LONGLONG>(0xFFFFFFFF00000001ull));
    EXPECT_EQ(c.Low(), 1u);
    EXPECT_EQ(c.High(), -1);
    // Values are stored in ten-thousandths: 1.23456 scales to 12345.6 and rounds to 12346, and
    // -1.23454 scales to -12345.4 and rounds to -12345. 1e300 does not fit in 64 bits and gives no
    // value.
    EXPECT_EQ(Currency::FromDouble(1.23456)->Value(), 12346);
    EXPECT_EQ(Currency::FromDouble(-1.23454)->Value(), -12345);
    EXPECT_FALSE(Currency::FromDouble(1e300));
}

TEST(OleDate, DaysSinceTheEpochWithTheTimeAsMagnitude)
{
    EXPECT_EQ(OleDate::FromDateTime(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(OleDate::FromDateTime(QDate(1900, 1, 1), QTime(18, 0)), 2.75);
    // The day is -1 and the quarter day is added as a magnitude, giving -1.25. Plain arithmetic on
    // a time line would give -0.75, so such values can't be subtracted to find elapsed time before
    // the epoch.
    EXPECT_EQ(OleDate::FromDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25);
    QDate d;
    QTime t;
    ASSERT_TRUE(OleDate::ToDateTime(-1.25, d, t));
    EXPECT_EQ(d, QDate(1899, 12, 29));
    EXPECT_EQ(t, QTime(6, 0));
    ASSERT_TRUE(OleDate::ToDateTime(45000.5, d, t));
    EXPECT_EQ(d, QDate(2023, 3, 15));
    EXPECT_EQ(t, QTime(12, 0));
    // Three million days reach past the year 9999; that and a NaN are refused.
    EXPECT_FALSE(OleDate::ToDateTime(3e6, d, t));
    EXPECT_FALSE(OleDate::ToDateTime(std::nan(""), d, t));
}

TEST(Windows1252, IndependentOfTheLocale)
{
    // Byte 0x80 is the euro sign in this code page but a control character in Latin-1, so a
    // Latin-1 conversion would fail here. A character with no byte becomes '?', and decoding stops
    // at the first NUL.
    EXPECT_EQ(Windows1252::Decode(QByteArray("\x80\xE9", 2)), QString::fromUtf8("\u20AC\u00E9"));
    EXPECT_EQ(Windows1252::Encode(QString::fromUtf8("\u20AC\u00E9\u4E2D")), QByteArray("\x80\xE9?"));
    EXPECT_EQ(Windows1252::Decode(QByteArray("ab\0cd", 5)), QStringLiteral("ab"));
}

TEST(SafeArray, CreateIndexAndCompare)
{
    SafeArray a;
    // Each bound is a lower index and a count: 1 to 3, then -2 to -1. That makes 3 * 2 elements of
    // four bytes.
    const SafeArrayBound bounds[] = {{1, 3}, {-2, 2}};
    ASSERT_EQ(SafeArray::Create(VT_I4, bounds, a), S_OK);
    EXPECT_EQ(a.ElementCount(), 6u);
    EXPECT_EQ(a.DataSize(), 24u);
    // The first dimension varies fastest: (1,-2) (2,-2) (3,-2) (1,-1) ...
    const LONG second[] = {2, -2};
    const LONG fourth[] = {1, -1};
    BYTE* p = nullptr;
    ASSERT_EQ(a.PtrOfIndex(second, &p), S_OK);
    EXPECT_EQ(p - a.Data(), 4);
    ASSERT_EQ(a.PtrOfIndex(fourth, &p), S_OK);
    // Moving one step in the second dimension skips a whole run of three elements, 3 * 4 = 12
    // bytes.
    EXPECT_EQ(p - a.Data(), 12);
    *p = 9;
    // Below the first lower bound, above its last index, past the second dimension, then too few
    // and too many indices. The pointer is set to null on failure, so an old address can't be
    // reused.
    for (std::initializer_list<LONG> bad : {std::initializer_list<LONG>{0, -2}, {4, -2}, {1, 0}, {1}, {1, -2, 0}}) {
        EXPECT_EQ(a.PtrOfIndex(std::span<const LONG>(bad.begin(), bad.size()), &p), DISP_E_BADINDEX);
        EXPECT_EQ(p, nullptr);
    }

    SafeArray b = a;
    EXPECT_EQ(a, b);
    b.Data()[0] = 1;
    EXPECT_NE(a, b);

    SafeArray untouched = a;
    EXPECT_EQ(SafeArray::Create(VT_EMPTY, bounds, untouched), E_INVALIDARG);
    EXPECT_EQ(SafeArray::Create(VT_I4, {}, untouched), E_INVALIDARG);
    // 0x40000000 * 2 elements of four bytes is 2^33 bytes, more than a 32-bit size can hold.
    const SafeArrayBound huge[] = {{0, 0x40000000}, {0, 2}};
    EXPECT_EQ(SafeArray::Create(VT_I4, huge, untouched), E_OUTOFMEMORY);
    EXPECT_EQ(untouched, a);
}

TEST(SafeArray, BstrAndVariantElements)
{
    SafeArray a;
    const SafeArrayBound bounds[] = {{0, 3}};
    ASSERT_EQ(SafeArray::Create(VT_VARIANT, bounds, a), S_OK);
    const LONG i1[] = {1};
    EXPECT_EQ(a.PutVariant(i1, Variant(LONG(4))), S_OK);
    Variant v;
    EXPECT_EQ(a.GetVariant(i1, v), S_OK);
    EXPECT_EQ(v, Variant(LONG(4)));
    BYTE* p;
    // An array of variants gives out no raw element pointer; its elements go through PutVariant
    // and GetVariant. Asking for a string from it is a type mismatch.
    EXPECT_EQ(a.PtrOfIndex(i1, &p), E_INVALIDARG);
    Bstr s;
    EXPECT_EQ(a.GetBstr(i1, s), DISP_E_TYPEMISMATCH);
}

TEST(Variant, EqualityComparesTypeAndValue)
{
    EXPECT_EQ(Variant(LONG(1)), Variant(LONG(1)));
    EXPECT_NE(Variant(LONG(1)), Variant(std::int16_t(1)));
    EXPECT_NE(Variant(LONG(1)), Variant(QStringLiteral("1")));
    // Empty and null are separate types, so they differ although neither carries a value.
    EXPECT_NE(Variant(), Variant::Null());
    EXPECT_EQ(Variant(true).Type(), VT_BOOL);
    EXPECT_EQ(Variant(BYTE(3)).Type(), VT_UI1);
    EXPECT_EQ(Variant(Bstr()), Variant(Bstr()));
    EXPECT_NE(Variant(Bstr()), Variant(CString()));

    SafeArray a;
    const SafeArrayBound bounds[] = {{0, 2}};
    ASSERT_EQ(SafeArray::Create(VT_UI1, bounds, a), S_OK);
    const Variant array(a);
    // The type of an array variant is the array flag combined with the element type.
    EXPECT_EQ(array.Type(), VT_ARRAY | VT_UI1);
    Variant copy = array;
    EXPECT_EQ(copy, array);
    copy.Array().Data()[0] = 1;
    EXPECT_NE(copy, array) << "copies are deep";
    copy.Clear();
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(Variant, Conversions)
{
    // Failing cases expect an empty variant, which shows that a failed conversion leaves nothing
    // in the fresh output.
    struct Case
    {
        const char* name;
        Variant from;
        VARTYPE to;
        HRESULT hr;
        Variant expected;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. True is -1 as a number,
    // with all bits set, hence 255 in a byte. Currency -15000 is -1.5 after dividing by 10000. The
    // last case is the tight one: 2^63 is one more than the largest I8, yet that maximum rounds to
    // the same double, so a range check comparing doubles must exclude equality.
    const Case cases[] = {
        {"text to I4", Variant(QStringLiteral(" 12 ")), VT_I4, S_OK, Variant(LONG(12))},
        {"text to I4 rounds", Variant(QStringLiteral("2.5")), VT_I4, S_OK, Variant(LONG(2))},
        {"bad text", Variant(QStringLiteral("12abc")), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {"UI4 to I4 overflows", Variant(DWORD(0xFFFFFFFF)), VT_I4, DISP_E_OVERFLOW, Variant()},
        {"I4 to I2", Variant(LONG(-3)), VT_I2, S_OK, Variant(std::int16_t(-3))},
        {"I4 to UI1 overflows", Variant(LONG(256)), VT_UI1, DISP_E_OVERFLOW, Variant()},
        {"R8 to I4 halves to even", Variant(3.5), VT_I4, S_OK, Variant(LONG(4))},
        {"true to I4", Variant(true), VT_I4, S_OK, Variant(LONG(-1))},
        {"true to UI1", Variant(true), VT_UI1, S_OK, Variant(BYTE(255))},
        {"I2 to text", Variant(std::int16_t(-3)), VT_BSTR, S_OK, Variant(QStringLiteral("-3"))},
        {"R8 to text", Variant(8.5), VT_BSTR, S_OK, Variant(QStringLiteral("8.5"))},
        {"currency to text", Variant(Currency(-15000)), VT_BSTR, S_OK, Variant(QStringLiteral("-1.5"))},
        {"text to bool", Variant(QStringLiteral("true")), VT_BOOL, S_OK, Variant(true)},
        {"number text to bool", Variant(QStringLiteral("0")), VT_BOOL, S_OK, Variant(false)},
        {"empty to I4", Variant(), VT_I4, S_OK, Variant(LONG(0))},
        {"null to I4", Variant::Null(), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {"error to I4", Variant::FromError(E_FAIL), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {"I4 to currency", Variant(LONG(2)), VT_CY, S_OK, Variant(Currency(20000))},
        {"R8 to date", Variant(1.5), VT_DATE, S_OK, Variant::FromDate(1.5)},
        {"date to text", Variant::FromDate(2.75), VT_BSTR, S_OK, Variant(QStringLiteral("1900-01-01 18:00:00"))},
        {"UI4 to I8", Variant(DWORD(0xFFFFFFFF)), VT_I8, S_OK, Variant::FromInteger(VT_I8, 0xFFFFFFFFLL)},
        {"I4 to INT", Variant(LONG(-7)), VT_INT, S_OK, Variant::FromInteger(VT_INT, -7)},
        {"INT to UINT overflows", Variant::FromInteger(VT_INT, -1), VT_UINT, DISP_E_OVERFLOW, Variant()},
        {"text to UI8", Variant(QStringLiteral("42")), VT_UI8, S_OK, Variant::FromInteger(VT_UI8, 42)},
        {"I8 to text", Variant::FromInteger(VT_I8, -5000000000LL), VT_BSTR, S_OK, Variant(QStringLiteral("-5000000000"))},
        {"R8 beyond I8 overflows", Variant(9.3e18), VT_I8, DISP_E_OVERFLOW, Variant()},
        {"R8 of 2^63 overflows", Variant(9223372036854775808.0), VT_I8, DISP_E_OVERFLOW, Variant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Variant out;
        EXPECT_EQ(c.from.ChangeType(c.to, out), c.hr);
        EXPECT_EQ(out, c.expected);
    }
    // A comma is no decimal separator here, so the text gives no number instead of 8 or 8.5.
    EXPECT_EQ(Variant(QStringLiteral("8,5")).ToDouble(), std::nullopt) << "the C locale, whatever the user's";
    EXPECT_EQ(Variant(LONG(7)).ToString(), QStringLiteral("7"));
}
