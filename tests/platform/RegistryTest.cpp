/*
 * Tests a registry kept in a text file laid out like a registry export, through both its key
 * handles and its profile functions. Most tests change values, flush, and then open a second
 * Registry on the same path, so that what is checked has come from the file and not from memory.
 * The others deal with trouble: damaged or unreadable files, a save cut short, handles to deleted
 * keys and several threads writing at once. Inner blocks end one Registry before the next one
 * opens the file.
 */
#include "platform/Registry.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include "support/DamagedInputs.h"
#include <iterator>

#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Builds the stored form of a string: two bytes for each code unit, low byte first, then a
// two-byte NUL unless told otherwise. "5" becomes 35 00 00 00.
QByteArray Utf16(const QString& text, bool terminator = true)
{
    QByteArray data;
    // Going by code unit lets a lone surrogate through unchanged, which a text codec might
    // replace.
    for (QChar c : text) {
        char b[2];
        qToLittleEndian<quint16>(c.unicode(), b);
        data.append(b, 2);
    }
    if (terminator)
        data.append(2, '\0');
    return data;
}

// Gives an empty array when the file cannot be opened, so a comparison with expected contents
// fails.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A failed ASSERT leaves only this helper; the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The subfolder does not exist yet. Saving has to create it, and tests that write the file
        // by hand make it first.
        m_path = m_dir.filePath(QStringLiteral("Brackenly/Quillmark.reg"));
    }

    // Creates the section when it is missing; tests that must not create one call SectionKey with
    // false.
    RegKey Section(Registry& registry, const QString& name)
    {
        return registry.SectionKey(name, true);
    }

    QTemporaryDir m_dir;
    QString m_path;
};

struct TypedValue
{
    const char* name;
    DWORD type;
    QByteArray data;
};

// The rows a file format is likely to lose: quotes and backslashes, line ends, inner NULs, a
// missing terminator, the unnamed default value, and data whose length does not suit its type.
std::vector<TypedValue> ValueTable()
{
    QByteArray everyByte;
    // 7 is odd, so each run of 256 steps passes through every byte value once; 1000 bytes cover
    // them all several times.
    for (int i = 0; i < 1000; ++i)
        everyByte.append(static_cast<char>(i * 7));
    // Arrays with zero bytes are given a length, as the constructor would otherwise stop at the
    // first zero. Three bytes of REG_SZ or two of REG_DWORD must come back just so, neither padded
    // nor cut.
    return {
        {"Text", REG_SZ, Utf16(QStringLiteral("5"))},
        {"Number", REG_DWORD, QByteArray("\x05\x00\x00\x00", 4)},
        {"Quoted", REG_SZ, Utf16(QStringLiteral("C:\\Prints\\\"new\" ; [x] = é ✓ \U0001F5A8"))},
        {"Empty string", REG_SZ, Utf16(QString())},
        {"No terminator", REG_SZ, Utf16(QStringLiteral("abc"), false)},
        {"Odd bytes", REG_SZ, QByteArray("abc", 3)},
        {"Two lines", REG_SZ, Utf16(QStringLiteral("one\r\ntwo\ttab"))},
        {"Inner NUL", REG_SZ, Utf16(QStringLiteral("a")) + Utf16(QStringLiteral("b"))},
        {"Lone surrogate", REG_SZ, Utf16(QString(QChar(0xD800)))},
        {"Expand", REG_EXPAND_SZ, Utf16(QStringLiteral("%HOME%\\icc"))},
        {"Big", REG_QWORD, QByteArray("\x2a\x00\x00\x00\x01\x00\x00\x80", 8)},
        {"Blob", REG_BINARY, everyByte},
        {"Empty blob", REG_BINARY, QByteArray()},
        {"Short dword", REG_DWORD, QByteArray("\x01\x02", 2)},
        {"Max dword", REG_DWORD, QByteArray("\xff\xff\xff\xff", 4)},
        {"None", REG_NONE, QByteArray("\x00\x01", 2)},
        {"Multi", REG_MULTI_SZ, Utf16(QStringLiteral("a")) + Utf16(QStringLiteral("b")) + QByteArray(2, '\0')},
        {"", REG_SZ, Utf16(QStringLiteral("the default value"))},
        {"Name with \"quotes\" and \\", REG_DWORD, QByteArray("\x2a\x00\x00\x00", 4)},
    };
}

} // namespace

TEST_F(RegistryTest, EveryTypeSurvivesAReloadByteForByte)
{
    const auto table = ValueTable();
    {
        Registry registry(m_path);
        RegKey key = Section(registry, QStringLiteral("Types"));
        for (const TypedValue& v : table)
            ASSERT_EQ(key.SetValue(QString::fromUtf8(v.name), v.type, v.data), ERROR_SUCCESS) << v.name;
        // A key without values must still be written, or it would be gone after the reload.
        RegKey empty = Section(registry, QStringLiteral("Empty\\Leaf"));
        ASSERT_TRUE(registry.Flush());
    }
    const QByteArray firstFile = ReadFile(m_path);
    {
        Registry registry(m_path);
        EXPECT_EQ(registry.LoadErrorCount(), 0);
        RegKey key = registry.SectionKey(QStringLiteral("Types"), false);
        ASSERT_TRUE(key.IsOpen());
        // Values come back in the order they were made, with type and bytes.
        ASSERT_EQ(key.ValueNames().size(), static_cast<int>(table.size()));
        // The index used to enumerate is also the table's index, so this checks the order as well
        // as the contents.
        for (std::size_t i = 0; i < table.size(); ++i) {
            QString name;
            DWORD type = 0;
            QByteArray data;
            ASSERT_EQ(key.EnumValue(static_cast<DWORD>(i), name, &type, &data), ERROR_SUCCESS);
            EXPECT_EQ(name, QString::fromUtf8(table[i].name));
            EXPECT_EQ(type, table[i].type) << table[i].name;
            // Compared as hex so that a failure prints readable bytes.
            EXPECT_EQ(data.toHex(), table[i].data.toHex()) << table[i].name;
        }
        EXPECT_TRUE(registry.SectionKey(QStringLiteral("Empty\\Leaf"), false).IsOpen());
        // Writing it all out again gives the same file.
        key.SetDWORD(QStringLiteral("Touch"), 1);
        key.DeleteValue(QStringLiteral("Touch"));
        // Setting and deleting a value leaves the contents as they were but marks the registry
        // changed, so this flush really writes and the comparison below means something.
        ASSERT_TRUE(registry.IsDirty());
        ASSERT_TRUE(registry.Flush());
    }
    EXPECT_EQ(ReadFile(m_path), firstFile);
}

TEST_F(RegistryTest, FileReadsLikeARegistryExport)
{
    {
        Registry registry(m_path);
        RegKey key = Section(registry, QStringLiteral("General"));
        key.SetDWORD(QStringLiteral("Count"), 42);
        key.SetString(QStringLiteral("Path"), QStringLiteral("C:\\a \"b\""));
        key.SetString(QString(), QStringLiteral("x"));
        key.SetBinary(QStringLiteral("Blob"), QByteArray("\x00\x01", 2));
        key.SetQWORD(QStringLiteral("Big"), 42);
        key.SetExpandString(QStringLiteral("Env"), QStringLiteral("%A%"));
        ASSERT_TRUE(registry.Flush());
    }
    const QByteArray text = ReadFile(m_path);
    // Searched for as bytes with their line ends, so each entry has to stand on a line of its own.
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Brackenly\\Quillmark\\General]\n")) << text.constData();
    // 42 is 2a in hex, padded to eight digits.
    EXPECT_TRUE(text.contains("\n\"Count\"=dword:0000002a\n"));
    EXPECT_TRUE(text.contains("\n\"Path\"=\"C:\\\\a \\\"b\\\"\"\n"));
    // The value with the empty name is written as @.
    EXPECT_TRUE(text.contains("\n@=\"x\"\n"));
    EXPECT_TRUE(text.contains("\n\"Blob\"=hex:00,01\n"));
    // Eight bytes, lowest first, so 2a leads.
    EXPECT_TRUE(text.contains("\n\"Big\"=hex(b):2a,00,00,00,00,00,00,00\n"));
    // Expandable text is written as its UTF-16 bytes: 25, 41 and 25 for %A%, each followed by 00,
    // then the terminator.
    EXPECT_TRUE(text.contains("\n\"Env\"=hex(2):25,00,41,00,25,00,00,00\n"));
    // Keys on the way to General have no values and get no section of their own.
    EXPECT_FALSE(text.contains("[HKEY_CURRENT_USER\\Software]"));
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    {
        Registry registry(m_path);
        RegKey key = Section(registry, QStringLiteral("Color Management"));
        key.SetDWORD(QStringLiteral("Intent"), 1);
        key.SetDWORD(QStringLiteral("INTENT"), 2); // the same value
        // Ignoring case must reach beyond ASCII.
        key.SetString(QStringLiteral("ÄPFEL"), QStringLiteral("x"));
        // Two values, not three: the second write went into Intent and left both its spelling and
        // its place alone.
        EXPECT_EQ(key.ValueNames(), QStringList({QStringLiteral("Intent"), QStringLiteral("ÄPFEL")}));
        // Asking to create a key that exists under another spelling opens the existing one.
        RegKey again = Section(registry, QStringLiteral("COLOR MANAGEMENT"));
        EXPECT_EQ(again.Name(), QStringLiteral("Color Management"));
        DWORD value = 0;
        EXPECT_EQ(again.QueryDWORD(QStringLiteral("intent"), value), ERROR_SUCCESS);
        EXPECT_EQ(value, 2u);
        EXPECT_TRUE(again.HasValue(QStringLiteral("äpfel")));
        ASSERT_TRUE(registry.Flush());
    }
    Registry registry(m_path);
    RegKey app = registry.AppKey();
    EXPECT_EQ(app.SubKeyNames(), QStringList({QStringLiteral("Color Management")}));
    // The same holds for names read from the file, for the section as well as the value.
    EXPECT_EQ(registry.GetProfileInt(QStringLiteral("color management"), QStringLiteral("INTENT"), -1), 2);
}

TEST_F(RegistryTest, ProfileFunctionsKeepTypesApart)
{
    Registry registry(m_path);
    const QString s = QStringLiteral("General");
    ASSERT_TRUE(registry.WriteProfileString(s, QStringLiteral("AsText"), QStringLiteral("5")));
    ASSERT_TRUE(registry.WriteProfileInt(s, QStringLiteral("AsNumber"), -1));
    ASSERT_TRUE(registry.WriteProfileBinary(s, QStringLiteral("AsBytes"), QByteArray("\x05", 1)));
    ASSERT_TRUE(registry.WriteProfileString(s, QStringLiteral("Null"), QString()));

    // Reads do not convert: the text "5" is no number, so the default 9 comes back, and a number
    // read as text gives its default too.
    EXPECT_EQ(registry.GetProfileInt(s, QStringLiteral("AsText"), 9), 9);
    // A negative number goes through an unsigned 32-bit value and must come back with its sign.
    EXPECT_EQ(registry.GetProfileInt(s, QStringLiteral("AsNumber"), 9), -1);
    EXPECT_EQ(registry.GetProfileString(s, QStringLiteral("AsNumber"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(registry.GetProfileString(s, QStringLiteral("AsText")), QStringLiteral("5"));
    QString null = registry.GetProfileString(s, QStringLiteral("Null"), QStringLiteral("d"));
    EXPECT_TRUE(null.isEmpty()) << "a null string is stored as an empty one, not deleted";
    QByteArray bytes;
    EXPECT_FALSE(registry.GetProfileBinary(s, QStringLiteral("AsText"), bytes));
    EXPECT_TRUE(registry.GetProfileBinary(s, QStringLiteral("AsBytes"), bytes));
    EXPECT_EQ(bytes, QByteArray("\x05", 1));
    EXPECT_EQ(registry.GetProfileInt(QStringLiteral("Missing"), QStringLiteral("X"), 3), 3);
    EXPECT_FALSE(registry.SectionKey(QStringLiteral("Missing"), false).IsOpen()) << "reads create nothing";

    EXPECT_TRUE(registry.DeleteProfileValue(s, QStringLiteral("AsText")));
    // Deleting what is already gone counts as success, as does a value in a section that never
    // existed.
    EXPECT_TRUE(registry.DeleteProfileValue(s, QStringLiteral("AsText")));
    EXPECT_TRUE(registry.DeleteProfileValue(QStringLiteral("Missing"), QStringLiteral("X")));
    EXPECT_EQ(registry.GetProfileString(s, QStringLiteral("AsText"), QStringLiteral("gone")), QStringLiteral("gone"));

    // A backslash in a section name makes a nested key, so deleting Print has to take
    // Print\Printer with it.
    registry.WriteProfileInt(QStringLiteral("Print\\Printer"), QStringLiteral("A"), 1);
    EXPECT_TRUE(registry.DeleteProfileSection(QStringLiteral("Print")));
    EXPECT_FALSE(registry.SectionKey(QStringLiteral("Print\\Printer"), false).IsOpen());
    // An empty name is refused, since it would mean the application's own key and with it all
    // sections. The next check shows that nothing was removed.
    EXPECT_FALSE(registry.DeleteProfileSection(QString()));
    EXPECT_TRUE(registry.SectionKey(s, false).IsOpen());
}

TEST_F(RegistryTest, KeysEnumerateDeleteAndGoStale)
{
    Registry registry(m_path);
    RegKey app = registry.AppKey();
    EXPECT_EQ(app.Path(), QStringLiteral("HKEY_CURRENT_USER\\Software\\Brackenly\\Quillmark"));
    RegKey b, a, child;
    bool created = false;
    ASSERT_EQ(b.Create(app, QStringLiteral("beta"), &created), ERROR_SUCCESS);
    EXPECT_TRUE(created);
    // The same key under another spelling: it is opened, the flag turns false, and b now refers to
    // it through a new handle.
    ASSERT_EQ(b.Create(app, QStringLiteral("BETA"), &created), ERROR_SUCCESS);
    EXPECT_FALSE(created);
    ASSERT_EQ(a.Create(app, QStringLiteral("Alpha"), nullptr), ERROR_SUCCESS);
    // Create makes the missing keys along the path as well.
    ASSERT_EQ(child.Create(a, QStringLiteral("Child\\Grandchild"), nullptr), ERROR_SUCCESS);
    child.SetDWORD(QStringLiteral("V"), 1);

    QString name;
    // Subkeys come sorted without regard to case, not in the order made: Alpha was created after
    // beta but is number 0.
    EXPECT_EQ(app.EnumKey(0, name), ERROR_SUCCESS);
    EXPECT_EQ(name, QStringLiteral("Alpha"));
    EXPECT_EQ(app.EnumKey(1, name), ERROR_SUCCESS);
    EXPECT_EQ(name, QStringLiteral("beta"));
    EXPECT_EQ(app.EnumKey(2, name), static_cast<LONG>(ERROR_NO_MORE_ITEMS));
    EXPECT_EQ(app.EnumValue(0, name), static_cast<LONG>(ERROR_NO_MORE_ITEMS));

    RegKey bad;
    // Two backslashes in a row leave an empty name between them, which is an error of its own and
    // not a missing key.
    EXPECT_EQ(bad.Open(app, QStringLiteral("Alpha\\\\Child")), static_cast<LONG>(ERROR_BAD_PATHNAME));
    EXPECT_EQ(bad.Open(app, QStringLiteral("Nope")), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    // A failed Open leaves the handle closed, and using it says so.
    EXPECT_EQ(bad.QueryValue(QStringLiteral("x"), nullptr, nullptr), static_cast<LONG>(ERROR_INVALID_HANDLE));
    // The file holds one value to a line, so a name with a line break could not be written back
    // faithfully.
    EXPECT_EQ(app.SetDWORD(QStringLiteral("line\nbreak"), 1), static_cast<LONG>(ERROR_INVALID_PARAMETER));

    // DeleteSubKey takes only keys without children; Alpha still has Child, so it stays until
    // DeleteTree.
    EXPECT_EQ(app.DeleteSubKey(QStringLiteral("Alpha")), static_cast<LONG>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(app.DeleteSubKey(QStringLiteral("BETA")), ERROR_SUCCESS);
    // The handle outlives its key and reports the deletion instead of writing into a detached one.
    EXPECT_EQ(b.SetDWORD(QStringLiteral("x"), 1), static_cast<LONG>(ERROR_KEY_DELETED));
    EXPECT_EQ(app.DeleteTree(QStringLiteral("alpha")), ERROR_SUCCESS);
    // The tree was deleted two levels above this handle, which has to notice all the same.
    EXPECT_EQ(child.QueryValue(QStringLiteral("V"), nullptr, nullptr), static_cast<LONG>(ERROR_KEY_DELETED));
    EXPECT_EQ(app.DeleteTree(QStringLiteral("alpha")), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(app.SubKeyNames().isEmpty());

    // A key re-created under the old name is a new key; old handles stay stale.
    RegKey again;
    ASSERT_EQ(again.Create(app, QStringLiteral("Beta"), nullptr), ERROR_SUCCESS);
    // Opening by name again is the only way to the new key; a handle is tied to the key it was
    // opened on, not to its path.
    EXPECT_EQ(b.QueryValue(QStringLiteral("x"), nullptr, nullptr), static_cast<LONG>(ERROR_KEY_DELETED));
}

TEST_F(RegistryTest, OnlyTheCurrentUserIsStored)
{
    {
        Registry registry(m_path);
        RegKey clsid;
        // Other roots work like any key while the registry lives, but their contents stay in
        // memory.
        ASSERT_EQ(clsid.Create(registry.Root(HKEY_CLASSES_ROOT), QStringLiteral("CLSID\\{1}"), nullptr), ERROR_SUCCESS);
        clsid.SetString(QString(), QStringLiteral("Plug-in"));
        // A change under this root must not ask for a save.
        EXPECT_FALSE(registry.IsDirty());
        // This change does, so there is a file in which to look for the class key.
        registry.WriteProfileInt(QStringLiteral("General"), QStringLiteral("A"), 1);
        ASSERT_TRUE(registry.Flush());
    }
    EXPECT_FALSE(ReadFile(m_path).contains("CLSID"));
}

TEST_F(RegistryTest, ACrashDuringASaveLeavesThePreviousFile)
{
    {
        Registry registry(m_path);
        registry.WriteProfileString(QStringLiteral("General"), QStringLiteral("Value"), QStringLiteral("old"));
        ASSERT_TRUE(registry.Flush());
    }
    const QByteArray before = ReadFile(m_path);

    // A save that fails after the temporary file is written: nothing changes, the change waits.
    {
        Registry registry(m_path);
        registry.WriteProfileString(QStringLiteral("General"), QStringLiteral("Value"), QStringLiteral("new"));
        // Returning false from the hook makes the save fail at the last step before the file is
        // replaced.
        registry.SetBeforeCommitHookForTesting([] { return false; });
        EXPECT_FALSE(registry.Flush());
        // The change has to stay pending, or the retry further down would find nothing to write.
        EXPECT_TRUE(registry.IsDirty());
        EXPECT_EQ(ReadFile(m_path), before);
        registry.SetBeforeCommitHookForTesting({});
        EXPECT_TRUE(registry.Flush());
        EXPECT_TRUE(ReadFile(m_path).contains("\"new\""));
    }
    // Puts the old value back, so that the child process starts from the same file.
    WriteFile(m_path, before);

    // The process dies in the middle of a save, leaving its temporary file behind.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child works on its own copy of memory. The parent has no Registry open at this point and
    // learns the outcome only from the file and the exit status.
    if (child == 0) {
        Registry registry(m_path);
        registry.WriteProfileString(QStringLiteral("General"), QStringLiteral("Value"), QStringLiteral("new"));
        registry.SetBeforeCommitHookForTesting([] {
            // _exit runs no destructors and no exit handlers, so nothing gets a chance to tidy up
            // or finish the save, as in a real crash.
            _exit(3);
            return true;
        });
        registry.Flush();
        // Reached only if the hook did not run; the status 3 expected below proves that the child
        // died inside the save.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadFile(m_path), before);
    const QStringList leftovers = QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files);
    // The settings file itself is one of these, and a temporary file may lie beside it.
    EXPECT_GE(leftovers.size(), 1);

    Registry registry(m_path);
    EXPECT_EQ(registry.LoadErrorCount(), 0);
    EXPECT_EQ(registry.GetProfileString(QStringLiteral("General"), QStringLiteral("Value")), QStringLiteral("old"));
    registry.WriteProfileString(QStringLiteral("General"), QStringLiteral("Value"), QStringLiteral("newer"));
    // A leftover temporary file must not stand in the way of the next save.
    EXPECT_TRUE(registry.Flush());
    EXPECT_TRUE(ReadFile(m_path).contains("\"newer\""));
}

TEST_F(RegistryTest, HexValuesTakeBlanksAndOneOrTwoDigitsAndNothingElse)
{
    // Blanks may surround a number but not separate two, and one digit is enough: " 0a , b ,\tff "
    // reads as 0a 0b ff. An empty list is valid and gives no bytes, while an empty place between
    // or beside commas makes the whole value invalid.
    const struct
    {
        const char* text;
        bool ok;
        QByteArray bytes;
    } cases[] = {
        {"", true, QByteArray()},
        {"  ", true, QByteArray()},
        {"0a,0B,ff", true, QByteArray("\x0a\x0b\xff")},
        {" 0a , b ,\tff ", true, QByteArray("\x0a\x0b\xff")},
        {"1,2", true, QByteArray("\x01\x02")},
        {"0a,", false, {}},
        {",0a", false, {}},
        {"0a,,0b", false, {}},
        {"123", false, {}},
        {"0a 0b", false, {}},
        {"0g", false, {}},
        {"-1", false, {}},
    };
    QByteArray file = "[HKEY_CURRENT_USER\\Software\\Brackenly\\Quillmark\\General]\n";
    // Every case becomes a value of its own, V0, V1 and so on, in one file, so a bad line also
    // must not spoil its neighbours.
    for (size_t i = 0; i < std::size(cases); ++i)
        file += "\"V" + QByteArray::number(int(i)) + "\"=hex:" + cases[i].text + "\n";
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    WriteFile(m_path, file);
    Registry registry(m_path);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Filled beforehand, so that an empty list has to empty it.
        QByteArray bytes("unchanged");
        EXPECT_EQ(registry.GetProfileBinary(QStringLiteral("General"), QStringLiteral("V%1").arg(i), bytes), cases[i].ok)
            << cases[i].text;
        // After a refusal only the return value is checked, not what the array holds.
        if (cases[i].ok) {
            EXPECT_EQ(bytes, cases[i].bytes) << cases[i].text;
        }
    }
}

TEST_F(RegistryTest, ADamagedFileLoadsWhatItCanAndLosesNothing)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Good lines alternate with bad ones: a number of ten digits, hex with zz, an open quote, an
    // unknown escape, invalid UTF-8, a header without its bracket, and a list that promises a
    // further line where the file ends. Line ends are mixed, and a foreign root has a section too.
    const QByteArray damaged =
        "; Quillmark settings\n"
        "stray line before any key\n"
        "[HKEY_CURRENT_USER\\Software\\Brackenly\\Quillmark\\General]\r\n"
        "\"Good\"=dword:00000007\r\n"
        "\"BadNumber\"=dword:12345678ff\n"
        "\"BadHex\"=hex:00,zz,\\\n"
        "  01,02\n"
        "\"Text\"=\"unterminated\n"
        "; a comment someone wrote\n"
        "\"Escapes\"=\"a\\q\"\n"
        "\"Bytes\"=hex:0a,0b,\\\n"
        "  0c\n"
        "garbage = here\n"
        "\"Utf8\"=\"\xff\xfe\"\n"
        "[HKEY_CURRENT_USER\\Software\\Brackenly\\Quillmark\\Broken\n"
        "\"Orphan\"=dword:00000001\n"
        "[HKEY_LOCAL_MACHINE\\Elsewhere]\n"
        "\"Foreign\"=dword:00000002\n"
        "[HKEY_CURRENT_USER\\Software\\Brackenly\\Quillmark\\Hot]\n"
        "\"Period\"=dword:0000000a\n"
        "\"Cut\"=hex:01,02,\\\n";
    WriteFile(m_path, damaged);
    const QDateTime stamp = QFileInfo(m_path).lastModified();

    // Run on the damaged file and again after a save, since both must load alike.
    auto check = [](Registry& registry) {
        EXPECT_EQ(registry.GetProfileInt(QStringLiteral("General"), QStringLiteral("Good"), 0), 7);
        QByteArray bytes;
        EXPECT_TRUE(registry.GetProfileBinary(QStringLiteral("General"), QStringLiteral("Bytes"), bytes));
        EXPECT_EQ(bytes, QByteArray("\x0a\x0b\x0c"));
        EXPECT_EQ(registry.GetProfileInt(QStringLiteral("Hot"), QStringLiteral("Period"), 0), 10);
        for (const char* name : {"BadNumber", "BadHex", "Text", "Escapes", "Utf8"})
            EXPECT_FALSE(registry.SectionKey(QStringLiteral("General"), false).HasValue(QString::fromUtf8(name))) << name;
        // The continuation never comes, so the value is dropped rather than kept with its first
        // two bytes.
        EXPECT_FALSE(registry.SectionKey(QStringLiteral("Hot"), false).HasValue(QStringLiteral("Cut")));
        // Values under a header that did not parse land nowhere.
        EXPECT_FALSE(registry.SectionKey(QStringLiteral("General"), false).HasValue(QStringLiteral("Orphan")));
        EXPECT_FALSE(registry.SectionKey(QStringLiteral("Broken"), false).IsOpen());
        // Nor may such values slip into the section that follows.
        EXPECT_EQ(registry.GetProfileInt(QStringLiteral("Hot"), QStringLiteral("Orphan"), 0), 0);
        EXPECT_EQ(registry.GetProfileInt(QStringLiteral("Hot"), QStringLiteral("Foreign"), 0), 0);
        // This holds after the save as well, because the unreadable lines are written back.
        EXPECT_GT(registry.LoadErrorCount(), 0);
    };
    {
        Registry registry(m_path);
        check(registry);
        EXPECT_TRUE(registry.Flush()); // nothing changed: nothing written
    }
    EXPECT_EQ(ReadFile(m_path), damaged);
    // An unchanged time shows that the file was not even rewritten with the same contents.
    EXPECT_EQ(QFileInfo(m_path).lastModified(), stamp);
    {
        Registry registry(m_path);
        // One new value forces a real save of everything, including what could not be read.
        registry.WriteProfileInt(QStringLiteral("General"), QStringLiteral("New"), 1);
        EXPECT_TRUE(registry.Flush());
    }
    const QByteArray saved = ReadFile(m_path);
    // Every line that could not be read is still there as it was.
    for (const QByteArray& line : damaged.split('\n')) {
        QByteArray l = line;
        // The lines ending in CR LF keep their CR after the split; the saved file is searched
        // without it.
        if (l.endsWith('\r'))
            l.chop(1);
        // These lines were understood, so they may be written in another form. Bytes, for one, was
        // spread over two lines, which is why its second line is left out as well.
        if (l.isEmpty() || l.startsWith("\"Good\"") || l.startsWith("\"Bytes\"") || l == "  0c" ||
            l.startsWith("\"Period\"") || l.startsWith("[HKEY_CURRENT_USER\\Software\\Brackenly\\Quillmark\\General]") ||
            l.startsWith("[HKEY_CURRENT_USER\\Software\\Brackenly\\Quillmark\\Hot]"))
            continue;
        // Comments and the foreign section are among the lines that have to survive.
        EXPECT_TRUE(saved.contains(l + "\n")) << "lost: " << l.constData();
    }
    Registry registry(m_path);
    check(registry);
    EXPECT_EQ(registry.GetProfileInt(QStringLiteral("General"), QStringLiteral("New"), 0), 1);
    // A second round changes nothing more.
    registry.WriteProfileInt(QStringLiteral("General"), QStringLiteral("New"), 2);
    registry.WriteProfileInt(QStringLiteral("General"), QStringLiteral("New"), 1);
    EXPECT_TRUE(registry.Flush());
    // The value ends as it began, so the file must be the same: kept lines are neither doubled nor
    // moved by another save.
    EXPECT_EQ(ReadFile(m_path), saved);
}

TEST_F(RegistryTest, AFileThatCannotBeReadIsNeverOverwritten)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[HKEY_CURRENT_USER\\A]\n");
        // Growing the file past its contents takes hardly any disk space but gives it a size of 65
        // MiB, which is refused.
        ASSERT_TRUE(file.resize(65LL * 1024 * 1024)); // sparse: larger than any settings file
    }
    Registry registry(m_path);
    EXPECT_FALSE(registry.IsWritable());
    registry.WriteProfileInt(QStringLiteral("General"), QStringLiteral("A"), 1);
    // Writing values still works in memory, but the save fails, since it would replace contents
    // that were not loaded.
    EXPECT_FALSE(registry.Flush());
    EXPECT_EQ(QFileInfo(m_path).size(), 65LL * 1024 * 1024);

    // A directory where the file should be cannot be read either.
    const QString dirPath = m_dir.filePath(QStringLiteral("dir.reg"));
    QDir().mkpath(dirPath);
    Registry other(dirPath);
    other.WriteProfileInt(QStringLiteral("General"), QStringLiteral("A"), 1);
    // A folder in place of the file has to fail in the same way and still be a folder afterwards.
    EXPECT_FALSE(other.Flush());
    EXPECT_TRUE(QFileInfo(dirPath).isDir());
}

TEST_F(RegistryTest, ASmallFileTakesLittleMemoryToLoad)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    WriteFile(m_path, "[HKEY_CURRENT_USER\\A]\n\"B\"=dword:00000001\n");
    // Starts watching before the registry is built, as the loading happens in its constructor.
    DamagedInputs::AllocationWatch watch;
    Registry registry(m_path);
    EXPECT_EQ(registry.LoadErrorCount(), 0);
    if (DamagedInputs::AllocationWatch::Available()) {
        // The limit is 1 MiB for a file of a few dozen bytes, so a buffer sized for the largest
        // file allowed would be caught. Where allocations cannot be watched, only the load itself
        // is tested.
        EXPECT_LT(watch.Largest(), std::size_t(1) << 20) << "not the size of the largest file it would take";
    }
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing)
{
    constexpr int kThreads = 8;
    constexpr int kValues = 200;
    {
        Registry registry(m_path);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The thread's number is copied, because the loop variable changes while the threads
            // run; the registry is shared on purpose.
            threads.emplace_back([&registry, t] {
                const QString own = QStringLiteral("Thread%1").arg(t);
                for (int i = 0; i < kValues; ++i) {
                    registry.WriteProfileInt(own, QStringLiteral("V%1").arg(i), i * t);
                    // All threads add to this one section under names of their own, so 8 * 200 =
                    // 1600 values must be there at the end.
                    registry.WriteProfileString(QStringLiteral("Shared"), QStringLiteral("T%1_%2").arg(t).arg(i),
                                                QString::number(i));
                    // Lists the section while others add to it, to mix reading with writing.
                    RegKey key = registry.SectionKey(QStringLiteral("Shared"), false);
                    key.ValueNames();
                    // Four saves for each thread, at 0, 50, 100 and 150, which overlap with the
                    // changes made by the rest.
                    if (i % 50 == 0)
                        registry.Flush();
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
        ASSERT_TRUE(registry.Flush());
    }
    // Reloaded from the file, so a change lost in memory and one missed by a save both show.
    Registry registry(m_path);
    EXPECT_EQ(registry.LoadErrorCount(), 0);
    EXPECT_EQ(registry.SectionKey(QStringLiteral("Shared"), false).ValueNames().size(), kThreads * kValues);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kValues; ++i)
            ASSERT_EQ(registry.GetProfileInt(QStringLiteral("Thread%1").arg(t), QStringLiteral("V%1").arg(i), -1), i * t);
}

TEST_F(RegistryTest, TheFileFollowsTheEnvironment)
{
    const QByteArray oldConfig = qgetenv("QUILLMARK_CONFIG");
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    // This variable wins over XDG_CONFIG_HOME, so it has to be out of the way for the first check.
    qunsetenv("QUILLMARK_CONFIG");
    qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    EXPECT_EQ(Registry::DefaultFilePath(), m_dir.path() + QStringLiteral("/Brackenly/Quillmark.reg"));
    const QString named = m_dir.filePath(QStringLiteral("elsewhere.reg"));
    qputenv("QUILLMARK_CONFIG", named.toUtf8());
    EXPECT_EQ(Registry::DefaultFilePath(), named);

    // A global registry made earlier would still use the old path; after the reset the next call
    // to Global picks up the new one.
    Registry::ResetGlobal();
    Registry::Global().WriteProfileInt(QStringLiteral("General"), QStringLiteral("A"), 5);
    RegKey viaRoot;
    // Opening by root handle, without naming a registry, has to reach the global one and see the
    // section just written.
    ASSERT_EQ(viaRoot.Open(HKEY_CURRENT_USER, QStringLiteral("Software\\Brackenly\\Quillmark\\General")), ERROR_SUCCESS);
    Registry::ResetGlobal(); // flushes
    EXPECT_TRUE(ReadFile(named).contains("\"A\"=dword:00000005"));
    Registry::ResetGlobal();

    qputenv("QUILLMARK_CONFIG", oldConfig);
    qputenv("XDG_CONFIG_HOME", oldXdg);
    // qputenv with a null array leaves the variable set but empty, so one that was not set before
    // has to be removed again.
    if (oldConfig.isNull())
        qunsetenv("QUILLMARK_CONFIG");
    if (oldXdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
}
