/*
 * Pins the byte layout of an archive by comparing it with literal byte lists. Numbers, strings and
 * blobs are written and read back, while variants and safe arrays are only read, from bytes laid
 * out by hand. Small helpers write into a byte array or read one value from it; tests that need
 * the reader's position, its exception or the output after a failure build their own reader. That
 * reader works on a pointer and a size, so each test keeps the array alive beside it.
 */
#include "ArchiveTestSupport.h"

#include "Ostra/Guid.h"
#include "Ostra/Variant.h"

#include <gtest/gtest.h>

namespace {

QByteArray StringBytes(const CString& s)
{
    return Written([&](Archive& ar) { ar.WriteString(s); });
}

// Takes the bytes by value, which gives the reader a writable buffer that lives until the function
// returns.
CString ReadStringFrom(QByteArray bytes)
{
    ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
    CString s;
    ar.ReadString(s);
    return s;
}

} // namespace

TEST(ArchiveEncoding, NumbersAreLittleEndianAndChain)
{
    // All sixteen bytes differ, so their order shows: the first three fields come out reversed, as
    // 4 3 2 1, 6 5 and 8 7, and the last eight in place.
    const Guid g(0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16});
    const QByteArray bytes = Written([&](Archive& ar) {
        ar.WriteBool(true).WriteByte(0xAB).WriteInt16(std::int16_t(-2)).WriteInt32(LONG(0x11223344));
        // The float and double go through the integer-named overloads as raw bit patterns: 1.0f is
        // 0x3F800000 and gives 00 00 80 3F.
        ar.WriteInt64(LONGLONG(-1)).WriteInt32(1.0f).WriteInt64(1.0).WriteGuid(g).WriteSchema(0x0200);
    });
    EXPECT_EQ(bytes, Bytes({1, 0xAB, 0xFE, 0xFF, 0x44, 0x33, 0x22, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                            0xFF, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 4, 3, 2, 1, 6, 5, 8, 7, 9, 10,
                            11, 12, 13, 14, 15, 16, 0x00, 0x02}));

    QByteArray copy = bytes;
    ArchiveMemory ar(copy.data(), static_cast<unsigned>(copy.size()));
    bool b;
    BYTE u8;
    std::int16_t i16;
    LONG i32;
    LONGLONG i64;
    float f;
    double d;
    Guid back;
    ar.ReadBool(b).ReadByte(u8).ReadInt16(i16).ReadInt32(i32).ReadInt64(i64).ReadInt32(f).ReadInt64(d).ReadGuid(back);
    EXPECT_TRUE(b);
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(i32, 0x11223344);
    EXPECT_EQ(i64, -1);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(back, g);
    EXPECT_EQ(ar.ReadSchema(), 0x0200);
    // The reads above used up all 46 bytes, so one more must meet the end.
    EXPECT_THROW(ar.ReadSchema(), Archive::EndOfFile);
}

TEST(ArchiveEncoding, ShortExactReadRaisesTheBareEndOfFile)
{
    QByteArray data = Bytes({1, 2, 3});
    ArchiveMemory ar(data.data(), 3);
    LONG v;
    try {
        // Needs four bytes where three are left. The message names no source file or line, unlike
        // the one for a short string body.
        ar.ReadInt32(v);
        FAIL() << "no exception";
    } catch (const Archive::EndOfFile& e) {
        EXPECT_STREQ(e.what(), "End of file: iostream stream error");
    }
}

// A length up to 254 takes one byte. Longer ones put FF before 16 bits, and from 0xFFFE on FF FF
// FF before 32 bits, because FF FE FF is the mark for wide text. After that mark the length
// follows in the same scheme, counted in characters: 300 is FF 2C 01, with 600 bytes of body.
TEST(ArchiveEncoding, StringForms)
{
    struct Case
    {
        const char* name;
        CString text;
        QByteArray head; // the expected prefix (the whole form for short texts)
        // Bytes that follow the head; 0 where the head already holds the whole form.
        int bodyBytes;
    };
    const CString e9(QChar(0xE9));
    CString mixed(300, QLatin1Char('a'));
    // One such character turns the entire text wide, although the 8-bit code page has a place for
    // it.
    mixed[150] = QChar(0xE9);
    const Case cases[] = {
        {"empty", CString(), Bytes({0}), 0},
        {"abc", QStringLiteral("abc"), Bytes({3, 'a', 'b', 'c'}), 0},
        {"254", CString(254, QLatin1Char('x')), Bytes({0xFE}), 254},
        {"255", CString(255, QLatin1Char('x')), Bytes({0xFF, 0xFF, 0x00}), 255},
        {"0xFFFD", CString(0xFFFD, QLatin1Char('x')), Bytes({0xFF, 0xFD, 0xFF}), 0xFFFD},
        {"0xFFFE", CString(0xFFFE, QLatin1Char('x')), Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}), 0xFFFE},
        {"e-acute", e9, Bytes({0xFF, 0xFE, 0xFF, 0x01, 0xE9, 0x00}), 0},
        {"300 with one wide", mixed, Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}), 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = StringBytes(c.text);
        ASSERT_EQ(bytes.size(), c.head.size() + c.bodyBytes);
        EXPECT_EQ(bytes.left(c.head.size()), c.head);
        EXPECT_EQ(ReadStringFrom(bytes), c.text);
    }
    // The head takes 6 bytes and each character two, so character 150 sits at 6 + 300.
    const QByteArray wide = StringBytes(mixed);
    EXPECT_EQ(wide.mid(6, 2), Bytes({'a', 0}));
    EXPECT_EQ(wide.mid(6 + 300, 2), Bytes({0xE9, 0}));
}

TEST(ArchiveEncoding, ReaderTakesPrefixesWritersNeverProduce)
{
    // The writer would use the shortest form, a single length byte, for both "hello" and "ok", and
    // a lone zero byte for the empty text. The reader must still accept the longer forms.
    EXPECT_EQ(ReadStringFrom(Bytes({0xFF, 0x05, 0x00, 'h', 'e', 'l', 'l', 'o'})), QStringLiteral("hello"));
    EXPECT_EQ(ReadStringFrom(Bytes({0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 'o', 'k'})), QStringLiteral("ok"));
    EXPECT_EQ(ReadStringFrom(Bytes({0xFF, 0xFE, 0xFF, 0x00})), CString());
}

TEST(ArchiveEncoding, EightBitTextIsWindows1252AndEndsAtAZeroByte)
{
    // The length counts all three bytes, but the text stops before the zero, so the B is lost.
    EXPECT_EQ(ReadStringFrom(Bytes({3, 0x41, 0x00, 0x42})), QStringLiteral("A"));
    EXPECT_EQ(ReadStringFrom(Bytes({3, 0x80, 0xE9, 0x9F})), QString::fromUtf8("\u20AC\u00E9\u0178"));
    // Bytes the code page leaves undefined come through as the same code points.
    EXPECT_EQ(ReadStringFrom(Bytes({1, 0x81})), CString(QChar(0x81)));
}

TEST(ArchiveEncoding, StringLengthMarkerIsDistinctFromTheLargestLength)
{
    // The first seven bytes escape from 8 to 16 to 32 bits and give the length 0xFFFFFFFF; the
    // last three are the wide mark. The result has to be wider than 32 bits to keep the two apart.
    QByteArray data = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF});
    ArchiveMemory ar(data.data(), static_cast<unsigned>(data.size()));
    EXPECT_EQ(ar.ReadStringLength(), 0xFFFFFFFFLL);
    EXPECT_EQ(ar.ReadStringLength(), Archive::StringLengthUnicode);
}

TEST(ArchiveEncoding, ShortStringBodyRaisesTheLocatedEndOfFile)
{
    // The first promises five bytes and has two. The second promises two wide characters, four
    // bytes, and has three.
    for (QByteArray data : {Bytes({5, 'a', 'b'}), Bytes({0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b'})}) {
        ArchiveMemory ar(data.data(), static_cast<unsigned>(data.size()));
        CString s = QStringLiteral("kept");
        try {
            ar.ReadString(s);
            FAIL() << "no exception";
        } catch (const Archive::EndOfFile& e) {
            EXPECT_EQ(e.File(), "Archive.cpp");
        }
        // The output may change only once the whole body has been read.
        EXPECT_EQ(s, QStringLiteral("kept"));
    }
}

TEST(ArchiveEncoding, ShortBstrBodyAndArrayHeaderRaiseTheBareEndOfFile)
{
    // The BSTR states four bytes and has two. The array states two dimensions, which need 16 bytes
    // of bounds, and has six.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"BSTR body", Bytes({0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 'a', 0})},
        {"array header", Bytes({0x11, 0x20, 0x11, 0x00, 0x02, 0x00, 0x00, 0x00, 0, 0, 0, 0, 4, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data = c.bytes;
        ArchiveMemory ar(data.data(), static_cast<unsigned>(data.size()));
        Variant v;
        try {
            ar.ReadVariant(v);
            // Unlike FAIL, this does not return, so the other case still runs.
            ADD_FAILURE() << "no exception";
        } catch (const Archive::EndOfFile& e) {
            EXPECT_EQ(e.File(), "");
            EXPECT_EQ(e.Line(), 0);
        }
        EXPECT_EQ(v.Type(), VT_EMPTY);
    }
}

TEST(ArchiveEncoding, Blobs)
{
    const QByteArray bytes = Written([](Archive& ar) { ar.WriteBlob(QByteArray("xyz")).WriteBlob(QByteArray()); });
    EXPECT_EQ(bytes, Bytes({3, 0, 0, 0, 'x', 'y', 'z', 0, 0, 0, 0}));
    QByteArray copy = bytes;
    ArchiveMemory ar(copy.data(), static_cast<unsigned>(copy.size()));
    // The second blob has length zero and must clear the old contents, not leave them.
    QByteArray a, b("old");
    ar.ReadBlob(a).ReadBlob(b);
    EXPECT_EQ(a, QByteArray("xyz"));
    EXPECT_TRUE(b.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// VARIANT values

namespace {

Variant ReadVariantFrom(QByteArray bytes)
{
    ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
    Variant v;
    ar.ReadVariant(v);
    // An ASSERT cannot be used here, since it returns without a value.
    EXPECT_EQ(ar.Remaining(), 0u) << "every byte consumed";
    return v;
}

} // namespace

TEST(ArchiveVariant, ReadsEachScalarType)
{
    struct Case
    {
        QByteArray bytes;
        Variant expected;
    };
    // Each entry is a 16-bit type code and then its value. Currency counts ten-thousandths, so
    // 10000 (10 27) is one unit, and the entry with bit 32 set shows that the upper half is read
    // too. True is stored as FF FF.
    const Case cases[] = {
        {Bytes({0, 0}), Variant()},
        {Bytes({1, 0}), Variant::Null()},
        {Bytes({2, 0, 0xFE, 0xFF}), Variant(std::int16_t(-2))},
        {Bytes({3, 0, 0x78, 0x56, 0x34, 0x12}), Variant(LONG(0x12345678))},
        {Bytes({4, 0, 0, 0, 0xC0, 0x3F}), Variant(1.5f)},
        {Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x40}), Variant(2.5)},
        {Bytes({6, 0, 0x10, 0x27, 0, 0, 0, 0, 0, 0}), Variant(Currency(10000))},
        {Bytes({6, 0, 0, 0, 0, 0, 1, 0, 0, 0}), Variant(Currency(LONGLONG(1) << 32))},
        {Bytes({7, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}), Variant::FromDate(1.0)},
        {Bytes({8, 0, 0, 0, 0, 0}), Variant(Bstr())},
        {Bytes({8, 0, 3, 0, 0, 0, 'a', 0, 'b'}), Variant(Bstr::FromBytes(QByteArray("a\0b", 3)))},
        {Bytes({10, 0, 5, 0x40, 0x00, 0x80}), Variant::FromError(static_cast<SCODE>(0x80004005u))},
        {Bytes({11, 0, 0xFF, 0xFF}), Variant(true)},
        {Bytes({11, 0, 0, 0}), Variant(false)},
        {Bytes({17, 0, 0x7F}), Variant(BYTE(127))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().constData());
        EXPECT_EQ(ReadVariantFrom(c.bytes), c.expected);
    }
    // A BSTR of zero length reads as null, yet the variant keeps its type and does not become
    // empty.
    const Variant nullBstr = ReadVariantFrom(Bytes({8, 0, 0, 0, 0, 0}));
    EXPECT_EQ(nullBstr.Type(), VT_BSTR);
    EXPECT_TRUE(nullBstr.BstrValue().IsNull());
    // The length is in bytes, so an odd count survives, and an inner zero does not end the value
    // as it does for 8-bit strings.
    EXPECT_EQ(ReadVariantFrom(Bytes({8, 0, 3, 0, 0, 0, 'a', 0, 'b'})).BstrValue().ByteLength(), 3u);
}

TEST(ArchiveVariant, UnreadableTypesRaiseBadSchemaAndLeaveItEmpty)
{
    // Where a value follows the type code it is complete, so the refusal comes from the type and
    // not from missing bytes.
    const QByteArray cases[] = {
        Bytes({9, 0}),          // VT_DISPATCH
        Bytes({13, 0}),         // VT_UNKNOWN
        Bytes({12, 0}),         // VT_VARIANT
        Bytes({14, 0}),         // VT_DECIMAL
        Bytes({19, 0, 1, 0, 0, 0}), // VT_UI4 is not among the readable types
        Bytes({3, 0x40, 1, 0, 0, 0}), // VT_BYREF | VT_I4
        Bytes({0xFF, 0x0F}),
    };
    for (QByteArray bytes : cases) {
        SCOPED_TRACE(bytes.toHex().constData());
        ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
        // Starts with a value, so finding it empty afterwards proves that the failed read cleared
        // it.
        Variant v(LONG(5));
        EXPECT_THROW(ar.ReadVariant(v), Archive::BadSchema);
        EXPECT_TRUE(v.IsEmpty());
    }
}

TEST(ArchiveVariant, ShortValuesRaiseEndOfFileAndLeaveItEmpty)
{
    // Cut at four points: inside the type code, inside a LONG, inside a BSTR body, and after an
    // array's element type, before its dimension count.
    for (QByteArray bytes : {Bytes({3}), Bytes({3, 0, 1, 2}), Bytes({8, 0, 4, 0, 0, 0, 'a'}), Bytes({0x11, 0x20, 1, 0})}) {
        SCOPED_TRACE(bytes.toHex().constData());
        ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
        Variant v(LONG(5));
        EXPECT_THROW(ar.ReadVariant(v), Archive::EndOfFile);
        EXPECT_TRUE(v.IsEmpty());
    }
}

// ---------------------------------------------------------------------------------------------
// SAFEARRAY values

TEST(ArchiveSafeArray, TwoDimensionalBytesReadInMemoryOrder)
{
    // VT_ARRAY|VT_UI1, element VT_UI1, 2 dimensions (0, 256) and (0, 4), then 4 runs of 256.
    QByteArray bytes = Bytes({0x11, 0x20, 0x11, 0x00, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0});
    // Each run starts 64 higher than the one before, so swapped indexes would show: element 1 of
    // run 2 is 129, while element 2 of run 1 is 66.
    for (int run = 0; run < 4; ++run)
        for (int i = 0; i < 256; ++i)
            bytes.append(static_cast<char>((run * 64 + i) & 0xFF));
    const Variant v = ReadVariantFrom(bytes);
    ASSERT_EQ(v.Type(), VT_ARRAY | VT_UI1);
    const SafeArray& a = v.Array();
    ASSERT_EQ(a.Dimensions(), 2u);
    EXPECT_EQ(a.Bounds()[0], (SafeArrayBound{0, 256}));
    EXPECT_EQ(a.Bounds()[1], (SafeArrayBound{0, 4}));
    for (LONG run = 0; run < 4; ++run) {
        for (LONG i : {0, 1, 255}) {
            // The first index varies fastest in memory, so {i, run} lies at offset run * 256 + i.
            const LONG index[] = {i, run};
            const BYTE* p = nullptr;
            ASSERT_EQ(a.PtrOfIndex(index, &p), S_OK);
            EXPECT_EQ(*p, static_cast<BYTE>((run * 64 + i) & 0xFF)) << run << "," << i;
        }
    }
}

TEST(ArchiveSafeArray, LowerBoundsAndWiderElements)
{
    // VT_I2 elements, one dimension from -1 with 3 elements.
    QByteArray bytes = Bytes({0x02, 0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 1, 0, 2, 0, 0xFF, 0xFF});
    ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
    SafeArray a;
    ar.ReadSafeArray(a);
    EXPECT_EQ(a.ElementType(), VT_I2);
    // Three elements from -1 give the indexes -1, 0 and 1, so 1 is the last and 2 is already
    // outside.
    const LONG last[] = {1};
    const BYTE* p = nullptr;
    ASSERT_EQ(a.PtrOfIndex(last, &p), S_OK);
    EXPECT_EQ(p[0] | p[1] << 8, 0xFFFF);
    const LONG outside[] = {2};
    EXPECT_EQ(a.PtrOfIndex(outside, &p), DISP_E_BADINDEX);
}

TEST(ArchiveSafeArray, ElementTypesWithoutDataKeepEmptyElements)
{
    // VT_BSTR elements: the header only, nothing follows.
    QByteArray bytes = Bytes({0x08, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0x99});
    ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
    SafeArray a;
    ar.ReadSafeArray(a);
    // The trailing 0x99 must stay unread: for this element type the reader takes no element data.
    EXPECT_EQ(ar.Remaining(), 1u);
    const LONG index[] = {1};
    // Starts non-null, so the null below can only come from the array.
    Bstr s = Bstr::FromString(QStringLiteral("x"));
    EXPECT_EQ(a.GetBstr(index, s), S_OK);
    EXPECT_TRUE(s.IsNull());
}

TEST(ArchiveSafeArray, EmptyDimensionGivesAnEmptyArray)
{
    // The bounds are 8 and 0 elements; their product is zero, so no data follows the header.
    QByteArray bytes = Bytes({0x11, 0x00, 2, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
    SafeArray a;
    ar.ReadSafeArray(a);
    EXPECT_EQ(a.ElementCount(), 0u);
    EXPECT_EQ(a.DataSize(), 0u);
}

TEST(ArchiveSafeArray, FailuresLeaveTheOutputAlone)
{
    SafeArray kept;
    const SafeArrayBound one[] = {{0, 1}};
    ASSERT_EQ(SafeArray::Create(VT_I4, one, kept), S_OK);
    // Kept apart as the reference for the comparison after each failed read.
    const SafeArray before = kept;
    struct Case
    {
        const char* name;
        QByteArray bytes;
        HRESULT expected;
    };
    // The first two headers are complete but describe an impossible array. The other two run out
    // of bytes, with three of four elements present and with one of the four count bytes.
    const Case cases[] = {
        {"no dimensions", Bytes({0x11, 0, 0, 0, 0, 0}), E_INVALIDARG},
        {"element type VT_EMPTY", Bytes({0x00, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}), E_INVALIDARG},
        {"short element data", Bytes({0x11, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3}), HRESULT_HANDLE_EOF},
        {"short header", Bytes({0x11, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4}), HRESULT_HANDLE_EOF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
        // Starts as a valid array, since an empty one could not show whether it was left alone. A
        // failed variant read, by contrast, empties its output.
        SafeArray out = kept;
        EXPECT_ARCHIVE_HRESULT(ar.ReadSafeArray(out), c.expected);
        EXPECT_EQ(out, before);
    }
}
