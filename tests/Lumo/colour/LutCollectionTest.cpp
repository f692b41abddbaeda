/*
 * Checks lookup-table lists from byte form to use: writing and rereading them, surviving damaged
 * data, storing them in a registry file, composing two tables and handing a table to a target.
 * Table builds a byte array, Entry puts it into a named entry with a fresh id, and Written and
 * Read carry a list through an in-memory archive. The damage tests change bytes between those two
 * calls and count what still comes back. One test works on the LutCollection instance shared by
 * the process, so it clears that instance before it ends.
 */
#include "Lumo/colour/ApplyLutTable.h"
#include "Lumo/colour/ComposeLuts.h"
#include "Lumo/colour/LutCollection.h"

#include "Ostra/ArchiveMemory.h"
#include "Ostra/ComError.h"
#include "Ostra/SafeArray.h"
#include "imaging/LutTableVariant.h"
#include "imaging/LutTarget.h"
#include "platform/Registry.h"
#include "support/DamagedInputs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <functional>

namespace
{

// A table of the given shape whose entry j of channel c is value(c, j).
Variant Table(int entries, int channels, const std::function<int(int, int)>& value, LONG channelLower = 0)
{
    // The entry index is the first dimension, which varies fastest in a SafeArray, so each
    // channel's curve lies in one contiguous run. That is why the fill below writes to c * entries
    // + j: with 256 entries, entry 5 of channel 2 is byte 517. channelLower changes only the
    // bounds, not this layout.
    const std::array<SafeArrayBound, 2> bounds{SafeArrayBound{0, static_cast<ULONG>(entries)},
                                               SafeArrayBound{channelLower, static_cast<ULONG>(channels)}};
    SafeArray array;
    EXPECT_EQ(SafeArray::Create(VT_UI1, bounds, array), S_OK);
    for (int c = 0; c < channels; ++c)
        for (int j = 0; j < entries; ++j)
            array.Data()[c * entries + j] = static_cast<BYTE>(value(c, j));
    return Variant(array);
}

// The offset makes the curves of different entries distinguishable: with offset 2, input 255 maps
// to 257 % 256 = 1. The same curve goes into all four channels.
LutEntry Entry(const char* name, int offset)
{
    LutEntry entry;
    entry.id = NewObjectID();
    entry.name = QString::fromLatin1(name);
    entry.SetPrintKind();
    EXPECT_EQ(entry.GetObject()->SetTable(Table(256, 4, [offset](int, int j) { return (j + offset) % 256; })), S_OK);
    return entry;
}

QByteArray Written(const LutList& list)
{
    ArchiveMemory ar(4000);
    WriteLutList(ar, list);
    return ar.Bytes();
}

// Takes the bytes by value because the archive wants a writable pointer; data() then detaches this
// copy, so the caller's array stays as it was. Exceptions from ReadLutList pass through to the
// caller.
LutList Read(QByteArray bytes)
{
    ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
    LutList list;
    ReadLutList(ar, list);
    return list;
}

std::vector<CString> Names(const LutList& list)
{
    std::vector<CString> names;
    for (const LutEntry& e : list.entries)
        names.push_back(e.name);
    return names;
}

LutList ThreeEntries()
{
    LutList list;
    list.entries = {Entry("warm", 1), Entry("cool", 2), Entry("flat", 3)};
    return list;
}

TEST(LutListTest, RoundTripKeepsOrderIdentitiesKindsAndCurves)
{
    const LutList list = ThreeEntries();
    const LutList back = Read(Written(list));
    ASSERT_EQ(back.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.entries[i].id, list.entries[i].id);
        EXPECT_EQ(back.entries[i].name, list.entries[i].name);
        EXPECT_EQ(back.entries[i].kind, LutEntry::PrintKind);
        Variant a, b;
        list.entries[i].GetTable(a);
        back.entries[i].GetTable(b);
        EXPECT_EQ(a.Array(), b.Array());
    }
}

TEST(LutListTest, DamagedCurveDropsOnlyItsEntry)
{
    const LutList list = ThreeEntries();
    QByteArray bytes = Written(list);
    // The second curve's own data begins after its class id; break its magic.
    const QByteArray magic("QLUT");
    // Searching from first + 1 finds the second curve's magic. The assertion also stops the test
    // if it is missing, as indexOf would then return -1 and the write below would miss its target.
    const int first = bytes.indexOf(magic);
    const int second = bytes.indexOf(magic, first + 1);
    ASSERT_GT(second, first);
    bytes[second] = 'X';
    // The third entry must survive as well, so the reader has to find the start of the next entry
    // even after rejecting a curve.
    EXPECT_EQ(Names(Read(bytes)), (std::vector<CString>{QStringLiteral("warm"), QStringLiteral("flat")}));
}

TEST(LutListTest, EntryWithoutObjectIsStoredWithoutCurve)
{
    LutList list;
    LutEntry bare;
    bare.id = NewObjectID();
    bare.name = QStringLiteral("bare");
    list.entries = {bare};
    const LutList back = Read(Written(list));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_FALSE(back.entries[0].Object());
    // Starts out holding a number, so the test fails if GetTable merely leaves its argument alone
    // when the entry has no object.
    Variant table = Variant(LONG(1));
    back.entries[0].GetTable(table);
    EXPECT_TRUE(table.IsEmpty());
}

TEST(LutListTest, FindByIdComparesExactly)
{
    const LutList list = ThreeEntries();
    EXPECT_EQ(list.FindById(list.entries[1].id).name, QStringLiteral("cool"));
    // A miss returns a default entry by value rather than raising an error, so callers recognise
    // it by the empty id.
    for (const CString& text : {CString(), list.entries[1].id.toLower(), list.entries[1].id + QLatin1Char(' ')}) {
        const LutEntry none = list.FindById(text);
        EXPECT_TRUE(none.id.isEmpty());
        EXPECT_TRUE(none.name.isEmpty());
    }
}

// Counts and lengths that claim more than the data holds end the list with what was read.
TEST(LutListTest, ListsStopAtTheEndOfTheirData)
{
    LutList one;
    one.entries = {Entry("only", 0)};
    const QByteArray valid = Written(one);
    // The count is a 32-bit value behind two leading bytes, the second of which is the major
    // schema number changed in a later test.
    const int countAt = 2;

    struct Case
    {
        const char* what;
        std::function<void(QByteArray&)> damage;
        int entries;
    };
    // The length to be damaged starts right after the first '*' in the stream. A change to the
    // stored format has to keep this offset and countAt in step.
    const int lengthAt = valid.indexOf('*') + 1;
    // Writes the lowest byte first, so 0x7FFFFFF0 is stored as F0 FF FF 7F.
    const auto put32 = [](QByteArray& b, int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>(v >> (8 * i));
    };
    // A count that is too large still yields the one good entry, while 0xFFFFFFFF reads as -1 and
    // yields none. The bad lengths and the cut curve hit the only entry, so nothing is left to
    // return.
    const Case cases[] = {
        {"huge count", [&](QByteArray& b) { put32(b, countAt, 0x7FFFFFFF); }, 1},
        {"negative count", [&](QByteArray& b) { put32(b, countAt, 0xFFFFFFFF); }, 0},
        {"negative length", [&](QByteArray& b) { put32(b, lengthAt, 0x80000000); }, 0},
        {"oversized length", [&](QByteArray& b) { put32(b, lengthAt, 0x7FFFFFF0); }, 0},
        {"cut in the curve", [&](QByteArray& b) { b.chop(3); }, 0},
    };
    for (const Case& c : cases) {
        QByteArray bytes = valid;
        c.damage(bytes);
        EXPECT_EQ(Read(bytes).Count(), c.entries) << c.what;
    }

    // A huge count after many good entries: every entry, then the end.
    LutList list = ThreeEntries();
    QByteArray many = Written(list);
    put32(many, countAt, 0x7FFFFFFF);
    EXPECT_EQ(Read(many).Count(), 3);
}

TEST(LutListTest, OtherMajorSchemaIsRefusedAndLeavesTheList)
{
    QByteArray bytes = Written(ThreeEntries());
    bytes[1] = 2;
    // Read is not used here because its local list would vanish with the exception; the test needs
    // the list afterwards to see that the schema is refused before any entry is touched.
    ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
    LutList list = ThreeEntries();
    EXPECT_THROW(ReadLutList(ar, list), Archive::BadSchema);
    EXPECT_EQ(list.Count(), 3);
}

TEST(LutListTest, DamagedListsFailCleanly)
{
    const QByteArray valid = Written(ThreeEntries());
    // An archive exception is an accepted outcome for damaged bytes; any other exception goes on
    // to the helper. Input that does load must yield a list whose written form stays the same
    // after another read and write.
    DamagedInputs::ExpectOnlyCleanFailures(valid, [](const QByteArray& bytes) {
        try {
            const LutList list = Read(bytes);
            // What was read writes and reads back to the same list.
            EXPECT_EQ(Written(Read(Written(list))), Written(list));
        } catch (const Archive::Exception&) {
        }
    });
}

TEST(LutCollectionTest, SavesLoadsAndClearsBothLists)
{
    QTemporaryDir dir;
    Registry registry(dir.filePath(QStringLiteral("settings.reg")));
    LutCollection& luts = LutCollection::Instance();
    luts.General().entries = {Entry("general", 5)};
    luts.Print() = ThreeEntries();
    luts.Save(registry);
    QByteArray stored;
    EXPECT_TRUE(registry.GetProfileBinary(QStringLiteral("LUTs"), QStringLiteral("Print"), stored));
    EXPECT_EQ(stored, Written(luts.Print()));

    // This list is never handed to the collection, yet Clear is expected to empty it too. Lists
    // filled before a call to Clear must therefore not be relied on after it, which is why the
    // names checked below come from a new ThreeEntries().
    LutList other = ThreeEntries();
    luts.Clear();
    EXPECT_EQ(luts.General().Count(), 0);
    EXPECT_EQ(luts.Print().Count(), 0);
    EXPECT_EQ(other.Count(), 0);

    luts.Load(registry);
    EXPECT_EQ(Names(luts.General()), std::vector<CString>{QStringLiteral("general")});
    EXPECT_EQ(Names(luts.Print()), Names(ThreeEntries()));

    // A damaged value loads what it can, and nothing escapes.
    registry.WriteProfileBinary(QStringLiteral("LUTs"), QStringLiteral("Print"), stored.left(stored.size() - 10));
    // The second byte is a major schema of 7, which is refused, so the general list keeps what the
    // previous Load gave it. The explicit length is needed because the text begins with a zero
    // byte. The shortened print value loses only its last entry, and its result replaces the old
    // list instead of being appended.
    registry.WriteProfileBinary(QStringLiteral("LUTs"), QStringLiteral("General"), QByteArray("\x00\x07", 2));
    luts.Load(registry);
    EXPECT_EQ(Names(luts.General()), std::vector<CString>{QStringLiteral("general")});
    EXPECT_EQ(Names(luts.Print()), (std::vector<CString>{QStringLiteral("warm"), QStringLiteral("cool")}));
    luts.Clear();
}

TEST(ComposeLutsTest, EveryByteGoesThroughTheSecondTable)
{
    // Composing replaces each byte v of the first table with entry v of the same channel in the
    // second. For channel 1 and entry 100 the ramp gives 307 % 256 = 51, which the inverting table
    // turns into 204.
    const auto ramp = [](int c, int j) { return (j * 3 + c * 7) % 256; };
    const Variant a = Table(256, 3, ramp);
    // Compares contents only, leaving out the bounds, so tables whose channels start at different
    // numbers can be checked against each other.
    const auto bytesOf = [](const Variant& v) {
        return QByteArray(reinterpret_cast<const char*>(v.Array().Data()), static_cast<int>(v.Array().DataSize()));
    };

    struct Case
    {
        const char* what;
        Variant b;
        bool composed;
        std::function<int(int, int)> expected;
    };
    // The refused cases expect the plain ramp, as a failed call must leave the first table
    // unchanged. Their all-zero second tables would show at once if they were applied.
    const Case cases[] = {
        {"identity", Table(256, 3, [](int, int j) { return j; }), true, ramp},
        {"inverting", Table(256, 3, [](int, int j) { return 255 - j; }), true, [&](int c, int j) { return 255 - ramp(c, j); }},
        {"per channel", Table(256, 3, [](int c, int j) { return c == 1 ? 0 : j; }), true,
         [&](int c, int j) { return c == 1 ? 0 : ramp(c, j); }},
        {"four channels against three", Table(256, 4, [](int, int) { return 0; }), false, ramp},
        {"fewer entries", Table(128, 3, [](int, int) { return 0; }), false, ramp},
        {"channels from 1", Table(256, 3, [](int, int) { return 0; }, 1), false, ramp},
        {"not an array", Variant(LONG(3)), false, ramp},
    };
    for (const Case& c : cases) {
        // ComposeLuts works in place on its first argument, so each case starts from its own copy
        // of a.
        Variant composed = a;
        EXPECT_EQ(ComposeLuts(composed, c.b), c.composed) << c.what;
        EXPECT_EQ(bytesOf(composed), bytesOf(Table(256, 3, c.expected))) << c.what;
    }

    // Tables with channels from 2 compose like those from 0.
    Variant high = Table(256, 2, ramp, 2);
    EXPECT_TRUE(ComposeLuts(high, Table(256, 2, [](int, int j) { return 255 - j; }, 2)));
    EXPECT_EQ(bytesOf(high), bytesOf(Table(256, 2, [&](int c, int j) { return 255 - ramp(c, j); })));
}

TEST(ComposeLutsTest, EmptyTablesAndIndexesPastAShortTable)
{
    const Variant b = Table(256, 4, [](int, int j) { return j / 2; });
    Variant a;
    // An empty first table takes over the second and counts as success; an empty second table is
    // reported as false and changes nothing.
    EXPECT_TRUE(ComposeLuts(a, b));
    EXPECT_EQ(a.Array(), b.Array());
    EXPECT_FALSE(ComposeLuts(a, Variant()));
    EXPECT_EQ(a.Array(), b.Array());

    // Two-entry tables: a value of 200 would index far past b's second entry.
    Variant shortA = Table(2, 3, [](int, int j) { return j == 0 ? 1 : 200; });
    const Variant before = shortA;
    // Entry 0 holds 1 and could be mapped, but the 200 in entry 1 makes the whole call fail. The
    // first table must come back untouched, not half composed.
    EXPECT_FALSE(ComposeLuts(shortA, Table(2, 3, [](int, int j) { return 1 - j; })));
    EXPECT_EQ(shortA.Array(), before.Array());
    Variant inRange = Table(2, 3, [](int, int j) { return j; });
    EXPECT_TRUE(ComposeLuts(inRange, Table(2, 3, [](int, int j) { return 1 - j; })));
    EXPECT_EQ(inRange.Array(), Table(2, 3, [](int, int j) { return 1 - j; }).Array());
}

// Counts the calls, keeps the last table and returns whatever answer is set, so a test can also
// play a target that refuses the table.
class RecordingTarget : public LutTarget
{
public:
    HRESULT ApplyLutTable(const Variant& table) override
    {
        ++calls;
        last = table;
        return answer;
    }
    int calls = 0;
    Variant last;
    HRESULT answer = S_OK;
};

TEST(ApplyLutTableTest, HandsOnlyRealTablesToObjectsThatTakeThem)
{
    RecordingTarget target;
    // An empty table means there is nothing to apply, which is a success without a call to the
    // target. A real table with no target gives false.
    EXPECT_TRUE(ApplyLutTable(Variant(), &target));
    EXPECT_EQ(target.calls, 0);
    const Variant table = Table(256, 3, [](int, int j) { return j; });
    EXPECT_FALSE(ApplyLutTable(table, nullptr));
    EXPECT_TRUE(ApplyLutTable(table, &target));
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(target.last.Array(), table.Array());
    // A failing result from the target must surface as a ComError carrying the same code, not as a
    // false return.
    target.answer = E_INVALIDARG;
    try {
        ApplyLutTable(table, &target);
        ADD_FAILURE() << "no error raised";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
    }
}

TEST(LutEntryTest, KindSetsTheObjectsMode)
{
    LutEntry entry;
    // GetObject creates the object on first use, whereas Object only returns what is already
    // there.
    EXPECT_EQ(entry.GetObject()->Mode(), Lut::GeneralMode);
    entry.SetPrintKind();
    EXPECT_EQ(entry.Object()->Mode(), Lut::PrintMode);
    LutEntry copy = entry;
    copy.SetGeneralKind();
    EXPECT_EQ(entry.Object()->Mode(), Lut::GeneralMode); // copies share the object
    // Here the kind is set before any object exists, and the object created later must still pick
    // it up.
    LutEntry print;
    print.SetPrintKind();
    EXPECT_EQ(print.GetObject()->Mode(), Lut::PrintMode);
}

} // namespace
