/*
 * Pins the stored form of a pack collection byte for byte, and what loading does with records that
 * are absent, cut short or wrong. The helpers spell out records by hand instead of calling
 * CPacks::Write, so reader and writer are held against the layout and not just against one
 * another. Store puts raw bytes where LoadPacks looks for them. Read throws Archive::BadSchema on
 * a foreign major version, whereas LoadPacks returns false for it, as it does for a truncated
 * record, whose complete packs it keeps.
 */
#include "LittleEndianBytes.h"
#include "Lumo/print/CPacks.h"
#include "Ostra/ArchiveMemory.h"
#include "platform/Registry.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The identity of {B7869EBn-085A-4FBE-B569-27F984481BC4}, spelled out from the GUID's bytes.
QString DefaultId(int n)
{
    // The first three GUID fields are laid out little-endian, so B7869EBn becomes Bn 9E 86 B7 and
    // the varying digit lands in the first byte. The last eight bytes stay in written order.
    const QByteArray bytes = QByteArray::fromHex("B09E86B75A08BE4FB56927F984481BC4");
    QByteArray b = bytes;
    b[0] = static_cast<char>(0xB0 + n);
    // 16 bytes give 24 base64 characters, two of them padding, which leaves an id of 22.
    QString text = QString::fromLatin1(b.toBase64());
    text.remove(QLatin1Char('='));
    text.replace(QLatin1Char('/'), QLatin1Char('-'));
    return text;
}

void Id(LittleEndianBytes& out, const QString& id) { out.u16(0x0100).str(id); }

// Layout of a pack: schema word, id with a schema word of its own, name, 32-bit lens count, then
// four floats or 16 bytes per lens. The cut positions in the truncation test depend on it.
void Pack(LittleEndianBytes& out, const QString& id, const QString& name, std::initializer_list<Lens> lenses)
{
    out.u16(0x0100);
    Id(out, id);
    out.str(name).i32(static_cast<int>(lenses.size()));
    for (const Lens& l : lenses)
        out.f32(l.x).f32(l.y).f32(l.cx).f32(l.cy);
}

QByteArray DefaultRecord()
{
    LittleEndianBytes out;
    out.u16(0x0100).i32(4);
    Pack(out, DefaultId(0), QStringLiteral("8x10"), {{0, 0, 8, 10}});
    Pack(out, DefaultId(1), QStringLiteral("2-5x7"), {{0, 0, 7, 5}, {0, 5, 7, 5}});
    Pack(out, DefaultId(2), QString::fromUtf8("4-3\xC2\xBDx5"), {{0, 0, 3.5f, 5}, {3.5f, 0, 3.5f, 5}, {0, 5, 3.5f, 5}, {3.5f, 5, 3.5f, 5}});
    Pack(out, DefaultId(3), QStringLiteral("8-Wallet"),
         {{0, 0, 3.5f, 2.5f}, {3.5f, 0, 3.5f, 2.5f}, {0, 2.5f, 3.5f, 2.5f}, {3.5f, 2.5f, 3.5f, 2.5f},
          {0, 5, 3.5f, 2.5f}, {3.5f, 5, 3.5f, 2.5f}, {0, 7.5f, 3.5f, 2.5f}, {3.5f, 7.5f, 3.5f, 2.5f}});
    out.i32(0);
    return out.bytes;
}

QByteArray Written(const CPacks& packs)
{
    ArchiveMemory ar(4000);
    packs.Write(ar);
    return ar.Bytes();
}

class CPacksRecord : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The environment belongs to the whole process, so the value outlives the test; the next
        // SetUp points it to its own directory.
        qputenv("QUILLMARK_CONFIG", dir.filePath(QStringLiteral("global.reg")).toUtf8());
        registry = std::make_unique<Registry>(dir.filePath(QStringLiteral("Quillmark.reg")));
        registry->SetRegistryKey(QStringLiteral("Brackenly"));
        registry->SetProfileName(QStringLiteral("Quillmark"));
    }

    void Store(const QByteArray& bytes) { ASSERT_TRUE(registry->WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packs"), bytes)); }

    // Declared before registry so that it is destroyed after it: the directory goes away once the
    // Registry over its file is gone.
    QTemporaryDir dir;
    std::unique_ptr<Registry> registry;
};

TEST_F(CPacksRecord, DefaultPacksWrittenByteExact)
{
    const QByteArray expected = DefaultRecord();
    EXPECT_EQ(Written(CPacks::MakeDefaultPacks()).toHex(), expected.toHex());
    // The third name holds U+00BD, so it goes out as 16-bit text.
    EXPECT_TRUE(expected.contains(QByteArray::fromHex("FFFEFF0634002D003300BD00")));
}

TEST_F(CPacksRecord, DefaultsWhenNothingIsStored)
{
    CPacks packs;
    ASSERT_TRUE(packs.LoadPacks(*registry));
    ASSERT_EQ(packs.GetPackCount(), 4);
    EXPECT_EQ(packs.GetSetCount(), 0);
    const char* names[] = {"8x10", "2-5x7", "4-3\xC2\xBDx5", "8-Wallet"};
    const int lenses[] = {1, 2, 4, 8};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(packs.GetPack(PackKey(i)).GetId(), DefaultId(i));
        EXPECT_EQ(packs.GetPack(PackKey(i)).GetName(), QString::fromUtf8(names[i]));
        EXPECT_EQ(packs.GetPack(PackKey(i)).GetLensCount(), lenses[i]);
    }
    EXPECT_EQ(DefaultId(0).size(), 22);
    ASSERT_TRUE(packs.LoadPacks(*registry));
    EXPECT_EQ(packs.GetPackCount(), 4);
}

TEST_F(CPacksRecord, SaveAndLoadGiveAnEqualCollection)
{
    CPacks packs = CPacks::MakeDefaultPacks();
    CPacks::CSet set(QStringLiteral("set-id"), QString::fromUtf8("Schul\xC3\xA9"));
    set.AddItem({DefaultId(1), QStringLiteral("Two 5x7"), QStringLiteral("F2")});
    set.AddItem({QStringLiteral("gone"), QString(), QString()});
    packs.AddSet(set);
    packs.AddSet(CPacks::CSet(QStringLiteral("empty"), QString()));
    ASSERT_TRUE(packs.SavePacks(*registry));

    // Saved through to the file: a fresh registry over it reads the same collection.
    Registry reopened(registry->FilePath());
    reopened.SetRegistryKey(QStringLiteral("Brackenly"));
    reopened.SetProfileName(QStringLiteral("Quillmark"));
    CPacks back;
    ASSERT_TRUE(back.LoadPacks(reopened));
    EXPECT_TRUE(back == packs);
    EXPECT_EQ(back.GetSet(PackKey(0)).GetItem(1).packId, QStringLiteral("gone"));
    EXPECT_FALSE(back.ContainsPack(PackKey(back.GetSet(PackKey(0)).GetItem(1).packId)));

    // An empty collection is a stored value too: it does not bring the defaults back.
    ASSERT_TRUE(CPacks().SavePacks(*registry));
    // The object still holds the packs of the load before, so a count of 0 shows that loading
    // replaces them.
    ASSERT_TRUE(back.LoadPacks(*registry));
    EXPECT_EQ(back.GetPackCount(), 0);
}

TEST_F(CPacksRecord, CutOffInsideAPackKeepsTheWholePacksBeforeIt)
{
    const QByteArray full = DefaultRecord();
    // The record up to the third pack's name, and a little into its lenses.
    const int third = full.indexOf(QByteArray::fromHex("FFFEFF06"));
    ASSERT_GT(third, 0);
    const int size = static_cast<int>(full.size());
    // The third name has a 4-byte prefix and 6 characters of 2 bytes, so it ends at third + 16,
    // the lens count at third + 20 and the first lens at third + 36.
    struct
    {
        int cut;
        // Packs expected to survive. The set count takes the last 4 bytes, so a cut at size - 5
        // costs the final lens one byte and with it the fourth pack, while size - 1 leaves all
        // four complete although the load still fails.
        int packs;
    } cases[] = {
        {third - 10, 2}, // inside the third pack's id
        {third + 14, 2}, // inside its name
        {third + 20, 2}, // after its lens count
        {third + 30, 2}, // inside a lens
        {size - 5, 3},   // inside the last lens of the fourth pack
        {size - 1, 4},   // inside the set count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        Store(full.left(c.cut));
        CPacks packs;
        EXPECT_FALSE(packs.LoadPacks(*registry));
        ASSERT_EQ(packs.GetPackCount(), c.packs);
        EXPECT_EQ(packs.GetSetCount(), 0);
        for (int i = 0; i < c.packs; ++i)
            EXPECT_TRUE(packs.GetPack(PackKey(i)) == CPacks::MakeDefaultPacks().GetPack(PackKey(i)));
    }
}

TEST_F(CPacksRecord, LyingCountsEndTheReadWithoutHalfAPack)
{
    LittleEndianBytes out;
    out.u16(0x0100).i32(0x7FFFFFFF);
    Pack(out, QStringLiteral("A"), QStringLiteral("ok"), {{0, 0, 1, 1}});
    out.u16(0x0100);
    Id(out, QStringLiteral("B"));
    // 0x10000000 lenses of 16 bytes would be 4 GiB, a size that wraps to 0 in 32 bits. Data for
    // one lens follows, yet B must be dropped whole and not kept with that single lens.
    out.str(QStringLiteral("liar")).i32(0x10000000).f32(1).f32(1).f32(1).f32(1);
    Store(out.bytes);
    CPacks packs;
    EXPECT_FALSE(packs.LoadPacks(*registry));
    ASSERT_EQ(packs.GetPackCount(), 1);
    EXPECT_EQ(packs.GetPack(PackKey(0)).GetName(), QStringLiteral("ok"));

    LittleEndianBytes negative;
    negative.u16(0x0100).i32(-3);
    Store(negative.bytes);
    // The pack "ok" is still in the object from the load before; a count of -3 fails the load and
    // leaves the collection empty.
    EXPECT_FALSE(packs.LoadPacks(*registry));
    EXPECT_EQ(packs.GetPackCount(), 0);
}

TEST_F(CPacksRecord, SchemaWords)
{
    struct
    {
        const char* what;
        QByteArray bytes;
        // The line BadSchema must report, which tells the three refused schema words apart. It has
        // to be updated here when the reader's reported lines move.
        int line;
    } cases[] = {
        {"collection of major 2", LittleEndianBytes().u16(0x0200).i32(0).i32(0).bytes, 425},
        {"pack of major 2", [] {
             LittleEndianBytes o;
             o.u16(0x0100).i32(1).u16(0x0200);
             Id(o, QStringLiteral("A"));
             o.str(QString()).i32(0).i32(0);
             return o.bytes;
         }(), 70},
        {"set of major 2", [] {
             LittleEndianBytes o;
             o.u16(0x0100).i32(0).i32(1).u16(0x0201);
             Id(o, QStringLiteral("S"));
             o.str(QString()).i32(0);
             return o.bytes;
         }(), 136},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveMemory ar(c.bytes.data(), static_cast<unsigned>(c.bytes.size()));
        CPacks packs;
        try {
            packs.Read(ar);
            ADD_FAILURE() << "no exception";
        } catch (const Archive::BadSchema& e) {
            EXPECT_EQ(e.File(), "Packs");
            EXPECT_EQ(e.Line(), c.line);
        }
        EXPECT_EQ(packs.GetPackCount(), 0);
        Store(c.bytes);
        EXPECT_FALSE(packs.LoadPacks(*registry));
        EXPECT_EQ(packs.GetPackCount(), 0);
    }

    // Any minor of major 1 at all three words.
    LittleEndianBytes minors;
    // The high byte is the major version and the low byte the minor, so 0x01FF, 0x0107 and 0x0101
    // are all major 1.
    minors.u16(0x01FF).i32(1).u16(0x0107);
    Id(minors, QStringLiteral("A"));
    minors.str(QStringLiteral("p")).i32(0).i32(1).u16(0x0101);
    Id(minors, QStringLiteral("S"));
    minors.str(QStringLiteral("s")).i32(0);
    Store(minors.bytes);
    CPacks packs;
    EXPECT_TRUE(packs.LoadPacks(*registry));
    EXPECT_EQ(packs.GetPackCount(), 1);
    EXPECT_EQ(packs.GetSetCount(), 1);
}

TEST_F(CPacksRecord, ABadSchemaLeavesTheCollectionAsItWas)
{
    CPacks packs = CPacks::MakeDefaultPacks();
    // The record is nothing but the refused schema word. Here the collection starts out filled, so
    // the four packs left show that Read checks this word before it clears anything.
    QByteArray bytes = LittleEndianBytes().u16(0x0300).bytes;
    ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
    EXPECT_THROW(packs.Read(ar), Archive::BadSchema);
    EXPECT_EQ(packs.GetPackCount(), 4);
}

} // namespace
