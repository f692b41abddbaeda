// Every archive record reader fed damaged copies of records that the writers (or, for values
// without a writer, the record layout) made: each must read or raise an archive exception, never
// crash, hang, allocate what the data cannot hold or raise anything else.

#include "ArchiveTestSupport.h"
#include "support/DamagedInputs.h"

#include "Ostra/ArchiveStream.h"
#include "Ostra/Corrections.h"
#include "Ostra/Guid.h"
#include "Ostra/MemoryStream.h"
#include "Ostra/ObjectID.h"
#include "Ostra/SafeArray.h"
#include "Ostra/Variant.h"

#include <gtest/gtest.h>

namespace {

// One value of each type that ReadVariant takes, in the record layout: the VARTYPE, then the value.
QByteArray VariantRecords()
{
    return Written([](Archive& ar) {
        ar.WriteInt16(WORD(VT_EMPTY));
        ar.WriteInt16(WORD(VT_NULL));
        ar.WriteInt16(WORD(VT_I2)).WriteInt16(std::int16_t(-2));
        ar.WriteInt16(WORD(VT_BOOL)).WriteInt16(std::int16_t(-1));
        ar.WriteInt16(WORD(VT_I4)).WriteInt32(LONG(123456));
        ar.WriteInt16(WORD(VT_ERROR)).WriteInt32(LONG(0x80004005));
        ar.WriteInt16(WORD(VT_R4)).WriteInt32(1.5f);
        ar.WriteInt16(WORD(VT_R8)).WriteInt64(2.25);
        ar.WriteInt16(WORD(VT_DATE)).WriteInt64(45000.5);
        ar.WriteInt16(WORD(VT_CY)).WriteInt32(DWORD(15000)).WriteInt32(LONG(0));
        ar.WriteInt16(WORD(VT_UI1)).WriteByte(7);
        ar.WriteInt16(WORD(VT_BSTR)).WriteInt32(DWORD(6));
        ar.Write("a\0b\0c\0", 6);
        ar.WriteInt16(WORD(VT_BSTR)).WriteInt32(DWORD(0));
        // A 3 x 2 array of I2, lower bounds 1 and -1.
        ar.WriteInt16(WORD(VT_ARRAY | VT_I2)).WriteInt16(WORD(VT_I2)).WriteInt32(DWORD(2));
        ar.WriteInt32(LONG(1)).WriteInt32(DWORD(3)).WriteInt32(LONG(-1)).WriteInt32(DWORD(2));
        for (std::int16_t v = 0; v < 6; ++v)
            ar.WriteInt16(v);
        // Arrays whose elements are not stored: BSTR and VARIANT.
        ar.WriteInt16(WORD(VT_ARRAY | VT_BSTR)).WriteInt16(WORD(VT_BSTR)).WriteInt32(DWORD(1));
        ar.WriteInt32(LONG(0)).WriteInt32(DWORD(4));
        ar.WriteInt16(WORD(VT_ARRAY | VT_VARIANT)).WriteInt16(WORD(VT_VARIANT)).WriteInt32(DWORD(1));
        ar.WriteInt32(LONG(0)).WriteInt32(DWORD(2));
    });
}
constexpr int kVariantRecords = 16;

// Strings of every length form and both widths, a blob, identities and corrections records.
QByteArray TextRecords()
{
    return Written([](Archive& ar) {
        ar.WriteSchema(0x0102);
        ar.WriteString(QStringLiteral("short"));
        ar.WriteString(QString());
        ar.WriteString(QString(300, QLatin1Char('x')));              // 16-bit length, heap buffer
        ar.WriteString(QString::fromUtf8("gr\xC3\xBC\xC3\x9F" "e"));  // 16-bit characters
        ar.WriteString(QString(70000, QChar(0x263A)));               // 16-bit characters, 32-bit length
        ar.WriteBlob(QByteArray("\x01\x02\x03\x04\x05", 5));
        ar.WriteBlob(QByteArray());
        const BYTE id[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        WriteObjectID(ar, ObjectIDFromBytes(id));
        Corrections five;
        five.Set(10, -20, 30, -40, 15, 0);
        WriteCorrections(ar, five);
        Corrections six;
        six.Set(-5, 5, 40, 12, -20, 33);
        WriteCorrections(ar, six);
        ar.WriteGuid(Guid(0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}));
    });
}

bool InRanges(const Corrections& c)
{
    auto balance = [](int v) { return v >= Corrections::BalanceMin && v <= Corrections::BalanceMax; };
    return balance(c.Red()) && balance(c.Green()) && balance(c.Blue()) && balance(c.Brightness()) &&
           c.Contrast() >= Corrections::ContrastMin && c.Contrast() <= Corrections::ContrastMax &&
           c.Sixth() >= Corrections::SixthMin && c.Sixth() <= Corrections::SixthMax;
}

// Reads the variants in order. A raising read must leave its value empty, as documented.
void ReadVariants(Archive& ar)
{
    for (int i = 0; i < kVariantRecords; ++i) {
        Variant v(LONG(99));
        try {
            ar.ReadVariant(v);
        } catch (const Archive::Exception&) {
            EXPECT_TRUE(v.IsEmpty()) << "variant " << i << " kept a value after a failed read";
            throw;
        }
        if (v.IsArray()) {
            // The array must hold what its bounds promise.
            const SafeArray& a = v.Array();
            ASSERT_TRUE(a.IsValid());
            if (const unsigned size = SafeArray::FixedElementSize(a.ElementType())) {
                EXPECT_EQ(a.DataSize(), a.ElementCount() * size);
            }
        }
    }
}

void ReadTexts(Archive& ar)
{
    ar.ReadSchema();
    CString s;
    for (int i = 0; i < 5; ++i)
        ar.ReadString(s);
    QByteArray blob;
    ar.ReadBlob(blob).ReadBlob(blob);
    ReadObjectID(ar, s);
    for (int i = 0; i < 2; ++i) {
        Corrections c;
        c.Set(1, 2, 3, 4, 5, 6);
        const Corrections before = c;
        try {
            ReadCorrections(ar, c);
        } catch (const Archive::Exception&) {
            EXPECT_EQ(c, before) << "a failed corrections read changed the values";
            throw;
        }
        EXPECT_TRUE(InRanges(c));
    }
    Guid g;
    ar.ReadGuid(g);
}

// The reader over both media: a fixed memory buffer and a stream.
void OnBothMedia(const QByteArray& bytes, const std::function<void(Archive&)>& read)
{
    try {
        QByteArray copy = bytes;
        ArchiveMemory memory(copy.data(), static_cast<unsigned>(copy.size()));
        read(memory);
    } catch (const Archive::Exception&) {
    }
    try {
        ArchiveStream stream(std::make_shared<MemoryStream>(bytes));
        read(stream);
    } catch (const Archive::Exception&) {
    }
}

} // namespace

TEST(DamagedRecords, ValidRecordsReadWhole)
{
    const QByteArray variants = VariantRecords();
    ArchiveMemory a(const_cast<char*>(variants.constData()), static_cast<unsigned>(variants.size()));
    ReadVariants(a);
    EXPECT_EQ(a.Remaining(), 0u);

    const QByteArray texts = TextRecords();
    ArchiveMemory b(const_cast<char*>(texts.constData()), static_cast<unsigned>(texts.size()));
    ReadTexts(b);
    EXPECT_EQ(b.Remaining(), 0u);
}

TEST(DamagedRecords, VariantsAndArrays)
{
    const int copies = DamagedInputs::ExpectOnlyCleanFailures(
        VariantRecords(), [](const QByteArray& bytes) { OnBothMedia(bytes, ReadVariants); });
    EXPECT_GT(copies, 1000);
}

TEST(DamagedRecords, StringsBlobsIdentitiesAndCorrections)
{
    // The 70000-character string makes the record large: the rest is damaged at a sample.
    DamagedInputs::Limits limits;
    limits.sampledPositions = 1500;
    const int copies = DamagedInputs::ExpectOnlyCleanFailures(
        TextRecords(), [](const QByteArray& bytes) { OnBothMedia(bytes, ReadTexts); }, limits);
    EXPECT_GT(copies, 1000);
}

TEST(DamagedRecords, HugeCountsInArrayHeadersAreRefusedBeforeAllocation)
{
    // Every dimension count of a small array header set to each huge value in turn.
    const unsigned huge[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x10000000u};
    const VARTYPE types[] = {VT_UI1, VT_I2, VT_R8, VT_BSTR, VT_VARIANT};
    for (const VARTYPE type : types) {
        for (const unsigned first : huge) {
            for (const unsigned second : huge) {
                const QByteArray bytes = Written([&](Archive& ar) {
                    ar.WriteInt16(WORD(type)).WriteInt32(DWORD(2));
                    ar.WriteInt32(LONG(0)).WriteInt32(DWORD(first)).WriteInt32(LONG(0)).WriteInt32(DWORD(second));
                    ar.WriteInt64(ULONGLONG(0));
                });
                DamagedInputs::AllocationWatch watch;
                OnBothMedia(bytes, [](Archive& ar) {
                    SafeArray a;
                    ar.ReadSafeArray(a);
                });
                EXPECT_LE(watch.Largest(), 1u << 20) << "type " << type << " counts " << first << " x " << second;
            }
        }
    }
}
