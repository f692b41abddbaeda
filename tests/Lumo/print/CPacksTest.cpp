/*
 * Tests CPacks as a value type: finding packs and sets by PackKey, the geometry a pack derives
 * from its lenses, and what happens to data shared between copies. PackOf and ThreePacks build the
 * collections that the lookup and copy tests start from, so the expected indexes depend on the
 * order in which ThreePacks adds its packs. The geometry tests need no collection and ask the
 * packs directly. The last test lets one thread read a copy while another keeps replacing its own
 * collection.
 */
#include "Lumo/print/CPacks.h"
#include <gtest/gtest.h>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

CPacks::CPack PackOf(const char* id, const char* name, std::initializer_list<Lens> lenses)
{
    CPacks::CPack pack(QString::fromLatin1(id), QString::fromLatin1(name));
    for (const Lens& l : lenses)
        pack.AddLens(l);
    return pack;
}

// Ids are A, B and B again, with one, two and no lenses. The third pack can be reached by position
// 2 but not by its id, because a search for B stops at position 1.
CPacks ThreePacks()
{
    CPacks packs;
    packs.AddPack(PackOf("A", "one", {{0, 0, 8, 10}}));
    packs.AddPack(PackOf("B", "two", {{0, 0, 7, 5}, {0, 5, 7, 5}}));
    packs.AddPack(PackOf("B", "duplicate id", {}));
    return packs;
}

TEST(CPacksLookup, PositionsAndIds)
{
    const CPacks packs = ThreePacks();
    EXPECT_EQ(packs.GetPackCount(), 3);
    EXPECT_EQ(packs.GetSetCount(), 0);

    // A bare position is answered as it stands, even past the end.
    EXPECT_EQ(packs.IndexOfPack(PackKey(3)), 3);
    EXPECT_EQ(packs.IndexOfPack(PackKey(-1)), -1);
    // An id ignores the position; the first match wins; ids compare as exact text.
    EXPECT_EQ(packs.IndexOfPack(PackKey(0, QStringLiteral("B"))), 1);
    EXPECT_EQ(packs.IndexOfPack(PackKey(QStringLiteral("b"))), -1);
    EXPECT_EQ(packs.GetPack(PackKey(QStringLiteral("B"))).GetName(), QStringLiteral("two"));
    EXPECT_EQ(packs.GetPack(PackKey(2)).GetName(), QStringLiteral("duplicate id"));
}

// ContainsPack has to agree with GetPack for each key in the table: true where GetPack returns,
// false where it throws. IndexOfPack cannot stand in for this check, since it answers 3 for
// position 3 of three packs.
TEST(CPacksLookup, ContainsOnlyWhatGetPackCanReturn)
{
    const CPacks packs = ThreePacks();
    struct Case
    {
        PackKey key;
        bool contained;
    } cases[] = {
        {PackKey(0), true},
        {PackKey(2), true},
        {PackKey(3), false}, // out of range: GetPack would throw
        {PackKey(-1), false},
        {PackKey(-7), false},
        {PackKey(QStringLiteral("A")), true},
        {PackKey(QStringLiteral("missing")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.position);
        EXPECT_EQ(packs.ContainsPack(c.key), c.contained);
        if (c.contained)
            EXPECT_NO_THROW(packs.GetPack(c.key));
        else
            EXPECT_THROW(packs.GetPack(c.key), std::out_of_range);
    }
    // Without packs or sets, even position 0 is out of range.
    const CPacks empty;
    EXPECT_FALSE(empty.ContainsPack(PackKey(0)));
    EXPECT_FALSE(empty.ContainsSet(PackKey(0)));
    EXPECT_THROW(empty.GetSet(PackKey(0)), std::out_of_range);
}

TEST(CPacksLookup, OutOfRangeText)
{
    const CPacks packs = ThreePacks();
    try {
        packs.GetPack(PackKey(QStringLiteral("missing")));
        // FAIL records the failure and returns from the test, so the handler below cannot hide a
        // missing exception.
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        // The exact text is pinned as well as the type, so rewording the exception breaks this
        // test.
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
    // Pack 0 has one lens, so index 1 is just past its end; pack 2 has none, so index 0 already
    // is.
    EXPECT_THROW(packs.GetPack(PackKey(0)).GetLens(1), std::out_of_range);
    EXPECT_THROW(packs.GetPack(PackKey(2)).GetLens(0), std::out_of_range);
}

TEST(CPacksLookup, SetsLikePacks)
{
    CPacks packs;
    CPacks::CSet set(QStringLiteral("S1"), QStringLiteral("Schools"));
    // The last text is the item's key. The first names pack A, which this collection does not
    // hold, and AddSet still takes the set.
    set.AddItem({QStringLiteral("A"), QStringLiteral("Large"), QStringLiteral("L")});
    packs.AddSet(set);
    EXPECT_EQ(packs.GetSetCount(), 1);
    EXPECT_TRUE(packs.ContainsSet(PackKey(QStringLiteral("S1"))));
    EXPECT_FALSE(packs.ContainsSet(PackKey(1)));
    const CPacks::CSet& got = packs.GetSet(PackKey(QStringLiteral("S1")));
    ASSERT_EQ(got.GetItemCount(), 1);
    EXPECT_EQ(got.GetItem(0).key, QStringLiteral("L"));
    EXPECT_THROW(got.GetItem(1), std::out_of_range);
}

TEST(CPackGeometry, Bounds)
{
    // GetBounds fills left, top, width and height, not right and bottom. For the two stacked
    // lenses the lower one ends at 5 + 5 = 10, which becomes the height.
    float l, t, w, h;
    PackOf("", "2-5x7", {{0, 0, 7, 5}, {0, 5, 7, 5}}).GetBounds(l, t, w, h);
    EXPECT_EQ(l, 0.f);
    EXPECT_EQ(t, 0.f);
    EXPECT_EQ(w, 7.f);
    EXPECT_EQ(h, 10.f);

    // Left and top may come from different lenses: x 0.5 from the second, y 2 from the first. The
    // right edge is max(1 + 3, 0.5 + 1) = 4, so the width is 3.5; the bottom is max(2 + 4, 3 + 1)
    // = 6, so the height is 4.
    PackOf("", "offset", {{1, 2, 3, 4}, {0.5f, 3, 1, 1}}).GetBounds(l, t, w, h);
    EXPECT_EQ(l, 0.5f);
    EXPECT_EQ(t, 2.f);
    EXPECT_EQ(w, 3.5f);
    EXPECT_EQ(h, 4.f);

    // A pack without lenses gives an inverted box: 1000000 - 2000000 puts the right edge at
    // -1000000, before the left one. Callers have to expect a negative size here, not zero.
    CPacks::CPack().GetBounds(l, t, w, h);
    EXPECT_EQ(l, 1000000.f);
    EXPECT_EQ(t, 1000000.f);
    EXPECT_EQ(w, -2000000.f);
    EXPECT_EQ(h, -2000000.f);
}

TEST(CPackGeometry, LensSizes)
{
    const CPacks::CPack wallet = PackOf("", "8-Wallet",
        {{0, 0, 3.5f, 2.5f}, {3.5f, 0, 3.5f, 2.5f}, {0, 2.5f, 3.5f, 2.5f}, {3.5f, 2.5f, 3.5f, 2.5f},
         {0, 5, 3.5f, 2.5f}, {3.5f, 5, 3.5f, 2.5f}, {0, 7.5f, 3.5f, 2.5f}, {3.5f, 7.5f, 3.5f, 2.5f}});
    // Eight equal lenses give one entry, in thousandths of the lens unit: 3.5 becomes 3500. With
    // true the longer side is the width, with false the shorter one.
    PaperSizeList land = wallet.GetLensSizes(true);
    ASSERT_EQ(land.sizes.size(), 1);
    EXPECT_EQ(land.sizes[0].width, 3500);
    EXPECT_EQ(land.sizes[0].height, 2500);
    EXPECT_TRUE(land.sizes[0].usable);
    EXPECT_TRUE(land.sizes[0].name.isEmpty());
    EXPECT_EQ(land.sizes[0].kind, 0);
    PaperSizeList port = wallet.GetLensSizes(false);
    ASSERT_EQ(port.sizes.size(), 1);
    EXPECT_EQ(port.sizes[0].width, 2500);
    EXPECT_EQ(port.sizes[0].height, 3500);

    // A lens turned the other way is the same size; distinct sizes keep their first order.
    const CPacks::CPack mixed = PackOf("", "mixed", {{0, 0, 4, 6}, {0, 0, 5, 7}, {0, 0, 6, 4}, {0, 0, 2, 2}});
    // The 6x4 lens repeats the 4x6 one and adds nothing, so four lenses give three sizes: 6000 x
    // 4000, 7000 x 5000 and 2000 x 2000.
    const PaperSizeList m = mixed.GetLensSizes(true);
    ASSERT_EQ(m.sizes.size(), 3);
    EXPECT_EQ(m.sizes[0].width, 6000);
    EXPECT_EQ(m.sizes[0].height, 4000);
    EXPECT_EQ(m.sizes[1].width, 7000);
    EXPECT_EQ(m.sizes[2].width, 2000);
    EXPECT_EQ(m.reserved2, 1);
    EXPECT_EQ(m.reserved5, 0.5);
    EXPECT_EQ(m.reserved9, 3);
}

TEST(CPackGeometry, SameSizePack)
{
    const CPacks::CPack p = CPacks::CPack::MakeSameSizePack(4.5f, 6);
    EXPECT_TRUE(p.GetId().isEmpty());
    EXPECT_TRUE(p.GetName().isEmpty());
    ASSERT_EQ(p.GetLensCount(), 1);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(p.GetLens(0), (Lens{0, 0, 4.5f, 6}));
}

TEST(CPacksCopyOnWrite, EditingACopyLeavesTheOriginal)
{
    CPacks packs = ThreePacks();
    CPacks::CPack copy = packs.GetPack(PackKey(1));
    copy.AddLens({1, 1, 1, 1});
    EXPECT_EQ(copy.GetLensCount(), 3);
    EXPECT_EQ(packs.GetPack(PackKey(1)).GetLensCount(), 2);

    // The snapshot has to keep its three packs although the collection it was copied from is
    // cleared and refilled right after.
    CPacks snapshot = packs;
    packs.ClearPacks();
    packs.AddPack(copy);
    EXPECT_EQ(snapshot.GetPackCount(), 3);
    EXPECT_EQ(snapshot.GetPack(PackKey(1)).GetLensCount(), 2);
    EXPECT_EQ(packs.GetPackCount(), 1);
    EXPECT_FALSE(packs == snapshot);
    // Compared with a newly built collection, so equality goes by content and not by shared data.
    EXPECT_TRUE(snapshot == ThreePacks());
}

TEST(CPacksCopyOnWrite, ReaderCopyStableWhileUiReplacesCollection)
{
    // The user interface's collection; every edit below starts from a copy that shares its data
    // (and so the reader's data), so a write that skipped the private copy would show up there.
    const CPacks base = ThreePacks();
    // Built separately, so it shares no packs with base; a stray write into the shared data would
    // show up as a difference.
    const CPacks expected = ThreePacks();
    std::atomic<bool> stop{false};
    // The reader only counts mismatches; the main thread checks the count after the join.
    std::atomic<int> bad{0};
    std::atomic<int> passes{0};

    // The scan's thread: a copy handed over like a hot-folder pass, read over and over, copied
    // and let go of on that thread.
    std::thread reader([&, copy = base]() mutable {
        while (!stop.load()) {
            if (!(copy == expected) || copy.GetPack(PackKey(QStringLiteral("B"))).GetLens(1).y != 5)
                ++bad;
            // The second copy holds the data while the first is emptied and refilled, so shares
            // are taken and released here while the other thread does the same.
            CPacks again = copy;
            copy = CPacks();
            copy = again;
            ++passes;
        }
    });

    CPacks ui = base;
    // Runs at least 2000 rounds and goes on until the reader has made 50 passes, so a thread that
    // starts late still overlaps with the edits.
    for (int i = 0; i < 2000 || passes.load() < 50; ++i) {
        CPacks edited = ui;
        // Taken from base each round, so ClearLenses starts on lenses that the reader may be
        // comparing at that moment.
        CPacks::CPack p = base.GetPack(PackKey(1));
        p.ClearLenses();
        p.AddLens({float(i), 0, 1, 1});
        edited.AddPack(p);
        edited.ClearSets();
        ui = edited; // confirmed edit replaces the collection
        // Odd rounds return to base's shared data, even rounds leave an empty list. The next edit
        // therefore adds a fourth pack after an odd round and a first one after an even round.
        if (i % 2)
            ui = base;
        else
            ui.ClearPacks();
    }
    // The flag has to be set before the join, or the reader would loop forever and the join would
    // never return.
    stop = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_TRUE(base == expected);
}

} // namespace
