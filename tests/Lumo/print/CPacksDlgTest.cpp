#include "PacksEditorFixture.h"

#include <QTimer>

namespace {

constexpr int kNewPack = 1071, kRemovePack = 1072, kAddLens = 1073, kRemoveLens = 1074;
constexpr int kNewSet = 1077, kRemoveSet = 1078, kAddItem = 1079, kRemoveItem = 1080;
constexpr int kSetUp = 1081, kSetDown = 1082, kItemUp = 1083, kItemDown = 1084;

TEST(CPacksEntriesPpg, PacksAreAddedRenamedAndRemovedAndOkHandsThemBack)
{
    PacksEditor e(SmallCollection());
    CPacksEntriesPpg* page = e.Entries();
    CGridCtrl* packs = page->PackGrid();
    EXPECT_EQ(PacksEditor::Column(packs, 1), QStringLiteral("one|two|three"));
    // The first pack is current and its lenses show in inches with two decimals.
    EXPECT_EQ(e.LensTexts(), QStringLiteral("0.00,0.00,8.00,10.00"));

    // A click on another pack shows its lenses.
    QRect cell;
    ASSERT_TRUE(packs->GetCellRectangle(2, 0, cell));
    QTest::mouseClick(packs->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(e.LensTexts(), QStringLiteral("0.00,0.00,7.00,5.00;0.00,5.00,7.00,5.00"));

    PacksEditor::EditCell(packs, 1, 1, QStringLiteral("renamed"));
    // New: a row with its name being edited and no lenses; the lenses of "two" were kept.
    e.Click(kNewPack);
    EXPECT_EQ(CurrentRow(*packs), 4);
    EXPECT_TRUE(packs->HasOpenEditor());
    EXPECT_EQ(e.LensTexts(), QString());
    PacksEditor::Type(packs, QStringLiteral("mine"));
    e.Click(kAddLens);
    PacksEditor::Type(page->LensGrid(), QStringLiteral("1"), Qt::Key_Tab);
    PacksEditor::Type(page->LensGrid(), QStringLiteral("2.5"), Qt::Key_Tab);
    PacksEditor::Type(page->LensGrid(), QStringLiteral("3"), Qt::Key_Tab);
    PacksEditor::Type(page->LensGrid(), QStringLiteral("4.25"));
    e.Click(kAddLens);
    PacksEditor::Type(page->LensGrid(), QStringLiteral("9"));
    e.Click(kRemoveLens);
    // Removing "three" makes the row that follows it current.
    packs->SelectRow(3, true);
    e.Click(kRemovePack);
    EXPECT_EQ(PacksEditor::Column(packs, 1), QStringLiteral("renamed|two|mine"));
    EXPECT_EQ(CurrentRow(*packs), 3);
    EXPECT_EQ(e.LensTexts(), QStringLiteral("1.00,2.50,3.00,4.25"));

    ASSERT_TRUE(e.Ok());
    const CPacks& result = e.sheet.Packs();
    EXPECT_EQ(DescribePacks(result), QStringLiteral("renamed[0,0,8,10] two[0,0,7,5;0,5,7,5] mine[1,2.5,3,4.25]"));
    // A renamed pack keeps its id; a new one has a fresh identity of 22 characters.
    EXPECT_EQ(result.GetPack(PackKey(0)).GetId(), QStringLiteral("P1"));
    const CString newId = result.GetPack(PackKey(2)).GetId();
    EXPECT_EQ(newId.size(), 22);
    EXPECT_FALSE(QStringList({"P1", "P2", "P3"}).contains(newId));
    // The sets page was never opened: the sets are as they were.
    EXPECT_EQ(DescribeSets(result), DescribeSets(SmallCollection()));
}

TEST(CPacksEntriesPpg, LensSizesInMillimetresAndInches)
{
    struct Case
    {
        const char* name;
        bool metric;
        Lens lens;
        const char* shown;
        // Cell typed over (column 1 to 4, 0 none) and the text typed.
        int column;
        const char* typed;
        Lens stored;
    } cases[] = {
        {"metric shows whole millimetres", true, {0, 0, 3.5f, 2.5f}, "0,0,89,64", 0, "", {0, 0, 3.5f, 2.5f}},
        {"metric untouched keeps the exact size", true, {0, 0, 3.5f, 2.5f}, "0,0,89,64", 3, "89", {0, 0, 3.5f, 2.5f}},
        {"metric typed is kept to hundredths", true, {0, 0, 3.5f, 2.5f}, "0,0,89,64", 4, "65", {0, 0, 3.5f, 2.56f}},
        {"inches show two decimals", false, {0.125f, 0, 3.333f, 2.5f}, "0.13,0.00,3.33,2.50", 0, "", {0.125f, 0, 3.333f, 2.5f}},
        {"inches typed", false, {0, 0, 3.5f, 2.5f}, "0.00,0.00,3.50,2.50", 2, "1.75", {0, 1.75f, 3.5f, 2.5f}},
        {"empty counts as 0", false, {1, 1, 3.5f, 2.5f}, "1.00,1.00,3.50,2.50", 1, "", {0, 1, 3.5f, 2.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPacks packs;
        packs.AddPack(PackOf("A", "a", {c.lens}));
        PacksEditor e(packs, c.metric);
        EXPECT_EQ(e.LensTexts(), QString::fromLatin1(c.shown));
        if (c.column)
            PacksEditor::EditCell(e.Entries()->LensGrid(), 1, c.column, QString::fromLatin1(c.typed));
        ASSERT_TRUE(e.Ok());
        EXPECT_EQ(e.sheet.Packs().GetPack(PackKey(0)).GetLens(0), c.stored);
    }

    // A lens the operator adds in millimetres: 89 x 64 is 3.5 x 2.52 inches.
    CPacks packs;
    packs.AddPack(PackOf("A", "a"));
    PacksEditor e(packs, true);
    e.Click(kAddLens);
    CGridCtrl* lenses = e.Entries()->LensGrid();
    PacksEditor::Type(lenses, QStringLiteral("0"), Qt::Key_Tab);
    PacksEditor::Type(lenses, QStringLiteral("0"), Qt::Key_Tab);
    PacksEditor::Type(lenses, QStringLiteral("89"), Qt::Key_Tab);
    PacksEditor::Type(lenses, QStringLiteral("64"));
    ASSERT_TRUE(e.Ok());
    EXPECT_EQ(e.sheet.Packs().GetPack(PackKey(0)).GetLens(0), (Lens{0, 0, 3.5f, 2.52f}));
}

TEST(CPacksEntriesPpg, LensThatIsNoNumberIsReportedAndKeepsTheSheetOpen)
{
    PacksEditor e(SmallCollection());
    CGridCtrl* lenses = e.Entries()->LensGrid();
    // What a paste of text would leave in the cell.
    lenses->SetItemText(1, 3, QStringLiteral("wide"));
    lenses->SetModified(true, 1, 3);

    for (const char* how : {"ok", "page", "pack"}) {
        SCOPED_TRACE(how);
        e.boxes.clear();
        if (how == std::string("ok")) {
            EXPECT_FALSE(e.Ok());
            EXPECT_TRUE(e.sheet.isVisible());
        } else if (how == std::string("page")) {
            EXPECT_FALSE(e.sheet.SetActivePage(1));
            EXPECT_EQ(e.sheet.GetActiveIndex(), 0);
        } else {
            // Another pack is not shown; once the grid is done, the pack with the bad cell is
            // current again.
            e.Entries()->PackGrid()->SelectRow(2, true);
            QTest::qWait(20);
            EXPECT_EQ(CurrentRow(*e.Entries()->PackGrid()), 1);
            EXPECT_EQ(e.LensTexts(), QStringLiteral("0.00,0.00,wide,10.00"));
        }
        ASSERT_EQ(e.boxes.size(), 1u);
        EXPECT_EQ(e.boxes[0].icon, MessageBox::Icon::Error);
        EXPECT_TRUE(e.boxes[0].text.contains(QStringLiteral("Type mismatch")));
    }

    PacksEditor::EditCell(lenses, 1, 3, QStringLiteral("6"));
    ASSERT_TRUE(e.Ok());
    EXPECT_EQ(Describe(e.sheet.Packs().GetPack(PackKey(0))), QStringLiteral("one[0,0,6,10]"));
}

TEST(CPacksEntriesPpg, ButtonsFollowTheCurrentRows)
{
    PacksEditor e(CPacks{});
    struct State
    {
        bool removePack, addLens, removeLens;
    };
    auto state = [&] {
        return State{e.Button(kRemovePack)->isEnabled(), e.Button(kAddLens)->isEnabled(), e.Button(kRemoveLens)->isEnabled()};
    };
    auto expect = [&](State want) {
        const State got = state();
        EXPECT_EQ(got.removePack, want.removePack);
        EXPECT_EQ(got.addLens, want.addLens);
        EXPECT_EQ(got.removeLens, want.removeLens);
    };
    expect({false, false, false});
    e.Click(kNewPack);
    PacksEditor::Type(e.Entries()->PackGrid(), QStringLiteral("p"));
    expect({true, true, false});
    e.Click(kAddLens);
    PacksEditor::Type(e.Entries()->LensGrid(), QStringLiteral("1"));
    expect({true, true, true});
    e.Click(kRemoveLens);
    expect({true, true, false});
    e.Click(kRemovePack);
    expect({false, false, false});
}

// The Sets page of a sheet over the small collection, opened.
struct SetsEditor : PacksEditor
{
    SetsEditor() : PacksEditor(SmallCollection())
    {
        EXPECT_TRUE(sheet.SetActivePage(1));
    }
    CGridCtrl* SetGrid() const { return Sets()->SetGrid(); }
    CGridCtrl* ItemGrid() const { return Sets()->ItemGrid(); }
};

TEST(CPacksSetsPpg, SetsAndItemsAreEditedAndOkHandsThemBack)
{
    SetsEditor e;
    EXPECT_EQ(PacksEditor::Column(e.SetGrid(), 1), QStringLiteral("first|second"));
    // Items show by their pack's name.
    EXPECT_EQ(PacksEditor::Column(e.ItemGrid(), 1), QStringLiteral("one|three"));

    e.SetGrid()->SelectRow(2, true);
    EXPECT_EQ(PacksEditor::Column(e.ItemGrid(), 1), QStringLiteral("two"));
    // The added item starts as "[none]" with its list open; choose "three" (after "[none]",
    // "one", "two").
    e.Click(kAddItem);
    PacksEditor::Pick(3);
    EXPECT_EQ(PacksEditor::Column(e.ItemGrid(), 1), QStringLiteral("two|three"));
    e.Click(kAddItem);
    PacksEditor::Pick(0);
    e.Click(kRemoveItem);

    e.Click(kNewSet);
    EXPECT_TRUE(e.SetGrid()->HasOpenEditor());
    PacksEditor::Type(e.SetGrid(), QStringLiteral("third"));
    e.Click(kAddItem);
    PacksEditor::Pick(2);
    e.SetGrid()->SelectRow(1, true);
    e.Click(kRemoveSet);
    PacksEditor::EditCell(e.SetGrid(), 1, 1, QStringLiteral("Second"));

    ASSERT_TRUE(e.Ok());
    const CPacks& result = e.sheet.Packs();
    EXPECT_EQ(DescribeSets(result), QStringLiteral("Second:P2//,P3// third:P2//"));
    EXPECT_EQ(result.GetSet(PackKey(0)).GetId(), QStringLiteral("S2"));
    EXPECT_EQ(result.GetSet(PackKey(1)).GetId().size(), 22);
    EXPECT_EQ(DescribePacks(result), DescribePacks(SmallCollection()));
}

TEST(CPacksSetsPpg, ItemsKeepDescriptionAndKeyUntilTheirPackIsChanged)
{
    SetsEditor e;
    // Look at the other set and back: nothing is changed by looking.
    e.SetGrid()->SelectRow(2, true);
    e.SetGrid()->SelectRow(1, true);
    // Choose another pack for the second item: it loses what it had.
    CGridCtrl* items = e.ItemGrid();
    items->setFocus();
    items->SelectRow(2, true);
    items->PutFocusCell(2, 1);
    items->BeginCellEdit(2, 1, VK_SPACE);
    PacksEditor::Pick(2);
    ASSERT_TRUE(e.Ok());
    EXPECT_EQ(DescribeSets(e.sheet.Packs()), QStringLiteral("first:P1/d1/k1,P2// second:P2//"));
}

TEST(CPacksSetsPpg, RowsMoveWithTheirData)
{
    SetsEditor e;
    struct Arrows
    {
        bool setUp, setDown, itemUp, itemDown;
    };
    auto arrows = [&] {
        return Arrows{e.Button(kSetUp)->isEnabled(), e.Button(kSetDown)->isEnabled(), e.Button(kItemUp)->isEnabled(),
                      e.Button(kItemDown)->isEnabled()};
    };
    auto expect = [&](Arrows want) {
        const Arrows got = arrows();
        EXPECT_EQ(got.setUp, want.setUp);
        EXPECT_EQ(got.setDown, want.setDown);
        EXPECT_EQ(got.itemUp, want.itemUp);
        EXPECT_EQ(got.itemDown, want.itemDown);
    };
    // The first set is current, no item row yet.
    expect({false, true, false, false});
    e.ItemGrid()->SelectRow(1, true);
    // The first item can go down (a second follows), not up.
    expect({false, true, false, true});
    e.Click(kItemDown);
    EXPECT_EQ(PacksEditor::Column(e.ItemGrid(), 1), QStringLiteral("three|one"));
    EXPECT_EQ(CurrentRow(*e.ItemGrid()), 2);
    // The last cannot go further down.
    expect({false, true, true, false});

    // Moving the set takes its (edited) items with it; they stay on show and stay editable.
    e.Click(kSetDown);
    EXPECT_EQ(PacksEditor::Column(e.SetGrid(), 1), QStringLiteral("second|first"));
    EXPECT_EQ(CurrentRow(*e.SetGrid()), 2);
    EXPECT_EQ(PacksEditor::Column(e.ItemGrid(), 1), QStringLiteral("three|one"));
    expect({true, false, false, false});
    e.ItemGrid()->SelectRow(2, true);
    e.Click(kItemUp);
    e.Click(kSetUp);
    EXPECT_EQ(PacksEditor::Column(e.SetGrid(), 1), QStringLiteral("first|second"));

    ASSERT_TRUE(e.Ok());
    EXPECT_EQ(DescribeSets(e.sheet.Packs()), QStringLiteral("first:P1/d1/k1,P3/d3/k3 second:P2//"));
}

TEST(CPacksDlg, PacksMadeOnEntriesAreOfferedOnSets)
{
    PacksEditor e(SmallCollection());
    e.Click(kNewPack);
    PacksEditor::Type(e.Entries()->PackGrid(), QStringLiteral("fresh"));
    PacksEditor::EditCell(e.Entries()->PackGrid(), 1, 1, QStringLiteral("uno"));
    ASSERT_TRUE(e.sheet.SetActivePage(1));
    EXPECT_EQ(PacksEditor::Column(e.Sets()->ItemGrid(), 1), QStringLiteral("uno|three"));
    const GridChoiceList choices = e.Sets()->ItemGrid()->GetColumnChoices(1);
    ASSERT_EQ(choices->size(), 5u);
    EXPECT_EQ(choices->front().text, QStringLiteral("[none]"));
    EXPECT_EQ(choices->front().value, Variant(QStringLiteral("")));
    EXPECT_EQ(choices->back().text, QStringLiteral("fresh"));

    // Removing a pack that a set lists leaves the item pointing at nothing shown.
    ASSERT_TRUE(e.sheet.SetActivePage(0));
    e.Entries()->PackGrid()->SelectRow(3, true);
    e.Click(kRemovePack);
    ASSERT_TRUE(e.sheet.SetActivePage(1));
    EXPECT_EQ(PacksEditor::Column(e.Sets()->ItemGrid(), 1), QStringLiteral("uno|"));
    ASSERT_TRUE(e.Ok());
    EXPECT_EQ(DescribeSets(e.sheet.Packs()), QStringLiteral("first:P1/d1/k1,P3/d3/k3 second:P2//"));
}

// Runs CPacks::Edit and presses the sheet's button id once it is up, after renaming the first
// pack.
bool EditAndPress(CPacks& packs, int buttonId)
{
    MessageBox::ScopedHook hook([](const MessageBox::Request&) { return IDOK; });
    QTimer::singleShot(0, [buttonId] {
        auto* sheet = qobject_cast<CPacksDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        auto* page = static_cast<CPacksEntriesPpg*>(sheet->GetPage(0));
        PacksEditor::EditCell(page->PackGrid(), 1, 1, QStringLiteral("edited"));
        QTest::mouseClick(sheet->findChild<QPushButton*>(QString::number(buttonId)), Qt::LeftButton);
        if (sheet->isVisible())
            sheet->reject();
    });
    return packs.Edit(nullptr, false);
}

TEST(CPacksEdit, OkTakesTheEditedCopyAndCancelLeavesTheCollection)
{
    const CPacks before = SmallCollection();
    CPacks packs = before;
    const CPacks sharing = packs; // a copy handed out before (the hot-folder scan's)
    EXPECT_FALSE(EditAndPress(packs, 2));
    EXPECT_EQ(packs, before);

    EXPECT_TRUE(EditAndPress(packs, 1));
    EXPECT_EQ(packs.GetPack(PackKey(0)).GetName(), QStringLiteral("edited"));
    EXPECT_EQ(packs.GetPack(PackKey(0)).GetId(), QStringLiteral("P1"));
    EXPECT_EQ(DescribeSets(packs), DescribeSets(before));
    EXPECT_EQ(sharing, before);
}

} // namespace
