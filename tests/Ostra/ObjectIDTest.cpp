/*
 * Pins down the text and archive forms of 16-byte identities against hand-written expected values,
 * together with the Base64 encoder. The fixed vectors cover the alphabet and padding, the round
 * trip covers the archive record, and the last test covers how a record's schema is accepted or
 * refused.
 */
#include "ArchiveTestSupport.h"

#include "Ostra/ObjectID.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(ObjectID, FixedBytes)
{
    BYTE zeros[16] = {};
    EXPECT_EQ(ObjectIDFromBytes(zeros), CString(22, QLatin1Char('A')));
    BYTE ones[16];
    std::fill(std::begin(ones), std::end(ones), 0xFF);
    // 128 bits fill 21 six-bit digits and leave two bits over, padded with zeros: 110000 is 48,
    // the digit 'w'. Digit 63 is '-' in an identity but '/' in plain Base64.
    EXPECT_EQ(ObjectIDFromBytes(ones), CString(21, QLatin1Char('-')) + QLatin1Char('w'));
    EXPECT_EQ(Base64Encode(ones, 16, false), std::string(21, '/') + "w==");
}

TEST(ObjectID, Base64Vectors)
{
    const BYTE abc[] = {0x61, 0x62, 0x63};
    EXPECT_EQ(Base64Encode(abc, 3, false), "YWJj");
    EXPECT_EQ(Base64Encode(abc, 2, false), "YWI=");
    EXPECT_EQ(Base64Encode(abc, 1, false), "YQ==");
    EXPECT_EQ(Base64Encode(abc, 0, false), "");
    // The bits regroup as 62, 63, 62, 63, the two digits on which the alphabets differ.
    const BYTE high[] = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(Base64Encode(high, 3, false), "+/+/");
    EXPECT_EQ(Base64Encode(high, 3, true), "-_-_");
}

TEST(ObjectID, NewIdentitiesAreDistinctAndUseTheAlphabet)
{
    const CString a = NewObjectID();
    const CString b = NewObjectID();
    EXPECT_NE(a, b);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9+-]{22}$")).match(a).hasMatch()) << a.toStdString();
}

TEST(ObjectID, ArchiveForm)
{
    BYTE bytes[16] = {};
    const CString id = ObjectIDFromBytes(bytes);
    QByteArray written = Written([&](Archive& ar) { WriteObjectID(ar, id); });
    ASSERT_EQ(written.size(), 25);
    // Two schema bytes, low byte first, then the length 0x16, which is 22; with the text that
    // makes 25 bytes.
    EXPECT_EQ(written.left(3), Bytes({0x00, 0x01, 0x16}));

    ArchiveMemory ar(written.data(), static_cast<unsigned>(written.size()));
    CString back;
    ReadObjectID(ar, back);
    EXPECT_EQ(back, id);
}

TEST(ObjectID, SchemaMajorsOtherThanOneAreRefused)
{
    // Low byte first this is 0x01FF: major 1, minor 255. A high minor is accepted.
    QByteArray minor = Bytes({0xFF, 0x01, 2, 'i', 'd'});
    ArchiveMemory ok(minor.data(), static_cast<unsigned>(minor.size()));
    CString id;
    ReadObjectID(ok, id);
    EXPECT_EQ(id, QStringLiteral("id"));

    QByteArray major2 = Bytes({0x00, 0x02, 2, 'i', 'd'});
    ArchiveMemory bad(major2.data(), static_cast<unsigned>(major2.size()));
    try {
        ReadObjectID(bad, id);
        FAIL() << "no exception";
    } catch (const Archive::BadSchema& e) {
        EXPECT_EQ(e.File(), "ObjectID.cpp");
    }

    // One byte is half a schema word, so reading ends before the major can be judged.
    QByteArray shortRecord = Bytes({0x00});
    ArchiveMemory cut(shortRecord.data(), 1);
    EXPECT_THROW(ReadObjectID(cut, id), Archive::EndOfFile);
}
