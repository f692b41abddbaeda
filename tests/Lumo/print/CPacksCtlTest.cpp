/*
 * Checks how CPacksCtl lists packs and keeps track of the selected one. Small collections are
 * built in memory and handed to FillPacks or FillSetPacks, and the result is read back through the
 * combo box's entries, index and text and through GetSelectedPack. Selection goes by pack id: an
 * empty id stands for the same-size entry at the top, and a pack whose id is not listed is held
 * while the current index is -1.
 */
#include "Lumo/print/CPacksCtl.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

CPacks::CPack PackOf(const char* id, const char* name, std::initializer_list<Lens> lenses = {})
{
    CPacks::CPack pack(QString::fromLatin1(id), QString::fromUtf8(name));
    for (const Lens& l : lenses)
        pack.AddLens(l);
    return pack;
}

// Adds the packs in the order given, so any sorting seen in a list comes from the control.
CPacks Collection(std::initializer_list<CPacks::CPack> packs)
{
    CPacks result;
    for (const CPacks::CPack& pack : packs)
        result.AddPack(pack);
    return result;
}

// The entries as shown, joined by '|'.
QString Entries(const CPacksCtl& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.itemText(i);
    return texts.join(QLatin1Char('|'));
}

CPacks SetsOf(const CPacks& packs, const char* setId, std::initializer_list<const char*> packIds)
{
    CPacks result = packs;
    CPacks::CSet set(QString::fromLatin1(setId), QStringLiteral("set"));
    for (const char* id : packIds)
        set.AddItem({QString::fromLatin1(id), QStringLiteral("d"), QStringLiteral("k")});
    result.AddSet(set);
    return result;
}

TEST(CPacksCtl, ListsTheSameSizeEntryThenThePacksByName)
{
    CPacksCtl list;
    // Names sort without regard to case: by character code "Big" (B is 0x42) would come before
    // "apple" (a is 0x61). The same-size entry stays outside the sort.
    list.FillPacks(Collection({PackOf("W", "8-Wallet"), PackOf("A", "2-5x7"), PackOf("B", "Big"), PackOf("C", "apple")}));
    EXPECT_EQ(Entries(list), QStringLiteral("[none] same size|2-5x7|8-Wallet|apple|Big"));
    // Nothing was selected before, so the first entry is: a pack without id or lenses.
    EXPECT_TRUE(list.IsSameSizeSelected());
    EXPECT_TRUE(list.GetSelectedPack().GetId().isEmpty());
    EXPECT_EQ(list.GetSelectedPack().GetLensCount(), 0);

    ASSERT_TRUE(list.SelectPackById(QStringLiteral("W")));
    EXPECT_FALSE(list.IsSameSizeSelected());
    EXPECT_EQ(list.GetSelectedPack().GetName(), QStringLiteral("8-Wallet"));
    EXPECT_FALSE(list.SelectPackById(QStringLiteral("missing")));
    EXPECT_EQ(list.currentText(), QStringLiteral("8-Wallet")); // a failed selection changes nothing
    ASSERT_TRUE(list.SelectPackById(QString()));
    EXPECT_TRUE(list.IsSameSizeSelected());
}

TEST(CPacksCtl, RefillingKeepsTheSelectedPackByItsId)
{
    const CPacks before = Collection({PackOf("A", "one", {{0, 0, 8, 10}}), PackOf("B", "two")});
    // Before the refill, A is at index 1 of "[none] same size", "one", "two". Renamed to "zzz" it
    // sorts behind "two", so the same id is then found at index 2.
    struct Case
    {
        const char* name;
        const char* selectBefore; // nullptr: nothing selected
        CPacks after;
        // A selected pack that disappears gives -1, but a list with nothing selected goes to 0
        // when refilled; the two cases must stay distinct.
        int index;                // -1: nothing selected
        const char* shown;
    } cases[] = {
        {"renamed pack stays selected", "A", Collection({PackOf("B", "two"), PackOf("A", "zzz")}), 2, "zzz"},
        {"deleted pack leaves nothing", "A", Collection({PackOf("B", "two")}), -1, ""},
        {"first entry stays first", "", Collection({PackOf("B", "two")}), 0, "[none] same size"},
        {"no selection takes the first entry", nullptr, Collection({PackOf("B", "two")}), 0, "[none] same size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPacksCtl list;
        list.FillPacks(before);
        // This tests the pointer, not the text: "" goes through SelectPackById and picks the first
        // entry, while nullptr clears the current index.
        if (c.selectBefore)
            ASSERT_TRUE(list.SelectPackById(QString::fromLatin1(c.selectBefore)));
        else
            list.setCurrentIndex(-1);
        list.FillPacks(c.after);
        EXPECT_EQ(list.currentIndex(), c.index);
        EXPECT_EQ(list.currentText(), QString::fromLatin1(c.shown));
    }
}

TEST(CPacksCtl, SetListsItsPacksInItemOrder)
{
    // C is named twice and shows twice, and gamma stays ahead of alpha: a set's list is neither
    // sorted nor rid of duplicates.
    const CPacks packs = SetsOf(Collection({PackOf("A", "alpha"), PackOf("B", "beta"), PackOf("C", "gamma")}), "S",
                                {"C", "gone", "A", "", "C"});
    CPacksCtl list;
    list.FillSetPacks(packs, QStringLiteral("S"));
    // Items whose pack is missing (or that name none) are left out; the rest keep their order.
    EXPECT_EQ(Entries(list), QStringLiteral("[none] same size|gamma|alpha|gamma"));
    ASSERT_TRUE(list.SelectPackById(QStringLiteral("A")));
    EXPECT_EQ(list.GetSelectedPack().GetName(), QStringLiteral("alpha"));

    for (const char* setId : {"unknown", ""}) {
        SCOPED_TRACE(setId);
        list.FillSetPacks(packs, QString::fromLatin1(setId));
        EXPECT_EQ(Entries(list), QStringLiteral("[none] same size"));
    }
}

TEST(CPacksCtl, PackMissingFromTheListIsHeld)
{
    CPacksCtl list;
    list.FillPacks(Collection({PackOf("A", "one")}));

    const CPacks::CPack deleted = PackOf("X", "deleted since", {{1, 2, 3, 4}});
    // X has no entry, so the control holds the pack itself, lenses included. An index of -1
    // therefore doesn't mean that GetSelectedPack has nothing to return.
    list.SetPack(deleted);
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_FALSE(list.IsSameSizeSelected());
    EXPECT_EQ(list.GetSelectedPack(), deleted);

    // Refilling keeps holding it while the collection lacks it, and finds it once it is back.
    list.FillPacks(Collection({PackOf("A", "one"), PackOf("B", "two")}));
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(list.GetSelectedPack(), deleted);
    // X is in this collection, but there is no set "none", so the list has just the same-size
    // entry and X stays held. The listed entries decide, not the collection.
    list.FillSetPacks(Collection({PackOf("X", "back again")}), QStringLiteral("none"));
    EXPECT_EQ(list.GetSelectedPack(), deleted);
    list.FillPacks(Collection({PackOf("X", "back again")}));
    EXPECT_EQ(list.currentText(), QStringLiteral("back again"));

    list.FillPacks(Collection({PackOf("A", "one")}));
    // The id alone is matched: the listed "one" is selected and the differing name is ignored.
    list.SetPack(PackOf("A", "other name"));
    EXPECT_EQ(list.currentText(), QStringLiteral("one"));
    EXPECT_EQ(list.GetSelectedPack().GetId(), QStringLiteral("A"));
    // The same-size pack (no id) selects the first entry.
    list.SetPack(CPacks::CPack::MakeSameSizePack(4, 6));
    EXPECT_TRUE(list.IsSameSizeSelected());
}

TEST(CPacksCtl, EntriesOutliveTheCollectionTheyCameFrom)
{
    CPacksCtl list;
    {
        // The collection dies at the end of this block, before the selection is read. By then its
        // pack A has three lenses, against the two it had when the list was filled.
        auto packs = std::make_unique<CPacks>(Collection({PackOf("A", "one", {{0, 0, 3.5f, 5}, {3.5f, 0, 3.5f, 5}})}));
        list.FillPacks(*packs);
        ASSERT_TRUE(list.SelectPackById(QStringLiteral("A")));
        // Changing the collection (and the pack it holds) after filling leaves the entry as it was.
        CPacks::CPack changed = packs->GetPack(PackKey(0));
        changed.AddLens({0, 5, 3.5f, 5});
        packs->ClearPacks();
        packs->AddPack(changed);
        EXPECT_EQ(packs->GetPack(PackKey(0)).GetLensCount(), 3);
    }
    const CPacks::CPack selected = list.GetSelectedPack();
    ASSERT_EQ(selected.GetLensCount(), 2);
    EXPECT_EQ(selected.GetLens(1), (Lens{3.5f, 0, 3.5f, 5}));
}

TEST(CPacksCtl, OnlyTheOperatorsChoiceIsAnnounced)
{
    CPacksCtl list;
    // The int overload is named because Qt 5's QComboBox also has QString versions of both
    // signals. The spies attach before the first fill, so its index change from -1 to 0 would be
    // counted.
    QSignalSpy changed(&list, qOverload<int>(&QComboBox::currentIndexChanged));
    QSignalSpy activated(&list, qOverload<int>(&QComboBox::activated));
    list.FillPacks(Collection({PackOf("A", "one"), PackOf("B", "two")}));
    list.SetPack(PackOf("B", "two"));
    list.SetPack(PackOf("X", "held"));
    list.FillPacks(Collection({PackOf("A", "one")}));
    // The calls moved the index to 0, 2 and then -1. A plain QComboBox emits currentIndexChanged
    // for such moves, so the control has to keep them quiet.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(activated.count(), 0);

    list.SelectPackById(QString());
    QTest::keyClick(&list, Qt::Key_Down);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 1);
    EXPECT_EQ(list.GetSelectedPack().GetId(), QStringLiteral("A"));
}

} // namespace
