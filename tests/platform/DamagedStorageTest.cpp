// The readers of outside bytes in the platform layer fed damaged copies of what our writers make:
// compound files (opened from memory and walked: every storage listed, every stream read) and the
// settings file's text. They must answer their documented errors, never crash, hang or read
// outside the bytes.

#include "support/DamagedInputs.h"

#include "platform/CompoundFile.h"
#include "platform/CompoundFileWriter.h"
#include "platform/RegistryFile.h"
#include "platform/RegistryStore.h"
#include "platform/Storage.h"
#include "platform/StorageStream.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace
{

QByteArray Pattern(int size, unsigned seed)
{
    QByteArray bytes(size, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (int i = 0; i < size; ++i)
    {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(x >> 16);
    }
    return bytes;
}

// A job-shaped file: small streams (mini sectors), one big stream, nested and empty storages.
QByteArray ValidCompoundFile()
{
    CompoundFileWriter writer;
    EXPECT_EQ(writer.WriteStream("@Header", Pattern(200, 1)), S_OK);
    EXPECT_EQ(writer.WriteStream("@Pages/Page0/Spool", Pattern(4600, 2)), S_OK);
    EXPECT_EQ(writer.WriteStream("@Pages/Page0/Preview", QByteArray()), S_OK);
    EXPECT_EQ(writer.WriteStream("@Images/Catalog", Pattern(90, 3)), S_OK);
    EXPECT_EQ(writer.CreateStorage("@Bitmaps"), S_OK);
    QByteArray bytes;
    EXPECT_EQ(writer.ToBytes(bytes), S_OK);
    return bytes;
}

bool IsStorageError(HRESULT hr)
{
    return hr == STG_E_INVALIDNAME || hr == STG_E_FILENOTFOUND || hr == STG_E_DOCFILECORRUPT;
}

// Lists and reads everything below storage, checking each answer against the documented ones.
// Storages deeper than a job file has are not followed: a damaged directory may nest without end.
void Walk(const Storage& storage, int depth)
{
    QList<StorageEntry> children;
    const HRESULT listed = storage.Children(children);
    ASSERT_TRUE(listed == S_OK || listed == STG_E_DOCFILECORRUPT) << std::hex << listed;
    for (const StorageEntry& entry : children)
    {
        if (entry.isStorage)
        {
            std::shared_ptr<Storage> child;
            const HRESULT hr = storage.OpenStorage(entry.name, child);
            ASSERT_TRUE(hr == S_OK || IsStorageError(hr)) << std::hex << hr;
            if (hr == S_OK && depth < 8)
                Walk(*child, depth + 1);
            continue;
        }
        StreamPtr stream;
        const HRESULT hr = storage.OpenStream(entry.name, stream);
        ASSERT_TRUE(hr == S_OK || IsStorageError(hr)) << std::hex << hr;
        if (hr != S_OK)
            continue;
        ULONGLONG size = 0;
        ASSERT_EQ(stream->GetSize(&size), S_OK);
        EXPECT_EQ(size, entry.size);
        // Read in pieces that do not line up with sectors, then once past the end.
        QByteArray buffer(1000, '\0');
        ULONGLONG total = 0;
        for (;;)
        {
            ULONG read = 0;
            const HRESULT r = stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &read);
            ASSERT_TRUE(r == S_OK || r == STG_E_READFAULT) << std::hex << r;
            if (r != S_OK || read == 0)
                break;
            total += read;
        }
        EXPECT_LE(total, size);
    }
}

void OpenAndWalk(const QByteArray& bytes)
{
    std::shared_ptr<CompoundFile> file;
    const HRESULT hr = CompoundFile::OpenBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()), file);
    ASSERT_TRUE(hr == S_OK || hr == STG_E_INVALIDHEADER || hr == STG_E_DOCFILECORRUPT || hr == E_OUTOFMEMORY)
        << std::hex << hr;
    if (hr == S_OK)
        Walk(*file->Root(), 0);
}

QByteArray ValidSettingsText()
{
    RegistryStore store;
    std::shared_ptr<RegNode> general, deep;
    EXPECT_EQ(store.Resolve(store.Root(RegRoot::CurrentUser), "Software\\Brackenly\\Quillmark\\General", true, general,
                            nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(store.Resolve(general, "Hot\\Folder 1", true, deep, nullptr), ERROR_SUCCESS);
    QByteArray dword(4, '\0');
    qToLittleEndian<quint32>(0x12345678, dword.data());
    QByteArray text;
    for (const char16_t c : u"C:\\Jobs \"in\"\0")
    {
        text.append(static_cast<char>(c & 0xFF));
        text.append(static_cast<char>(c >> 8));
    }
    store.PutValue(*general, "Count", REG_DWORD, dword);
    store.PutValue(*general, "Folder", REG_SZ, text.left(text.size() - 2));
    store.PutValue(*general, "Packs", REG_BINARY, Pattern(90, 4)); // wraps over lines
    store.PutValue(*deep, "", REG_SZ, QByteArray("a\0\0\0", 4));
    store.PutValue(*deep, "Odd", 0x0B, Pattern(5, 5));
    return RegistryFile::Write(store);
}

} // namespace

TEST(DamagedStorage, ValidCompoundFileWalksWhole)
{
    const QByteArray bytes = ValidCompoundFile();
    std::shared_ptr<CompoundFile> file;
    ASSERT_EQ(CompoundFile::OpenBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()), file), S_OK);
    QList<StorageEntry> children;
    ASSERT_EQ(file->Root()->Children(children), S_OK);
    EXPECT_EQ(children.size(), 4);
    Walk(*file->Root(), 0);
}

TEST(DamagedStorage, CompoundFilesGiveErrorsNotCrashes)
{
    DamagedInputs::Limits limits;
    limits.everyPositionUpTo = 0;
    limits.sampledPositions = 700;
    const int copies = DamagedInputs::ExpectOnlyCleanFailures(ValidCompoundFile(), OpenAndWalk, limits);
    EXPECT_GT(copies, 3000);
}

TEST(DamagedStorage, HugeHeaderCountsAreRefused)
{
    // The header's counts and sector numbers (sector shift, directory start, FAT sector count,
    // mini-stream cut-off, mini FAT and DIFAT chains), each set to huge values.
    const QByteArray valid = ValidCompoundFile();
    const int fields[] = {0x1E, 0x20, 0x28, 0x2C, 0x30, 0x38, 0x3C, 0x40, 0x44, 0x48, 0x4C};
    for (const int at : fields)
    {
        for (const quint32 value : {0xFFFFFFFFu, 0xFFFFFFFEu, 0x7FFFFFFFu, 0x00010000u, 0x0000FFFFu})
        {
            QByteArray damaged = valid;
            const int width = at == 0x1E || at == 0x20 ? 2 : 4;
            for (int k = 0; k < width; ++k)
                damaged[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
            SCOPED_TRACE(testing::Message() << "field " << at << " = " << std::hex << value);
            DamagedInputs::AllocationWatch watch;
            OpenAndWalk(damaged);
            EXPECT_LE(watch.Largest(), std::size_t(16) << 20);
        }
    }
}

TEST(DamagedStorage, SettingsTextLoadsWhatItCanAndWritesBackStably)
{
    const QByteArray valid = ValidSettingsText();
    {
        RegistryStore store;
        RegistryFile::Parse(valid, store);
        EXPECT_EQ(store.loadErrors, 0);
        EXPECT_EQ(RegistryFile::Write(store), valid);
    }
    const int copies = DamagedInputs::ExpectOnlyCleanFailures(valid, [](const QByteArray& text) {
        RegistryStore store;
        RegistryFile::Parse(text, store);
        // What was read, written and read again is the same file: nothing is lost on the way.
        const QByteArray written = RegistryFile::Write(store);
        RegistryStore again;
        RegistryFile::Parse(written, again);
        EXPECT_EQ(RegistryFile::Write(again), written);
    });
    EXPECT_GT(copies, 1000);
}

TEST(DamagedStorage, KeptLinesReadBackAsTheyWere)
{
    // Lines that do not parse are written back as they were read, so a second load reads the
    // same. Lines that end in a carriage return of their own lost it on every save (the reader
    // takes one off each line), and a value continuation that an empty line broke off joined its
    // next line once the empty line was dropped.
    const QByteArray texts[] = {
        QByteArray("\r\0\0\x01\xdf\r\r", 7),
        "[HKEY_CURRENT_USER\\A]\r\nnot a value\r\r\n\"v\"=dword:00000001\r\n",
        "; comment\r\r\r\n[HKEY_LOCAL_MACHINE\\B]\r\n\"x\"=\"y\"\r\r\n",
        "[HKEY_CURRENT_USER\\A]\n\"Folder\"=\"C:,\\\n\n  5a\\\"\"\n\"b\"=dword:00000002\n",
        "\"lead\"=hex:01,\\\n   \n02\n[HKEY_CURRENT_USER]\n",
        QByteArray(";  \0\x12]\n\"\xc3r=\"rd:0\xff\xffz\"\\", 21), // a broken continuation ends the file
    };
    for (const QByteArray& text : texts)
    {
        RegistryStore store;
        RegistryFile::Parse(text, store);
        const QByteArray written = RegistryFile::Write(store);
        RegistryStore again;
        RegistryFile::Parse(written, again);
        EXPECT_EQ(RegistryFile::Write(again), written) << text.toHex().toStdString();
        EXPECT_EQ(again.loadErrors, store.loadErrors) << text.toHex().toStdString();
    }

    RegistryStore store;
    RegistryFile::Parse(texts[1], store);
    RegistryStore again;
    RegistryFile::Parse(RegistryFile::Write(store), again);
    std::shared_ptr<RegNode> key;
    ASSERT_EQ(again.Resolve(again.Root(RegRoot::CurrentUser), "A", false, key, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(key->unreadLines.size(), 1);
    EXPECT_EQ(key->unreadLines.first(), QByteArray("not a value\r"));

    // The broken continuation stays unread lines, not one value, however often it is saved.
    RegistryStore first;
    RegistryFile::Parse(texts[3], first);
    RegistryStore second;
    RegistryFile::Parse(RegistryFile::Write(first), second);
    ASSERT_EQ(second.Resolve(second.Root(RegRoot::CurrentUser), "A", false, key, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegistryStore::FindValue(*key, "Folder"), nullptr);
    EXPECT_NE(RegistryStore::FindValue(*key, "b"), nullptr);
}
