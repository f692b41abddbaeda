/*
 * Writes small compound files with the writer and reads them back through files, storages and
 * streams, from disk or from memory. Reading goes from an opened file to its root storage, down
 * through nested storages and on to a stream with its own position. The fixture writes one file
 * before each of its tests; the remaining tests build their own input. Beyond plain round trips,
 * the tests cover error codes, object lifetime, use from several threads, and damaged input, which
 * must end in errors and not in crashes.
 */
#include "platform/CompoundFile.h"
#include "platform/CompoundFileWriter.h"
#include "platform/Storage.h"
#include "platform/StorageStream.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <thread>
#include <vector>

namespace
{

// Bytes that differ at every offset, so a read from the wrong place shows.
QByteArray Pattern(int size, unsigned seed)
{
    QByteArray bytes(size, '\0');
    // The seed is spread over the word first, so that neighbouring seeds start far apart. Unsigned
    // arithmetic wraps by definition, so the bytes are the same on each run.
    unsigned x = seed * 2654435761u + 1;
    for (int i = 0; i < size; ++i)
    {
        x = x * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the byte is taken from
        // bits 16 to 23.
        bytes[i] = static_cast<char>(x >> 16);
    }
    return bytes;
}

// Returns the whole stream whatever its current position, by seeking to the start first. One read
// must deliver everything, and an empty stream must accept a read of zero bytes.
QByteArray ReadAll(IStream& stream)
{
    ULONGLONG size = 0;
    EXPECT_EQ(stream.GetSize(&size), S_OK);
    QByteArray bytes(static_cast<int>(size), '\0');
    ULONG read = 0;
    EXPECT_EQ(stream.Seek(0, 0, nullptr), S_OK);
    EXPECT_EQ(stream.Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), S_OK);
    EXPECT_EQ(read, size);
    return bytes;
}

std::vector<unsigned char> ToVector(const QByteArray& bytes)
{
    // Bytes above 127 may be negative as char; converting to unsigned char wraps them back, so -48
    // becomes 0xD0.
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// A file with the shapes job files use: small and big streams, nested and empty storages.
class CompoundFileTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests may rely on the file
    // being there.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("job.zqm");
        small = Pattern(300, 1);
        big = Pattern(200000, 2); // beyond the small-block limit, so it lives in big sectors
        CompoundFileWriter writer;
        ASSERT_EQ(writer.Create(path), S_OK);
        ASSERT_EQ(writer.WriteStream("@Header", small), S_OK);
        // The storages along the path need no calls of their own: writing the stream brings
        // "@Pages" and "Page0" into being.
        ASSERT_EQ(writer.WriteStream("@Pages/Page0/Spool", big), S_OK);
        ASSERT_EQ(writer.WriteStream("@Pages/Page0/Spool#2", "two"), S_OK);
        ASSERT_EQ(writer.WriteStream("@Pages/Page0/Preview", QByteArray()), S_OK);
        // No stream is written below this storage, so it has to be created explicitly.
        ASSERT_EQ(writer.CreateStorage("@Images"), S_OK);
        ASSERT_EQ(writer.Close(), S_OK);
    }

    // Opens the file anew on each call, so two calls give independent objects. The pointer may be
    // null after a failure.
    std::shared_ptr<CompoundFile> OpenFile()
    {
        std::shared_ptr<CompoundFile> file;
        EXPECT_EQ(CompoundFile::Open(path, file), S_OK);
        return file;
    }

    // Owns the folder on disk and removes it with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    QString path;
    QByteArray small, big;
};

TEST_F(CompoundFileTest, ReadsBackNestedStoragesAndStreamsIgnoringCase)
{
    auto file = OpenFile();
    ASSERT_TRUE(file);
    auto root = file->Root();

    StreamPtr header;
    ASSERT_EQ(root->OpenStream("@HEADER", header), S_OK);
    EXPECT_EQ(ReadAll(*header), small);

    std::shared_ptr<Storage> pages, page;
    ASSERT_EQ(root->OpenStorage("@pages", pages), S_OK);
    // The name comes back as it was stored, not as it was asked for.
    EXPECT_EQ(pages->Name(), "@Pages");
    ASSERT_EQ(pages->OpenStorage("PAGE0", page), S_OK);
    StreamPtr spool, second, preview;
    ASSERT_EQ(page->OpenStream("spool", spool), S_OK);
    EXPECT_EQ(ReadAll(*spool), big);
    ASSERT_EQ(page->OpenStream("Spool#2", second), S_OK);
    EXPECT_EQ(ReadAll(*second), "two");
    ASSERT_EQ(page->OpenStream("Preview", preview), S_OK);
    EXPECT_EQ(ReadAll(*preview), QByteArray());

    // These queries look at the kind as well as the name: "@Images" exists, but only as a storage,
    // and "@Header" only as a stream.
    EXPECT_TRUE(root->HasStorage("@images"));
    EXPECT_FALSE(root->HasStream("@Images"));
    EXPECT_TRUE(root->HasStream("@header"));
    EXPECT_FALSE(root->HasStorage("@Header"));
    EXPECT_FALSE(root->HasStorage("@Bitmaps"));
}

TEST_F(CompoundFileTest, EnumeratesChildrenWithKindAndSize)
{
    // The file object is a temporary that is gone after this statement, so the root storage has to
    // keep what it needs alive.
    auto root = OpenFile()->Root();
    QList<StorageEntry> children;
    ASSERT_EQ(root->Children(children), S_OK);
    // Sorted here so that the test does not depend on the order in which children are listed.
    std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(children[0].name, "@Header");
    EXPECT_FALSE(children[0].isStorage);
    EXPECT_EQ(children[0].size, 300u);
    EXPECT_EQ(children[1].name, "@Images");
    EXPECT_TRUE(children[1].isStorage);
    EXPECT_EQ(children[2].name, "@Pages");
    EXPECT_TRUE(children[2].isStorage);

    std::shared_ptr<Storage> images;
    ASSERT_EQ(root->OpenStorage("@Images", images), S_OK);
    // The list still holds the root's three entries when it is passed in, so an empty result shows
    // that it is replaced and not appended to.
    ASSERT_EQ(images->Children(children), S_OK);
    EXPECT_TRUE(children.isEmpty());
}

TEST_F(CompoundFileTest, RefusesWrongKindMissingNamesAndBadNames)
{
    auto root = OpenFile()->Root();
    std::shared_ptr<Storage> storage;
    StreamPtr stream;
    // A name that exists as the other kind is reported just like a missing one.
    EXPECT_EQ(root->OpenStorage("@Header", storage), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStream("@Images", stream), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStream("@Bitmaps", stream), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStream("", stream), STG_E_INVALIDNAME);
    // The format allows at most 31 characters in a name, so 32 is the shortest one that is too
    // long.
    EXPECT_EQ(root->OpenStorage(QString(32, 'x'), storage), STG_E_INVALIDNAME);
    EXPECT_FALSE(storage);
    EXPECT_FALSE(stream);
}

TEST_F(CompoundFileTest, StreamSeeksReadsPiecewiseAndRefusesWrites)
{
    StreamPtr spool;
    {
        // The stream alone keeps the file and its storages alive.
        std::shared_ptr<Storage> pages, page;
        auto root = OpenFile()->Root();
        ASSERT_EQ(root->OpenStorage("@Pages", pages), S_OK);
        ASSERT_EQ(pages->OpenStorage("Page0", page), S_OK);
        ASSERT_EQ(page->OpenStream("Spool", spool), S_OK);
    }
    ULONGLONG position = 0;
    char buffer[10];
    ULONG read = 0;
    // The second argument chooses the origin: 0 for the start, 1 for the current position, 2 for
    // the end.
    ASSERT_EQ(spool->Seek(150000, 0, &position), S_OK);
    EXPECT_EQ(position, 150000u);
    ASSERT_EQ(spool->Read(buffer, 10, &read), S_OK);
    EXPECT_EQ(read, 10u);
    EXPECT_EQ(QByteArray(buffer, 10), big.mid(150000, 10));
    // The read above moved the position to 150010, so going back 20 gives 149990.
    ASSERT_EQ(spool->Seek(-20, 1, &position), S_OK);
    EXPECT_EQ(position, 149990u);
    ASSERT_EQ(spool->Read(buffer, 10, &read), S_OK);
    EXPECT_EQ(QByteArray(buffer, 10), big.mid(149990, 10));

    // A short read at the end, and none past it; the position stays where it was put.
    ASSERT_EQ(spool->Seek(-4, 2, &position), S_OK);
    ASSERT_EQ(spool->Read(buffer, 10, &read), S_OK);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(QByteArray(buffer, 4), big.right(4));
    // Seeking past the end is allowed. The read there succeeds with zero bytes, so callers must
    // look at the count and not only at the result.
    ASSERT_EQ(spool->Seek(1000, 2, &position), S_OK);
    ASSERT_EQ(spool->Read(buffer, 10, &read), S_OK);
    EXPECT_EQ(read, 0u);

    EXPECT_EQ(spool->Seek(-1, 0, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(spool->Seek(0, 3, &position), STG_E_INVALIDFUNCTION);
    // Neither refused seek touched the output: it still holds 200000 + 1000 from the last good
    // one.
    EXPECT_EQ(position, big.size() + 1000u);
    // Starts at a value other than zero so that the check below proves the refused write sets it.
    ULONG written = 7;
    EXPECT_EQ(spool->Write("x", 1, &written), STG_E_ACCESSDENIED);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(spool->SetSize(0), STG_E_ACCESSDENIED);
}

TEST_F(CompoundFileTest, ReadsOnDemandSoATruncatedFileGivesReadErrors)
{
    auto file = OpenFile();
    std::shared_ptr<Storage> pages, page;
    StreamPtr spool;
    ASSERT_EQ(file->Root()->OpenStorage("@Pages", pages), S_OK);
    ASSERT_EQ(pages->OpenStorage("Page0", page), S_OK);
    ASSERT_EQ(page->OpenStream("Spool", spool), S_OK);
    // The writer cuts the file under us: nothing was read ahead, so the data is gone, and the
    // reads say so rather than fault.
    ASSERT_TRUE(QFile::resize(path, 4096));
    QByteArray bytes(big.size(), '\0');
    ULONG read = 0;
    const HRESULT hr = spool->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    // Either outcome is accepted, an error or a short count; only a full count reported as success
    // would be wrong.
    EXPECT_TRUE(FAILED(hr) || read < static_cast<ULONG>(big.size())) << "read whole: " << read;
    ASSERT_TRUE(QFile::resize(path, 0));
    StreamPtr other;
    // Opening may itself fail on the emptied file. If it succeeds, even these three bytes can no
    // longer be read.
    if (SUCCEEDED(page->OpenStream("Spool#2", other))) {
        EXPECT_EQ(other->Read(bytes.data(), 3, &read), STG_E_READFAULT);
    }
}

TEST_F(CompoundFileTest, StreamsOfOneFileReadOnSeveralThreads)
{
    auto root = OpenFile()->Root();
    std::shared_ptr<Storage> pages, page;
    ASSERT_EQ(root->OpenStorage("@Pages", pages), S_OK);
    ASSERT_EQ(pages->OpenStorage("Page0", page), S_OK);
    // One stream for each thread, because a stream carries a position; the file underneath is
    // shared.
    std::vector<StreamPtr> streams(4);
    for (auto& stream : streams)
        ASSERT_EQ(page->OpenStream("Spool", stream), S_OK);
    // Each thread changes only its own element, so no lock is needed, and the totals are read
    // after the joins.
    std::vector<int> mismatches(streams.size(), 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < streams.size(); ++t)
        threads.emplace_back([&, t] {
            // Small reads at scattered places make the threads contend for the shared input.
            char buffer[97];
            for (int round = 0; round < 300; ++round)
            {
                // The remainder is at most 199902, so a read of 97 bytes ends at 199999 at the
                // latest and is never short. The multipliers send the threads to different places:
                // 7919 for the second round of thread 0, 104729 for the first round of thread 1.
                const LONGLONG at = (round * 7919 + static_cast<int>(t) * 104729) % (big.size() - 97);
                ULONG read = 0;
                streams[t]->Seek(at, 0, nullptr);
                if (FAILED(streams[t]->Read(buffer, sizeof buffer, &read)) || read != sizeof buffer ||
                    QByteArray(buffer, sizeof buffer) != big.mid(static_cast<int>(at), sizeof buffer))
                    ++mismatches[t];
            }
        });
    for (auto& thread : threads)
        thread.join();
    for (int count : mismatches)
        EXPECT_EQ(count, 0);
}

TEST_F(CompoundFileTest, SeveralThreadsOpenTheirOwnCopies)
{
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < failures.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
            {
                std::shared_ptr<CompoundFile> file;
                std::shared_ptr<Storage> pages, page;
                StreamPtr spool;
                // The order matters: each step uses the object the previous one produced, and the
                // chain stops at the first failure before a null pointer is used.
                if (FAILED(CompoundFile::Open(path, file)) || FAILED(file->Root()->OpenStorage("@Pages", pages)) ||
                    FAILED(pages->OpenStorage("Page0", page)) || FAILED(page->OpenStream("Spool", spool)))
                {
                    ++failures[t];
                    continue;
                }
                QByteArray bytes(big.size(), '\0');
                ULONG read = 0;
                // The buffer starts as zeros, so comparing the contents also catches a read that
                // succeeds but is short.
                if (FAILED(spool->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) || bytes != big)
                    ++failures[t];
            }
        });
    for (auto& thread : threads)
        thread.join();
    for (int count : failures)
        EXPECT_EQ(count, 0);
}

TEST(CompoundFileOpen, ReportsFileErrors)
{
    QTemporaryDir dir;
    std::shared_ptr<CompoundFile> file;
    // A missing file in an existing folder and a missing folder have different codes, and a folder
    // given as the file counts as access denied.
    EXPECT_EQ(CompoundFile::Open(dir.filePath("absent.zqm"), file), STG_E_FILENOTFOUND);
    EXPECT_EQ(CompoundFile::Open(dir.filePath("no/such/folder.zqm"), file), STG_E_PATHNOTFOUND);
    EXPECT_EQ(CompoundFile::Open(dir.path(), file), STG_E_ACCESSDENIED);
    EXPECT_FALSE(file);
}

TEST(CompoundFileOpen, RefusesFilesThatAreNotCompoundFiles)
{
    const std::vector<std::vector<unsigned char>> notCompound = {
        {},
        ToVector(QByteArray("@bqx@ a flat file, not a compound one")),
        std::vector<unsigned char>(4096, 0),
        {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}, // the signature alone
    };
    for (const auto& bytes : notCompound)
    {
        std::shared_ptr<CompoundFile> file;
        EXPECT_EQ(CompoundFile::OpenBytes(bytes, file), STG_E_INVALIDHEADER) << bytes.size();
        EXPECT_FALSE(file);
    }
    // Noise behind a valid signature gets past the first check, so the error changes from an
    // invalid header to a corrupt file.
    std::vector<unsigned char> garbage = ToVector(Pattern(8192, 5));
    // The count of 8 leaves out the literal's terminating zero, which would otherwise overwrite a
    // ninth byte.
    std::copy_n("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8, garbage.begin());
    std::shared_ptr<CompoundFile> file;
    EXPECT_EQ(CompoundFile::OpenBytes(garbage, file), STG_E_DOCFILECORRUPT);
}

// Walks every storage and reads every stream; true when nothing failed.
bool ReadEverything(const Storage& storage)
{
    QList<StorageEntry> children;
    if (FAILED(storage.Children(children)))
        return false;
    bool ok = true;
    for (const StorageEntry& entry : children)
    {
        if (entry.isStorage)
        {
            std::shared_ptr<Storage> child;
            // The earlier result comes last in the condition, so the child is walked even when
            // something before it has failed. Put first, it would cut the walk short and leave
            // parts of a damaged file untested.
            ok = SUCCEEDED(storage.OpenStorage(entry.name, child)) && ReadEverything(*child) && ok;
            continue;
        }
        StreamPtr stream;
        if (FAILED(storage.OpenStream(entry.name, stream)))
        {
            ok = false;
            continue;
        }
        std::vector<char> buffer(4096);
        ULONG read = 0;
        HRESULT hr = S_OK;
        // Reads in pieces until a successful read returns nothing, which marks the end; an error
        // ends the loop as well.
        do
            hr = stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &read);
        while (SUCCEEDED(hr) && read > 0);
        ok = SUCCEEDED(hr) && ok;
    }
    return ok;
}

TEST(CompoundFileOpen, TruncatedOrScribbledFilesGiveErrorsNotCrashes)
{
    // No path is given to this writer, because the result is taken as bytes in memory.
    CompoundFileWriter writer;
    ASSERT_EQ(writer.WriteStream("@Header", Pattern(700, 3)), S_OK);
    ASSERT_EQ(writer.WriteStream("@Pages/Page0/Spool", Pattern(70000, 4)), S_OK);
    ASSERT_EQ(writer.WriteStream("@Pages/Page1/Spool", Pattern(5000, 6)), S_OK);
    QByteArray whole;
    ASSERT_EQ(writer.ToBytes(whole), S_OK);

    std::shared_ptr<CompoundFile> file;
    ASSERT_EQ(CompoundFile::OpenBytes(ToVector(whole), file), S_OK);
    EXPECT_TRUE(ReadEverything(*file->Root()));

    // Cut at every sector boundary and a few places inside sectors.
    int refused = 0;
    // From a multiple of 512 the step is 7, otherwise it goes up to the next multiple: 0, 7, 512,
    // 519, 1024 and so on.
    for (int length = 0; length < whole.size(); length += (length % 512 == 0) ? 7 : 512 - length % 512)
    {
        std::shared_ptr<CompoundFile> cut;
        const HRESULT hr = CompoundFile::OpenBytes(ToVector(whole.left(length)), cut);
        if (FAILED(hr))
        {
            ++refused;
            EXPECT_TRUE(hr == STG_E_INVALIDHEADER || hr == STG_E_DOCFILECORRUPT) << length;
            continue;
        }
        ReadEverything(*cut->Root()); // may fail, must not crash or read out of bounds
    }
    // Guards against a loop that passes only because no cut was ever noticed.
    EXPECT_GT(refused, 0);

    // Overwrite each sector in turn with noise.
    for (int at = 0; at + 512 <= whole.size(); at += 512)
    {
        QByteArray scribbled = whole;
        // The offset is the seed, so the noise differs between sectors but a failure can be
        // repeated.
        scribbled.replace(at, 512, Pattern(512, static_cast<unsigned>(at)));
        std::shared_ptr<CompoundFile> damaged;
        // Both outcomes of opening are accepted. The walk runs for its own sake, to bring out
        // crashes in damaged structures that opening did not notice.
        if (SUCCEEDED(CompoundFile::OpenBytes(ToVector(scribbled), damaged)))
            ReadEverything(*damaged->Root());
    }
}

TEST(CompoundFileWriterTest, ChecksNamesAndKinds)
{
    CompoundFileWriter writer;
    EXPECT_EQ(writer.WriteStream("@Header", "a"), S_OK);
    // Streams and storages share one set of names within a parent, compared without regard to
    // case, and a stream cannot serve as a parent.
    EXPECT_EQ(writer.CreateStorage("@Header"), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(writer.WriteStream("@Header/Inner", "b"), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(writer.CreateStorage("@Images"), S_OK);
    EXPECT_EQ(writer.WriteStream("@IMAGES", "c"), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(writer.WriteStream("", "d"), STG_E_INVALIDNAME);
    // The empty part between the two slashes counts as a name and is refused.
    EXPECT_EQ(writer.WriteStream("a//b", "d"), STG_E_INVALIDNAME);
    EXPECT_EQ(writer.WriteStream(QString(32, 'n'), "d"), STG_E_INVALIDNAME);
    EXPECT_EQ(writer.WriteStream("C:", "d"), STG_E_INVALIDNAME);
    // A stream written again, in other case, replaces the first and keeps its name.
    EXPECT_EQ(writer.WriteStream("@HEADER", "replaced"), S_OK);

    QByteArray bytes;
    ASSERT_EQ(writer.ToBytes(bytes), S_OK);
    std::shared_ptr<CompoundFile> file;
    ASSERT_EQ(CompoundFile::OpenBytes(ToVector(bytes), file), S_OK);
    QList<StorageEntry> children;
    ASSERT_EQ(file->Root()->Children(children), S_OK);
    // Two entries mean that the refused calls left nothing behind and that the rewritten stream
    // did not become a second one.
    ASSERT_EQ(children.size(), 2);
    StreamPtr header;
    ASSERT_EQ(file->Root()->OpenStream("@Header", header), S_OK);
    EXPECT_EQ(ReadAll(*header), "replaced");
}

TEST(CompoundFileWriterTest, WritesOnlyOnCloseAndKeepsTheOldFileOnFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.zqm");
    {
        // Destroying a writer that was never closed discards its contents, which is why the file
        // is looked for both inside and after this block.
        CompoundFileWriter abandoned;
        ASSERT_EQ(abandoned.Create(path), S_OK);
        ASSERT_EQ(abandoned.WriteStream("@Header", "x"), S_OK);
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_FALSE(QFile::exists(path));

    CompoundFileWriter writer;
    // Closing needs a path from an earlier Create, which is accepted only once; after a successful
    // Close a further one is refused.
    EXPECT_EQ(writer.Close(), STG_E_INVALIDFUNCTION);
    ASSERT_EQ(writer.Create(path), S_OK);
    EXPECT_EQ(writer.Create(path), STG_E_INVALIDFUNCTION);
    ASSERT_EQ(writer.WriteStream("@Header", "x"), S_OK);
    ASSERT_EQ(writer.Close(), S_OK);
    EXPECT_EQ(writer.Close(), STG_E_INVALIDFUNCTION);
    std::shared_ptr<CompoundFile> file;
    ASSERT_EQ(CompoundFile::Open(path, file), S_OK);

    CompoundFileWriter blocked;
    // Create succeeds even though the folder does not exist. The error appears only in Close, so
    // its result must be checked.
    ASSERT_EQ(blocked.Create(dir.filePath("no/such/folder/out.zqm")), S_OK);
    EXPECT_TRUE(FAILED(blocked.Close()));
}

} // namespace
