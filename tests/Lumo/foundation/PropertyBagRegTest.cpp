/*
 * Drives fyx::PropertyBagReg over a registry kept in a temporary directory. The fixture opens one
 * key twice, as the bag under test and as a plain RegKey. Read tests store raw bytes through the
 * RegKey and fetch them through the bag; write tests go the other way, so neither direction is
 * checked against itself. The last test covers opening, missing keys and reference counting.
 */
#include "Lumo/foundation/PropertyBagReg.h"

#include "platform/Registry.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace
{

class PropertyBagRegTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registry = std::make_unique<Registry>(dir.filePath(QStringLiteral("Quillmark.reg")));
        // Opening for writing creates the key, so this must come before the plain open below,
        // which expects to find it.
        ASSERT_EQ(bag.Open(registry->Root(HKEY_CURRENT_USER), kKey, KEY_SET_VALUE), S_OK);
        ASSERT_EQ(key.Open(registry->Root(HKEY_CURRENT_USER), kKey), ERROR_SUCCESS);
    }

    // Gives the bytes of UTF-16 text with the low byte first: "12" becomes 31 00 32 00, plus 00 00
    // if terminated. Leaving out the terminator lets a test store a malformed string.
    QByteArray Utf16(const QString& text, bool terminator)
    {
        QByteArray bytes;
        for (const QChar c : text)
            bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
        if (terminator)
            bytes += QByteArray(2, '\0');
        return bytes;
    }

    // Four bytes, lowest first, so 7 is 07 00 00 00.
    QByteArray Dword(DWORD value)
    {
        QByteArray bytes(4, '\0');
        qToLittleEndian<quint32>(value, bytes.data());
        return bytes;
    }

    const QString kKey = QStringLiteral("Software\\Brackenly\\Quillmark\\Print\\BmpDump\\{0}");
    // Members are destroyed in reverse order, so the key and the bag go before the registry, and
    // the registry before its directory.
    QTemporaryDir dir;
    std::unique_ptr<Registry> registry;
    fyx::PropertyBagReg bag;
    RegKey key;
};

} // namespace

TEST_F(PropertyBagRegTest, ReadsConvertToTheTypeAsked)
{
    key.SetValue(QStringLiteral("Text12"), REG_SZ, Utf16(QStringLiteral("12"), true));
    key.SetValue(QStringLiteral("AllOnes"), REG_DWORD, Dword(0xFFFFFFFF));
    key.SetValue(QStringLiteral("Word"), REG_SZ, Utf16(QStringLiteral("photo"), true));
    // Strings with damaged lengths must still read: a missing terminator is accepted, a single
    // byte gives empty text, and the fifth byte of "Odd" is dropped.
    key.SetValue(QStringLiteral("Unterminated"), REG_SZ, Utf16(QStringLiteral("photo"), false));
    key.SetValue(QStringLiteral("OneByte"), REG_SZ, QByteArray(1, 'x'));
    key.SetValue(QStringLiteral("NoBytes"), REG_SZ, QByteArray());
    key.SetValue(QStringLiteral("Odd"), REG_SZ, Utf16(QStringLiteral("ab"), false) + 'c');
    key.SetValue(QStringLiteral("Blob"), REG_BINARY, QByteArray("\x01\x02", 2));
    key.SetValue(QStringLiteral("Expand"), REG_EXPAND_SZ, Utf16(QStringLiteral("%HOME%"), true));
    key.SetValue(QStringLiteral("None"), REG_NONE, QByteArray());
    key.SetValue(QStringLiteral("Big"), REG_QWORD, QByteArray(8, '\x01'));
    // Two bytes where the type calls for four; this is reported as invalid data rather than
    // padded.
    key.SetValue(QStringLiteral("ShortDword"), REG_DWORD, QByteArray(2, '\x01'));

    const struct
    {
        const char* name;
        // The type held on entry selects the conversion, and an empty variant takes the stored
        // type.
        Variant asked;
        HRESULT hr;
        // A failed conversion leaves the caller's value alone, so "Word" keeps 5. A missing value
        // or an unsupported type empties it. All bits set reads as -1 for the signed types, as
        // 4294967295 for text, and overflows a BYTE.
        Variant expected;
    } cases[] = {
        {"Text12", Variant(LONG(0)), S_OK, Variant(LONG(12))},
        {"Text12", Variant(), S_OK, Variant(QStringLiteral("12"))},
        {"AllOnes", Variant(LONG(0)), S_OK, Variant(LONG(-1))},
        {"AllOnes", Variant(), S_OK, Variant(DWORD(0xFFFFFFFF))},
        {"AllOnes", Variant(std::int16_t(0)), S_OK, Variant(std::int16_t(-1))},
        {"AllOnes", Variant(QString()), S_OK, Variant(QStringLiteral("4294967295"))},
        {"AllOnes", Variant(BYTE(0)), DISP_E_OVERFLOW, Variant(BYTE(0))},
        {"Word", Variant(LONG(5)), DISP_E_TYPEMISMATCH, Variant(LONG(5))},
        {"Word", Variant(), S_OK, Variant(QStringLiteral("photo"))},
        {"Unterminated", Variant(), S_OK, Variant(QStringLiteral("photo"))},
        {"OneByte", Variant(), S_OK, Variant(QString())},
        {"NoBytes", Variant(), S_OK, Variant(QString())},
        {"Odd", Variant(), S_OK, Variant(QStringLiteral("ab"))},
        {"Missing", Variant(LONG(5)), E_INVALIDARG, Variant()},
        {"None", Variant(LONG(5)), E_INVALIDARG, Variant()},
        {"Blob", Variant(), E_FAIL, Variant()},
        {"Expand", Variant(), E_FAIL, Variant()},
        {"Big", Variant(LONG(5)), HRESULT(0x8007070C), Variant()},
        {"ShortDword", Variant(LONG(5)), HRESULT_FROM_WIN32(ERROR_INVALID_DATA), Variant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read uses the variant for input and output, so it works on a copy.
        Variant value = c.asked;
        EXPECT_EQ(bag.Read(QLatin1String(c.name), value, nullptr), c.hr);
        EXPECT_EQ(value, c.expected);
    }
}

TEST_F(PropertyBagRegTest, WritesKeepTheRegistryTypes)
{
    // 32-bit integers and booleans are stored as REG_DWORD, the smaller signed integers as decimal
    // text. Doubles, 64-bit integers and arrays are refused with E_FAIL.
    const struct
    {
        const char* name;
        Variant value;
        HRESULT hr;
        DWORD type; // REG_NONE: no value stored
        QByteArray data;
    } cases[] = {
        {"I2", Variant(std::int16_t(-3)), S_OK, REG_SZ, Utf16(QStringLiteral("-3"), true)},
        {"I4", Variant(LONG(7)), S_OK, REG_DWORD, Dword(7)},
        {"I1", Variant(static_cast<signed char>(-128)), S_OK, REG_SZ, Utf16(QStringLiteral("-128"), true)},
        {"INT", Variant::FromInteger(VT_INT, 40000), S_OK, REG_DWORD, Dword(40000)},
        {"UI4", Variant(DWORD(0xFFFFFFFF)), S_OK, REG_DWORD, Dword(0xFFFFFFFF)},
        {"UINT", Variant::FromInteger(VT_UINT, 9), S_OK, REG_DWORD, Dword(9)},
        {"Bool", Variant(true), S_OK, REG_DWORD, Dword(1)},
        {"False", Variant(false), S_OK, REG_DWORD, Dword(0)},
        {"Text", Variant(QStringLiteral("C:\\out")), S_OK, REG_SZ, Utf16(QStringLiteral("C:\\out"), true)},
        {"Empty text", Variant(QString()), S_OK, REG_SZ, QByteArray(2, '\0')},
        {"Null text", Variant(Bstr()), S_OK, REG_SZ, QByteArray(2, '\0')},
        {"R8", Variant(1.5), E_FAIL, REG_NONE, {}},
        {"I8", Variant::FromInteger(VT_I8, 1), E_FAIL, REG_NONE, {}},
        {"Array", Variant(SafeArray()), E_FAIL, REG_NONE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bag.Write(QLatin1String(c.name), c.value), c.hr);
        DWORD type = REG_NONE;
        QByteArray data;
        const LONG found = key.QueryValue(QLatin1String(c.name), &type, &data);
        // A refused write must leave no value behind, and then there is no type or data to
        // compare.
        if (c.type == REG_NONE) {
            EXPECT_EQ(found, ERROR_FILE_NOT_FOUND);
            continue;
        }
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, c.data);
    }

    // Empty and null delete; deleting what is not there succeeds.
    for (const Variant& none : {Variant(), Variant::Null()}) {
        // Written again in each round, so that the delete has a value to remove.
        ASSERT_EQ(bag.Write(QStringLiteral("I4"), Variant(LONG(7))), S_OK);
        EXPECT_EQ(bag.Write(QStringLiteral("I4"), none), S_OK);
        EXPECT_FALSE(key.HasValue(QStringLiteral("I4")));
    }
    EXPECT_EQ(bag.Write(QStringLiteral("I4"), Variant()), S_OK) << "deleting a missing value";
}

TEST_F(PropertyBagRegTest, KeyOnceAndInterfaces)
{
    // A bag is opened once; a second Open fails even for the same key.
    EXPECT_EQ(bag.Open(registry->Root(HKEY_CURRENT_USER), kKey, KEY_QUERY_VALUE), E_UNEXPECTED);

    fyx::PropertyBagReg unopened;
    Variant value(LONG(3));
    EXPECT_EQ(unopened.Read(QStringLiteral("x"), value, nullptr), E_INVALIDARG);
    // Reading without a key also empties the caller's value, as a missing value does.
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(unopened.Write(QStringLiteral("x"), Variant(LONG(1))), E_FAIL);

    // Reading never creates the key; writing does.
    fyx::PropertyBagReg reader;
    // Must come before the writer below, which creates this very key.
    EXPECT_EQ(reader.Open(registry->Root(HKEY_CURRENT_USER), QStringLiteral("Software\\New"), KEY_QUERY_VALUE),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    fyx::PropertyBagReg writer;
    EXPECT_EQ(writer.Open(registry->Root(HKEY_CURRENT_USER), QStringLiteral("Software\\New"), KEY_SET_VALUE), S_OK);

    void* object = nullptr;
    ASSERT_EQ(bag.QueryInterface(IPropertyBag::kIid, &object), S_OK);
    EXPECT_EQ(object, static_cast<IPropertyBag*>(&bag));
    ASSERT_EQ(bag.QueryInterface(IUnknown::kIid, &object), S_OK);
    EXPECT_EQ(bag.QueryInterface(Guid(1, 2, 3, {}), &object), E_NOINTERFACE);
    // A refused interface clears the pointer left by the previous call and adds no reference.
    EXPECT_EQ(object, nullptr);
    // The bag starts with one reference and the two successful queries make three, so the releases
    // return 2 and 1. The last one belongs to the fixture, whose member must not be released to
    // zero.
    EXPECT_EQ(bag.Release(), 2u);
    EXPECT_EQ(bag.Release(), 1u);
}
