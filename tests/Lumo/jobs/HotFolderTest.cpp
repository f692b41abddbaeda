// The hot-folder record: its archive form byte for byte, what a damaged record gives, and the
// "Hot" settings section through the registry.

#include "Lumo/jobs/HotFolder.h"
#include "Lumo/jobs/HotSettings.h"
#include "Lumo/print/LittleEndianBytes.h"
#include "Ostra/ArchiveMemory.h"
#include "platform/Registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// The tests pass this name to the registry themselves, so it has to match the section that
// LoadHotSettings and SaveHotSettings work on.
const QString kHot = QStringLiteral("Hot");

// Gives the archive bytes of a folder. Tests compare folders by writing both, which also covers
// stored fields that have no check of their own.
QByteArray Written(const HotFolder& folder)
{
    ArchiveMemory ar(4000);
    WriteHotFolder(ar, folder);
    return ar.Bytes();
}

// Reads bytes into folder; rethrows what the reader raises.
void ReadInto(const QByteArray& bytes, HotFolder& folder)
{
    // The archive wants a writable pointer while bytes is const. Calling data() on the copy
    // detaches it, so the caller's array stays untouched, and the copy is declared before the
    // archive so that it outlives it.
    QByteArray copy = bytes;
    ArchiveMemory ar(copy.data(), static_cast<unsigned>(copy.size()));
    ReadHotFolder(ar, folder);
}

// A folder that differs from the defaults in every field.
HotFolder Distinct()
{
    HotFolder f;
    // A fixed identity is needed for a reproducible record, because every new HotFolder starts
    // with a different one.
    f.id = QStringLiteral("AAECAwQFBgcICQoLDA0ODw");
    f.description = QStringLiteral("Hot 1");
    f.path = QStringLiteral("/srv/in");
    f.subDirectories = true;
    f.enabled = false;
    f.batchPrinting = false;
    f.closeAfterInactivity = false;
    f.minutes = 7;
    f.closeOnTrigger = true;
    f.triggerPattern = QStringLiteral("*.go");
    f.sortMode = HotFolder::SortByTime;
    f.sortNumerically = true;
    f.sortReverse = true;
    f.packId = QStringLiteral("pack");
    f.crop = CropScale(0.25, -0.5, 2.0);
    f.corrections.Set(20, 0, 0, 0, 0, 0);
    f.copies = 3;
    f.copiesFromName = false;
    f.action = HotFolder::ActionMove;
    f.prefix = QStringLiteral("p");
    f.subDirectory = QStringLiteral("done");
    return f;
}

TEST(HotFolderRecord, DefaultsAndANewIdentity)
{
    const HotFolder a, b;
    EXPECT_EQ(a.id.size(), 22);
    EXPECT_NE(a.id, b.id);
    EXPECT_TRUE(a.description.isEmpty());
    EXPECT_TRUE(a.path.isEmpty());
    EXPECT_FALSE(a.subDirectories);
    EXPECT_TRUE(a.enabled);
    EXPECT_TRUE(a.batchPrinting);
    EXPECT_TRUE(a.closeAfterInactivity);
    EXPECT_EQ(a.minutes, 1);
    EXPECT_FALSE(a.closeOnTrigger);
    EXPECT_EQ(a.sortMode, 1);
    EXPECT_FALSE(a.sortNumerically);
    EXPECT_FALSE(a.sortReverse);
    EXPECT_TRUE(a.packId.isEmpty());
    EXPECT_EQ(a.crop.scale, 1.0);
    EXPECT_EQ(a.corrections, Corrections());
    EXPECT_EQ(a.copies, 1);
    EXPECT_TRUE(a.copiesFromName);
    EXPECT_EQ(a.action, 1);
    EXPECT_EQ(a.prefix, QStringLiteral("~"));
    EXPECT_TRUE(a.subDirectory.isEmpty());
}

// The expected bytes are put together by hand and not by a second call of the writer, so a changed
// field order, width or version word fails here even if reader and writer still agree with each
// other.
TEST(HotFolderRecord, WrittenFieldByField)
{
    LittleEndianBytes e;
    // This is the version word of the record itself. The identity, the pack id, the crop and the
    // corrections each open with a further one, since they are stored as nested values with their
    // own version.
    e.u16(0x0100);
    e.u16(0x0100).str(QStringLiteral("AAECAwQFBgcICQoLDA0ODw"));
    e.str(QStringLiteral("Hot 1")).str(QStringLiteral("/srv/in"));
    // Only subDirectories is 1. The three zeros are flags that default to true and that Distinct
    // turns off, so a writer that stored defaults would be caught.
    e.u8(1).u8(0).u8(0).u8(0);
    e.u16(7);
    e.u8(1);
    e.str(QStringLiteral("*.go"));
    // The sort mode and the action take 32 bits, while the minutes and the copies take 16.
    e.i32(2);
    e.u8(1).u8(1);
    e.u16(0x0100).str(QStringLiteral("pack"));
    e.u16(0x0100).f64(0.25).f64(-0.5).f64(2.0);
    e.u16(0x0100).f32(2.0f).f32(1.0f).f32(1.0f).f32(1.0f).f32(0.0f); // red +20, the rest 0
    e.u16(3);
    e.u8(0);
    e.i32(3);
    e.str(QStringLiteral("p")).str(QStringLiteral("done"));
    EXPECT_EQ(Written(Distinct()).toHex(), e.bytes.toHex());
}

TEST(HotFolderRecord, ReadBackWritesTheSameBytes)
{
    HotFolder wide = Distinct();
    // One character lies inside Latin-1 and the euro sign outside it, so a text form of one byte
    // per character would lose the description.
    wide.description = QString::fromUtf8("Bl\xC3\xA4tter \xE2\x82\xAC");
    wide.corrections.Set(-40, 12, 3, 40, -20, 25); // the sixth value needs the second form
    wide.crop = CropScale(0.456, -2.0, 1.0);       // clamped, not rounded: x stays 0.456
    HotFolder plain;
    plain.path = QStringLiteral("/srv/plain");
    for (const HotFolder& original : {Distinct(), wide, plain, HotFolder()}) {
        const QByteArray bytes = Written(original);
        // The new folder has an identity of its own, so the equal ids below show that the reader
        // replaced it with the stored one.
        HotFolder read;
        ReadInto(bytes, read);
        EXPECT_EQ(Written(read).toHex(), bytes.toHex());
        EXPECT_EQ(read.id, original.id);
        EXPECT_EQ(read.description, original.description);
        EXPECT_EQ(read.corrections, original.corrections);
    }
}

TEST(HotFolderRecord, CropFlagAndIntsAreNotStored)
{
    HotFolder f = Distinct();
    f.crop.flag = 9;
    f.crop.reserved1 = 5;
    f.crop.reserved2 = 6;
    HotFolder read;
    // The flag is preset to a value that neither the default nor the written folder has. Reading 0
    // afterwards shows that the reader resets it and does not just leave it alone.
    read.crop.flag = 3;
    ReadInto(Written(f), read);
    EXPECT_EQ(read.crop.x, 0.25);
    EXPECT_EQ(read.crop.flag, 0);
    EXPECT_EQ(read.crop.reserved1, 1);
    EXPECT_EQ(read.crop.reserved2, 1);
}

TEST(HotFolderRecord, StoredCropOutsideItsRangesIsBroughtIn)
{
    QByteArray bytes = Written(Distinct());
    LittleEndianBytes crop;
    crop.u16(0x0100).f64(0.25).f64(-0.5).f64(2.0);
    LittleEndianBytes wild;
    // The replacement has the same length as the original, 2 + 3 x 8 = 26 bytes, so the fields
    // after the crop keep their places and still read correctly.
    wild.u16(0x0100).f64(std::numeric_limits<double>::quiet_NaN()).f64(-9.0).f64(1e300);
    // The crop is found by its bytes and not by a fixed offset. A result of -1 would mean that the
    // layout no longer matches, and the assertion stops before anything is replaced.
    const int at = bytes.indexOf(crop.bytes);
    ASSERT_GT(at, 0);
    bytes.replace(at, crop.bytes.size(), wild.bytes);
    HotFolder read;
    ReadInto(bytes, read);
    // A NaN compares false with both bounds, so an ordinary clamp would let it through; it has to
    // become 0.0. The other two values end at the nearest bound: -9.0 at -1.5 and 1e300 at 5.0.
    EXPECT_EQ(read.crop.x, 0.0);
    EXPECT_EQ(read.crop.y, -1.5);
    EXPECT_EQ(read.crop.scale, 5.0);
}

TEST(HotFolderRecord, ForeignMajorIsRefusedAsHot61)
{
    QByteArray bytes = Written(Distinct());
    // The version word is little-endian, so its second byte holds the major: 0x0100 becomes
    // 0x0200.
    bytes[1] = 0x02;
    HotFolder read;
    const QString id = read.id;
    try {
        ReadInto(bytes, read);
        FAIL() << "a record of major 2 was read";
    } catch (const Archive::BadSchema& e) {
        EXPECT_EQ(e.File(), "Hot");
        EXPECT_EQ(e.Line(), 61);
    }
    // The version is checked before a field is filled in, so a refused record leaves the folder
    // with the identity it had.
    EXPECT_EQ(read.id, id);
}

TEST(HotFolderRecord, EveryShortRecordEndsTheRead)
{
    const QByteArray bytes = Written(Distinct());
    // The loop runs from the empty record to the one that lacks only its last byte. The reader
    // must raise for each, which means that no field at the end is optional.
    for (int length = 0; length < bytes.size(); ++length) {
        HotFolder read;
        EXPECT_THROW(ReadInto(bytes.left(length), read), Archive::EndOfFile) << length;
    }
}

// Gives each test a registry in a temporary directory and known values in the global hot folder
// settings, which LoadHotSettings fills and SaveHotSettings writes out.
class HotSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The variable is set before a registry is opened and names a file in the test's own
        // directory.
        qputenv("QUILLMARK_CONFIG", dir.filePath(QStringLiteral("global.reg")).toUtf8());
        registry = Open(QStringLiteral("Quillmark.reg"));
        // These settings are globals that outlive a test, so they are set here to make the result
        // independent of the order in which tests run.
        HotPollingEnabled = true;
        HotPollPeriod = 60;
        HotFolderList.clear();
    }
    void TearDown() override { HotFolderList.clear(); }

    // Makes a new registry object over a file in the temporary directory. To see what another
    // object saved, that one must be flushed before the same name is opened again.
    std::unique_ptr<Registry> Open(const QString& name)
    {
        auto r = std::make_unique<Registry>(dir.filePath(name));
        r->SetRegistryKey(QStringLiteral("Brackenly"));
        r->SetProfileName(QStringLiteral("Quillmark"));
        return r;
    }

    // Stores raw bytes under a folder's value name without going through SaveHotSettings, so that
    // a test can plant damaged, missing or surplus records. Numbers start at 1.
    void StoreFolder(int number, const QByteArray& bytes)
    {
        ASSERT_TRUE(registry->WriteProfileBinary(kHot, HotFolderValueName(number), bytes));
    }

    QStringList ValueNames() const { return registry->SectionKey(kHot, false).ValueNames(); }

    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first, while the directory still exists.
    std::unique_ptr<Registry> registry;
};

TEST_F(HotSettingsTest, WithoutTheSectionPollingIsOnEveryMinuteWithNoFolders)
{
    // All three settings are moved off their defaults first, so loading has to reset them and
    // cannot pass by leaving them alone.
    HotPollingEnabled = false;
    HotPollPeriod = 5;
    HotFolderList.append(HotFolder());
    LoadHotSettings(*registry);
    EXPECT_TRUE(HotPollingEnabled);
    EXPECT_EQ(HotPollPeriod, 60);
    EXPECT_TRUE(HotFolderList.isEmpty());
}

TEST_F(HotSettingsTest, SavedAndLoadedByteExact)
{
    HotPollingEnabled = false;
    HotPollPeriod = 15;
    HotFolder second;
    second.path = QStringLiteral("/srv/two");
    second.action = 7; // no action: kept as it is
    HotFolderList = {Distinct(), second};
    SaveHotSettings(*registry);
    // The fallback of -1 equals none of the expected numbers, so a value that was not stored
    // cannot pass for a stored one.
    EXPECT_EQ(registry->GetProfileInt(kHot, QStringLiteral("Enabled"), -1), 0);
    EXPECT_EQ(registry->GetProfileInt(kHot, QStringLiteral("Period"), -1), 15);
    EXPECT_EQ(registry->GetProfileInt(kHot, QStringLiteral("NoFolders"), -1), 2);
    QByteArray stored;
    // List index 0 is stored as Folder1.
    ASSERT_TRUE(registry->GetProfileBinary(kHot, QStringLiteral("Folder1"), stored));
    EXPECT_EQ(stored.toHex(), Written(Distinct()).toHex());
    ASSERT_TRUE(registry->Flush());

    // Through the file and back: a second save of what was loaded writes the same file.
    HotFolderList.clear();
    // The opposite of the saved value, which is also the default, so the false expected below can
    // only come from the file.
    HotPollingEnabled = true;
    auto reloaded = Open(QStringLiteral("Quillmark.reg"));
    LoadHotSettings(*reloaded);
    EXPECT_FALSE(HotPollingEnabled);
    EXPECT_EQ(HotPollPeriod, 15);
    ASSERT_EQ(HotFolderList.size(), 2);
    EXPECT_EQ(HotFolderList[0].id, Distinct().id);
    EXPECT_EQ(HotFolderList[1].path, QStringLiteral("/srv/two"));
    EXPECT_EQ(HotFolderList[1].action, 7);
    auto copy = Open(QStringLiteral("copy.reg"));
    SaveHotSettings(*copy);
    ASSERT_TRUE(copy->Flush());
    QFile a(dir.filePath(QStringLiteral("Quillmark.reg"))), b(dir.filePath(QStringLiteral("copy.reg")));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The files can only be equal because identities are loaded and saved again; a folder given a
    // new id on the way would change its record.
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(HotSettingsTest, ShrinkingTheListDeletesTheRecordsBeyondIt)
{
    for (int i = 0; i < 5; ++i)
        HotFolderList.append(HotFolder());
    SaveHotSettings(*registry);
    // The first save wrote Folder1 to Folder5, so this record lies beyond the old count too. The
    // second save must delete 3, 4, 5 and also 9, which means going by the values that exist and
    // not by the stored number.
    StoreFolder(9, Written(Distinct())); // left behind by a damaged count
    HotFolderList = HotFolderList.mid(0, 2);
    SaveHotSettings(*registry);
    EXPECT_EQ(ValueNames(), (QStringList{"Enabled", "Period", "NoFolders", "Folder1", "Folder2"}));
}

TEST_F(HotSettingsTest, DamagedRecordBecomesADefaultFolderWithoutAPath)
{
    // A "move" folder whose record breaks off after the path: with half its fields it would be a
    // "delete" folder on the same path.
    HotFolder move = Distinct();
    move.enabled = true;
    const QByteArray whole = Written(move);
    QByteArray foreign = whole;
    foreign[1] = 0x02;
    // The cut leaves the path readable but ends the record early, so the reader raises only after
    // it has already filled in several fields.
    StoreFolder(1, whole.left(whole.size() - 10));
    StoreFolder(2, foreign);
    StoreFolder(3, whole);
    ASSERT_TRUE(registry->WriteProfileInt(kHot, QStringLiteral("NoFolders"), 3));
    LoadHotSettings(*registry);
    ASSERT_EQ(HotFolderList.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const HotFolder& f = HotFolderList[i];
        EXPECT_TRUE(f.path.isEmpty()) << i;
        // A new identity shows that the half-read folder was thrown away and not merely stripped
        // of its path.
        EXPECT_NE(f.id, move.id) << i;
        // ActionDelete is the default action, which is why the empty path matters: the replacement
        // folder points at no directory.
        EXPECT_EQ(f.action, HotFolder::ActionDelete) << i;
        EXPECT_TRUE(f.description.isEmpty()) << i;
    }
    // A damaged record keeps its place in the list and does not stop the sound ones after it from
    // loading.
    EXPECT_EQ(HotFolderList[2].path, move.path);
    EXPECT_EQ(HotFolderList[2].action, HotFolder::ActionMove);
}

TEST_F(HotSettingsTest, FolderCountIsClampedToTheRecordsThatExist)
{
    struct Case
    {
        int noFolders;
        QList<int> stored;
        int expected;
    };
    // The expected size is the smaller of the stored count and the highest record number, and
    // never below 0. With a count of 4 and records 1 and 3 the limit is 3, so the list gets three
    // entries and the second has no path.
    const Case cases[] = {
        {2000000000, {1, 2}, 2}, // a damaged count makes no empty folders
        {-5, {1}, 0},
        {4, {1, 3}, 3},           // a gap keeps its (empty) place
        {2, {1, 2, 3}, 2},        // records beyond the count stay out
        {3, {}, 0},
    };
    for (const Case& c : cases) {
        // Records of the previous case would otherwise raise the highest number found.
        registry->DeleteProfileSection(kHot);
        for (int n : c.stored) {
            HotFolder f;
            f.path = QStringLiteral("/srv/%1").arg(n);
            StoreFolder(n, Written(f));
        }
        ASSERT_TRUE(registry->WriteProfileInt(kHot, QStringLiteral("NoFolders"), c.noFolders));
        LoadHotSettings(*registry);
        ASSERT_EQ(HotFolderList.size(), c.expected) << c.noFolders;
        for (int i = 0; i < HotFolderList.size(); ++i)
            EXPECT_EQ(HotFolderList[i].path.isEmpty(), !c.stored.contains(i + 1)) << c.noFolders << " " << i;
    }
}

} // namespace
