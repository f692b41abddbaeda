// The Unprinted and Printed list pages: their commands, the states of the commands and what they
// ask of the main window.
#include "Lumo/app/CPagePrintedDlg.h"
#include "Lumo/app/CPageUnprintedDlg.h"
#include "Lumo/app/GeneralSettings.h"

#include "ListFixtures.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
using U = CPageUnprintedDlg;
using P = CPagePrintedDlg;

// Drives the Unprinted page through its actions, as the menu or buttons would, with FakeListOwner
// standing in for the main window. The owner is declared before the dialog because the dialog is
// built with it and must be destroyed first.
class UnprintedTest : public ::testing::Test
{
protected:
    // The link back lets the owner call UpdateBatch on the dialog when the current batch changes,
    // so the old and new batch items are both refreshed.
    UnprintedTest() : dialog(owner) { owner.unprinted = &dialog; }

    bool Enabled(int id) const { return dialog.CommandAction(id)->isEnabled(); }
    void Run(int id) { dialog.CommandAction(id)->trigger(); }
    void Select(const std::shared_ptr<CPage>& page) { dialog.List().setCurrentItem(dialog.List().FindPageItem(page)); }
    void Select(const std::shared_ptr<CBatch>& batch)
    {
        dialog.List().setCurrentItem(dialog.List().FindBatchItem(batch));
    }

    FakeListOwner owner;
    CPageUnprintedDlg dialog;
};

TEST_F(UnprintedTest, HoldingALoosePageTogglesHeldAndQueued)
{
    // Starting from the error state shows that releasing does not restore the earlier state: the
    // page goes from error to held to queued. A page that began as queued could not tell the two
    // apart.
    auto page = MakePage("error.jpg", nullptr, ItemError);
    dialog.AddPage(page, true);
    Select(page);
    ASSERT_TRUE(Enabled(U::ID_HOLD));
    // Read after AddPage, so that only the holds are counted: one print-next request for each of
    // the two presses.
    const int before = owner.printNext;
    Run(U::ID_HOLD);
    EXPECT_EQ(page->GetState(), ItemHeld);
    EXPECT_TRUE(dialog.CommandAction(U::ID_HOLD)->isChecked()) << "shown pressed";
    // The image index is read from the item, not the page, so it proves the row itself was
    // refreshed.
    EXPECT_EQ(dialog.List().FindPageItem(page)->data(0, CPageListCtl::ImageIndexRole).toInt(), 1) << "redrawn";
    Run(U::ID_HOLD);
    EXPECT_EQ(page->GetState(), ItemQueued) << "held again gives queued, not error";
    EXPECT_FALSE(dialog.CommandAction(U::ID_HOLD)->isChecked());
    EXPECT_EQ(owner.printNext, before + 2);

    auto batch = MakeBatch("Job");
    dialog.AddPage(MakePage("a", batch), false);
    Select(batch);
    Run(U::ID_HOLD);
    EXPECT_EQ(batch->state, ItemHeld);
}

// Each row selects one item and compares six commands. The state of the item or of its batch
// decides first, then its place among its neighbours: the printing batch has items above and below
// it, yet can move neither way.
TEST_F(UnprintedTest, CommandStatesFollowTheSelection)
{
    auto queued = MakeBatch("Queued");
    auto printing = MakeBatch("Printing", ItemPrinting);
    auto inQueued = MakePage("q1", queued);
    // The page's own state is queued, MakePage's default, so its disabled commands can come only
    // from the batch.
    auto inPrinting = MakePage("p1", printing); // not printed yet: its batch is
    auto loose = MakePage("loose");
    auto loosePrinting = MakePage("busy", nullptr, ItemPrinting);
    // The order of adding sets the places the table relies on. The queued batch comes first, so it
    // cannot go to the top, and q2 and p2 follow q1 and p1, so neither of those is last in its
    // batch.
    for (const auto& page : {inQueued, MakePage("q2", queued), inPrinting, MakePage("p2", printing), loose, loosePrinting})
        dialog.AddPage(page, false);
    owner.SetCurrentBatch(printing);

    // Returns a function that selects later, inside the loop. The item's type picks the Select
    // overload for a page or a batch, and the copied pointer keeps the item's object alive.
    const auto select = [this](auto item) { return [this, item] { Select(item); }; };
    const struct
    {
        const char* name;
        std::function<void()> choose;
        // clearCurrent is true in every row because it depends on there being a current batch, not
        // on the selection; the check after the loop covers the other case.
        bool hold, del, makeCurrent, clearCurrent, top, bottom;
    } cases[] = {
        {"a queued batch", select(queued), true, true, true, true, false, true},
        {"the printing, current batch", select(printing), false, false, false, true, false, false},
        {"a page of a queued batch", select(inQueued), false, true, false, true, false, true},
        {"a page of a printing batch", select(inPrinting), false, false, false, true, false, false},
        {"a loose page", select(loose), true, true, false, true, true, true},
        {"a printing loose page, last", select(loosePrinting), false, false, false, true, false, false},
    };
    for (const auto& c : cases) {
        c.choose();
        EXPECT_EQ(Enabled(U::ID_HOLD), c.hold) << c.name;
        EXPECT_EQ(Enabled(U::ID_DELETE), c.del) << c.name;
        EXPECT_EQ(Enabled(U::ID_MAKE_CURRENT), c.makeCurrent) << c.name;
        EXPECT_EQ(Enabled(U::ID_CLEAR_CURRENT), c.clearCurrent) << c.name;
        EXPECT_EQ(Enabled(U::ID_TO_TOP), c.top) << c.name;
        EXPECT_EQ(Enabled(U::ID_TO_BOTTOM), c.bottom) << c.name;
        EXPECT_TRUE(Enabled(U::ID_NEW_BATCH)) << c.name;
    }

    owner.SetCurrentBatch(nullptr);
    // The fake owner calls only UpdateBatch when the current batch changes, so the test asks for
    // fresh command states itself.
    dialog.UpdateCommands();
    EXPECT_FALSE(Enabled(U::ID_CLEAR_CURRENT));
}

TEST_F(UnprintedTest, NewBatchBecomesCurrentAndDeletingItsItemKeepsItCurrent)
{
    dialog.show();
    Run(U::ID_NEW_BATCH);
    // This copy keeps the batch alive and comparable after another batch becomes current and after
    // its item is deleted.
    const std::shared_ptr<CBatch> batch = owner.current;
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(batch->name.startsWith("Batch")) << batch->name.toStdString();
    EXPECT_EQ(dialog.List().GetSelectedBatch(), batch);
    EXPECT_EQ(dialog.List().FindBatchItem(batch)->data(0, CPageListCtl::ImageIndexRole).toInt(), 12)
        << "marked as the current batch";
    EXPECT_EQ(owner.printNext, 1);
    EXPECT_FALSE(Enabled(U::ID_MAKE_CURRENT));

    Run(U::ID_NEW_BATCH);
    EXPECT_NE(owner.current, batch);
    // mid(5) cuts off the word "Batch": "Batch7" gives 7, and the next batch must give 8. Only the
    // step is checked, so the starting number does not matter.
    EXPECT_EQ(batch->name.mid(5).toInt() + 1, owner.current->name.mid(5).toInt()) << "numbered on";
    Select(batch);
    Run(U::ID_MAKE_CURRENT);
    EXPECT_EQ(owner.current, batch);

    // Deleting removes the row, not the owner's hold on the batch. The batch therefore stays
    // current with no item, and the next page added to it creates the item again.
    Run(U::ID_DELETE);
    EXPECT_EQ(dialog.List().FindBatchItem(batch), nullptr);
    EXPECT_EQ(owner.current, batch) << "the main window still has it";
    dialog.AddPage(MakePage("added", batch), false);
    EXPECT_NE(dialog.List().FindBatchItem(batch), nullptr) << "a page added to it brings its item back";

    Run(U::ID_CLEAR_CURRENT);
    EXPECT_EQ(owner.current, nullptr);
    EXPECT_FALSE(batch->current);
}

// The space key goes to the list itself rather than through an action. The first press makes the
// batch current, the second clears it, and each asks for the next print.
TEST_F(UnprintedTest, TogglingABatchSwitchesTheCurrentBatch)
{
    auto batch = MakeBatch("Job");
    dialog.AddPage(MakePage("a", batch), false);
    dialog.show();
    Select(batch);
    const int before = owner.printNext;
    QTest::keyClick(&dialog.List(), Qt::Key_Space);
    EXPECT_EQ(owner.current, batch);
    QTest::keyClick(&dialog.List(), Qt::Key_Space);
    EXPECT_EQ(owner.current, nullptr);
    EXPECT_EQ(owner.printNext, before + 2);
}

TEST_F(UnprintedTest, SelectingShowsThePageAndMovesDoNotPrint)
{
    auto first = MakePage("first");
    auto second = MakePage("second");
    dialog.AddPage(first, false);
    dialog.AddPage(second, false);
    // Taken after both pages are added, so that only the selection made next is counted.
    const int shown = owner.showSelected;
    Select(second);
    EXPECT_EQ(owner.showSelected, shown + 1);
    const int before = owner.printNext;
    Run(U::ID_TO_TOP);
    EXPECT_EQ(dialog.List().topLevelItem(0), dialog.List().FindPageItem(second));
    Run(U::ID_TO_BOTTOM);
    EXPECT_EQ(dialog.List().topLevelItem(1), dialog.List().FindPageItem(second));
    // Reordering must leave the print-next count alone, unlike holding or toggling, which raise
    // it.
    EXPECT_EQ(owner.printNext, before);

    // Removing the last page leaves nothing selected, so Delete must turn itself off.
    dialog.RemovePage(second);
    dialog.RemovePage(first);
    EXPECT_FALSE(dialog.List().HasItems());
    EXPECT_FALSE(Enabled(U::ID_DELETE));
}

// ---- Printed list ----

class PrintedTest : public ::testing::Test
{
protected:
    // Both settings are globals that the dialog reads when it is built, so they are set before
    // each test and put back afterwards.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        PrintedToList = true;
        PrintedMayReprint = true;
    }
    void TearDown() override
    {
        PrintedToList = true;
        PrintedMayReprint = true;
    }
    bool Enabled(const P& dialog, int id) const { return dialog.CommandAction(id)->isEnabled(); }
    // Creates a real one-byte file, so a test can see whether the after-print action deleted it.
    // EXPECT is used because ASSERT cannot return from a function that gives back a value.
    QString PathOf(const char* name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteFile(path));
        return path;
    }

    QTemporaryDir dir;
    FakeListOwner owner;
};

TEST_F(PrintedTest, WithoutTheListAPrintedFileGoesWhenTheQueueLetsGo)
{
    // Has to come before the dialog is constructed, which takes its check boxes from the settings.
    PrintedToList = false;
    P dialog(owner);
    EXPECT_FALSE(dialog.PutInList()->isChecked());
    EXPECT_FALSE(dialog.KeepReprintInfo()->isEnabled());
    const QString path = PathOf("job.zqm");
    std::shared_ptr<CPage> page = MakePage("job.zqm", nullptr, ItemPrinted, 1, path);
    dialog.AddPage(page);
    EXPECT_FALSE(dialog.List().HasItems());
    // With the list off, AddPage keeps no reference, so this is the last one. Dropping it frees
    // the page, its image file and its source, and the source deletes the file.
    page.reset(); // the Unprinted list's item goes
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PrintedTest, WithoutReprintInformationTheItemsCannotBeReprinted)
{
    PrintedMayReprint = false;
    P dialog(owner);
    const QString path = PathOf("photo.jpg");
    auto batch = MakeBatch("Job", ItemPrinted);
    const QString trigger = PathOf("trigger.txt");
    batch->triggerPath = trigger;
    std::shared_ptr<CPage> page = MakePage("photo.jpg", batch, ItemPrinted, 1, path);
    dialog.AddBatch(batch);
    dialog.AddPage(page);
    EXPECT_FALSE(QFile::exists(trigger)) << "a printed batch's trigger file goes";
    // The separate no-reprint state marks items that can still be removed from the list but no
    // longer printed from it.
    EXPECT_EQ(batch->state, ItemPrintedNoReprint);
    EXPECT_EQ(page->GetState(), ItemPrintedNoReprint);
    // The test still holds the page, so the file can go only because the page itself gave up its
    // image file.
    EXPECT_EQ(page->GetImageFile(), nullptr) << "the image file is let go";
    EXPECT_FALSE(QFile::exists(path)) << "nothing else held the file";
    for (QTreeWidgetItem* item : {dialog.List().FindBatchItem(batch), dialog.List().FindPageItem(page)}) {
        ASSERT_NE(item, nullptr);
        dialog.List().setCurrentItem(item);
        EXPECT_TRUE(Enabled(dialog, P::ID_REMOVE));
        EXPECT_FALSE(Enabled(dialog, P::ID_REPRINT));
    }
}

TEST_F(PrintedTest, ReprintRemoveAndRemoveAll)
{
    P dialog(owner);
    EXPECT_FALSE(Enabled(dialog, P::ID_REMOVE_ALL));
    auto batch = MakeBatch("Job", ItemPrinted);
    auto a = MakePage("a", batch, ItemPrinted);
    auto b = MakePage("b", batch, ItemPrinted);
    const QString loosePath = PathOf("loose.jpg");
    std::shared_ptr<CPage> loose = MakePage("loose.jpg", nullptr, ItemPrinted, 1, loosePath);
    dialog.AddBatch(batch);
    dialog.AddPage(a);
    dialog.AddPage(b);
    dialog.AddPage(loose);
    EXPECT_TRUE(Enabled(dialog, P::ID_REMOVE_ALL));
    EXPECT_FALSE(Enabled(dialog, P::ID_REMOVE)) << "nothing selected";

    dialog.List().setCurrentItem(dialog.List().FindBatchItem(batch));
    ASSERT_TRUE(Enabled(dialog, P::ID_REPRINT));
    dialog.CommandAction(P::ID_REPRINT)->trigger();
    EXPECT_EQ(owner.reprintedBatch, batch);
    // The pages come in the order they were added, and the loose page is not among them.
    EXPECT_EQ(owner.reprintedBatchPages, QList<std::shared_ptr<CPage>>({a, b}));

    dialog.List().setCurrentItem(dialog.List().FindPageItem(a));
    dialog.CommandAction(P::ID_REPRINT)->trigger();
    EXPECT_EQ(owner.reprintedPages, QList<std::shared_ptr<CPage>>({a}));

    const int before = owner.printNext;
    // The fake owner only records a reprint, so page a is still listed and selected when Remove
    // runs.
    dialog.CommandAction(P::ID_REMOVE)->trigger();
    EXPECT_EQ(dialog.List().FindPageItem(a), nullptr);
    EXPECT_EQ(owner.printNext, before + 1);

    // Leaves the list as the only holder, so the file's fate now depends on the list alone.
    loose.reset();
    EXPECT_TRUE(QFile::exists(loosePath)) << "the list holds it";
    dialog.CommandAction(P::ID_REMOVE_ALL)->trigger();
    EXPECT_FALSE(dialog.List().HasItems());
    EXPECT_FALSE(QFile::exists(loosePath)) << "removing all runs the pending after-print actions";
    EXPECT_FALSE(Enabled(dialog, P::ID_REMOVE_ALL));
}

TEST_F(PrintedTest, CheckBoxesAreTheGeneralSettings)
{
    P dialog(owner);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.PutInList()->isChecked());
    EXPECT_TRUE(dialog.KeepReprintInfo()->isChecked());
    dialog.PutInList()->click();
    EXPECT_FALSE(dialog.KeepReprintInfo()->isEnabled());
    // Switching the list off and on again must not lose the second box's tick: the next click
    // turns it off, which the final check on PrintedMayReprint confirms.
    dialog.PutInList()->click();
    EXPECT_TRUE(dialog.KeepReprintInfo()->isEnabled());
    dialog.KeepReprintInfo()->click();
    // Called directly to make the page store its boxes, so the globals can be checked while the
    // dialog still exists.
    dialog.OnDestroy();
    EXPECT_TRUE(PrintedToList);
    EXPECT_FALSE(PrintedMayReprint);
}
} // namespace
