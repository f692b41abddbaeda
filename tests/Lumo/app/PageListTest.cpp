// The tree behind both lists: item looks, order, the print-next queries, moves and toggles.
#include "Lumo/app/CPageListCtl.h"
#include "Lumo/app/PageListImages.h"

#include "ListFixtures.h"
#include "support/QtPrinters.h"

#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Records what the tree reports.
class RecordingList : public CPageListCtl
{
public:
    // One list for all kinds of report, so that their order can be checked too, as with a
    // selection followed by a toggle.
    QStringList events;

protected:
    // The short name is recorded: the page whose row reads "/jobs/loose" is reported as "page
    // loose".
    void OnPageSelected(const std::shared_ptr<CPage>& page) override { events << "page " + page->GetDisplayName(false); }
    void OnBatchSelected(const std::shared_ptr<CBatch>& batch) override { events << "batch " + batch->name; }
    void OnBatchToggled(const std::shared_ptr<CBatch>& batch) override { events << "toggle " + batch->name; }
    void OnSelectionCleared() override { events << "none"; }
};

// Reads the stored picture number, since icons cannot be compared usefully. An item without the
// value would also give 0, which is the picture of a queued page.
int ImageOf(const QTreeWidgetItem* item)
{
    return item->data(0, CPageListCtl::ImageIndexRole).toInt();
}

// The texts of the tree in list order, children indented.
QStringList Texts(const CPageListCtl& list)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        texts << item->text(0);
        // The indent makes one string list show both order and nesting. Pages of collapsed batches
        // are included.
        for (int j = 0; j < item->childCount(); ++j)
            texts << "  " + item->child(j)->text(0);
    }
    return texts;
}

TEST(PageList, PicturesByStateAndCurrentMark)
{
    // The pictures form three groups of six: a batch uses the number of a page in the same state
    // plus 6, and the current batch that number plus 12. A held page is 1, a held batch 7 and a
    // held current batch 13. The unknown state 42 falls back to the pictures for queued.
    const struct
    {
        std::int32_t state;
        int page, batch, currentBatch;
    } cases[] = {
        {ItemQueued, 0, 6, 12},  {ItemHeld, 1, 7, 13},  {ItemPrinting, 3, 9, 15},
        {ItemPrinted, 2, 8, 14}, {ItemError, 4, 10, 16}, {ItemPrintedNoReprint, 5, 11, 17},
        {42, 0, 6, 12},
    };
    RecordingList list;
    // The items of earlier cases stay in the tree. That does no harm, as the lookups go by object
    // and not by the name "B", which the batches share.
    for (const auto& c : cases) {
        auto batch = MakeBatch("B", c.state);
        auto page = MakePage("p", nullptr, c.state);
        EXPECT_EQ(ImageOf(list.InsertPage(page)), c.page) << c.state;
        EXPECT_EQ(ImageOf(list.InsertBatch(batch)), c.batch) << c.state;
        batch->current = true;
        // The flag is a plain field of the batch, so the tree has to be told to draw the item
        // again.
        list.UpdateBatchItem(batch);
        EXPECT_EQ(ImageOf(list.FindBatchItem(batch)), c.currentBatch) << c.state;
        EXPECT_EQ(PageListImages::PageImage(c.state), c.page);
    }
    for (int i = 0; i < PageListImages::kCount; ++i)
        EXPECT_FALSE(PageListImages::Icon(i).isNull()) << i;
}

TEST(PageList, TextsAndPlaces)
{
    RecordingList list;
    auto batch = MakeBatch("Wedding");
    auto loose = MakePage("loose.jpg", nullptr, ItemQueued, 3);
    auto first = MakePage("one.jpg", batch);
    auto second = MakePage("two.jpg", batch, ItemQueued, 2);
    list.InsertPage(loose);
    // The batch was not inserted beforehand: its first page brings the batch item with it, and the
    // second page joins that item.
    list.InsertPage(first);
    list.InsertPage(second);
    EXPECT_EQ(Texts(list), QStringList({"/jobs/loose.jpg x3", "Wedding", "  one.jpg", "  two.jpg x2"}))
        << "a loose page shows its full name, a batch's page its short one";
    QTreeWidgetItem* batchItem = list.FindBatchItem(batch);
    EXPECT_TRUE(batchItem->font(0).bold());
    EXPECT_FALSE(list.topLevelItem(0)->font(0).bold());
    EXPECT_EQ(list.InsertBatch(batch), batchItem) << "one item per batch";
    EXPECT_EQ(list.GetBatchPages(batch), QList<std::shared_ptr<CPage>>({first, second}));

    // The query reads the state from the page itself, so it is right without an update of the
    // item.
    first->SetState(ItemPrinted);
    EXPECT_EQ(list.GetUnprintedBatchPages(batch), QList<std::shared_ptr<CPage>>({second}));

    second->SetCopies(1);
    // The text does need the update. With one copy left, the " x2" at the end goes.
    list.UpdatePageItem(second);
    EXPECT_EQ(list.FindPageItem(second)->text(0), "two.jpg");

    // The pages go with their batch item, so looking up the first one then gives null.
    list.DeleteBatchItem(batch);
    EXPECT_EQ(Texts(list), QStringList({"/jobs/loose.jpg x3"}));
    EXPECT_EQ(list.FindPageItem(first), nullptr);
    list.DeleteAll();
    EXPECT_FALSE(list.HasItems());
}

// Two separate questions are asked of the same tree: which page may print next, and which batch is
// the first one queued. Pages and batches in the error state count as ready again, while held,
// printing and printed ones do not.
TEST(PageList, NextPrintableAndFirstQueuedBatch)
{
    // Each case: the tree from the top, then what the print-next step finds.
    struct Row
    {
        const char* batch; // null: a loose page; "" with pageState < 0: an empty batch item
        std::int32_t batchState;
        std::int32_t pageState;
    };
    const struct
    {
        const char* name;
        std::vector<Row> rows;
        const char* current;
        int printable;       // index of the row whose page is found, -1 none
        const char* batchOut; // the first queued batch with pages, null none
    } cases[] = {
        {"loose queued page", {{nullptr, 0, ItemQueued}}, nullptr, 0, nullptr},
        {"held and printed pages are skipped", {{nullptr, 0, ItemHeld}, {nullptr, 0, ItemPrinted}, {nullptr, 0, ItemError}},
         nullptr, 2, nullptr},
        {"a page of the current batch is never chosen", {{"A", ItemQueued, ItemQueued}, {nullptr, 0, ItemQueued}}, "A", 1, "A"},
        {"a held batch's pages wait", {{"A", ItemHeld, ItemQueued}, {"B", ItemError, ItemQueued}}, nullptr, 1, "B"},
        {"the batch found need not be the page's", {{"A", ItemQueued, ItemPrinted}, {"B", ItemQueued, ItemQueued}}, nullptr, 1, "A"},
        {"an empty batch is never the batch to print", {{"E", ItemQueued, -1}, {"B", ItemQueued, ItemQueued}}, nullptr, 1, "B"},
        {"nothing printable", {{"A", ItemPrinting, ItemQueued}, {nullptr, 0, ItemPrinting}}, nullptr, -1, nullptr},
    };
    for (const auto& c : cases) {
        RecordingList list;
        std::map<std::string, std::shared_ptr<CBatch>> batches;
        std::vector<std::shared_ptr<CPage>> pages;
        for (const Row& row : c.rows) {
            std::shared_ptr<CBatch> batch;
            if (row.batch) {
                // Rows with the same batch name share one batch, whose state comes from the first
                // of them.
                auto& slot = batches[row.batch];
                if (!slot)
                    slot = MakeBatch(row.batch, row.batchState);
                batch = slot;
            }
            if (row.pageState < 0) {
                list.InsertBatch(batch);
                // A null entry keeps pages in step with the rows, because printable is an index
                // into the rows.
                pages.push_back(nullptr);
                continue;
            }
            pages.push_back(MakePage("p", batch, row.pageState));
            list.InsertPage(pages.back());
        }
        // The name must occur in the rows: operator[] would otherwise make an empty entry, and the
        // case would run as if there were no current batch.
        const std::shared_ptr<CBatch> current = c.current ? batches[c.current] : nullptr;
        EXPECT_EQ(list.FindNextPrintable(current), c.printable < 0 ? nullptr : pages[c.printable]) << c.name;
        // This query is not told the current batch and does not look at the state of the pages.
        // Batch "A" is therefore found while it is current, and also when its one page is already
        // printed and the page to print belongs to "B".
        EXPECT_EQ(list.GetFirstQueuedBatch(), c.batchOut ? batches[c.batchOut] : nullptr) << c.name;
    }
}

TEST(PageList, MovingKeepsPagesExpansionAndSelection)
{
    RecordingList list;
    auto a = MakeBatch("A");
    auto b = MakeBatch("B");
    auto loose = MakePage("loose");
    list.InsertPage(MakePage("a1", a));
    list.InsertPage(MakePage("a2", a));
    list.InsertPage(loose);
    auto b1 = MakePage("b1", b);
    list.InsertPage(b1);
    list.InsertPage(MakePage("b2", b));
    // Qt forgets that an item was expanded or selected once it is taken out of the tree, so both
    // are set up here and checked after the move.
    list.FindBatchItem(b)->setExpanded(true);

    list.setCurrentItem(list.FindBatchItem(b));
    // The tree starts as A, loose, B, since a batch item appears with its first page. Moving up
    // takes B past both to the top, not just one place.
    list.MoveSelected(true);
    EXPECT_EQ(Texts(list), QStringList({"B", "  b1", "  b2", "A", "  a1", "  a2", "/jobs/loose"}));
    EXPECT_TRUE(list.FindBatchItem(b)->isExpanded());
    EXPECT_EQ(list.GetSelectedBatch(), b);

    list.setCurrentItem(list.FindPageItem(b1));
    // Moving down puts b1 behind b2. It stays under B and does not become a loose page or pass
    // into A.
    list.MoveSelected(false);
    EXPECT_EQ(Texts(list).mid(0, 3), QStringList({"B", "  b2", "  b1"})) << "a page moves among its batch's pages";
    EXPECT_EQ(list.GetSelectedPage(), b1);
    EXPECT_EQ(list.FindPageItem(b1)->parent(), list.FindBatchItem(b));
}

TEST(PageList, SelectionAndToggles)
{
    RecordingList list;
    auto a = MakeBatch("A");
    auto b = MakeBatch("B");
    list.InsertBatch(a);
    list.InsertBatch(b);
    list.InsertPage(MakePage("loose"));
    // The clicks go to positions on the screen, so the tree needs a size and has to be shown
    // before item rectangles can be used.
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // The rectangle is relative to the viewport, which is why the clicks are sent there and not to
    // the list itself.
    const auto centreOf = [&list](const std::shared_ptr<CBatch>& batch) {
        return list.visualItemRect(list.FindBatchItem(batch)).center();
    };

    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(a));
    EXPECT_EQ(list.events, QStringList({"batch A"}));
    list.events.clear();

    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(a));
    EXPECT_EQ(list.events, QStringList({"toggle A"})) << "Ctrl+click on the selected batch";
    EXPECT_EQ(list.GetSelectedBatch(), a) << "Ctrl does not deselect";
    list.events.clear();

    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(b));
    // The selection is reported before the toggle, so a handler of the toggle already finds the
    // new batch selected.
    EXPECT_EQ(list.events, QStringList({"batch B", "toggle B"})) << "Ctrl+click on another batch toggles it once";
    list.events.clear();

    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(list.events, QStringList({"toggle B"}));
    list.events.clear();

    // Neither batch has pages, so the next row below B is the loose page.
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.events, QStringList({"page loose"}));
    list.events.clear();
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(list.events.isEmpty()) << "space on a page does nothing";

    list.DeleteAll();
    EXPECT_EQ(list.events, QStringList({"none"}));
}

TEST(PageList, DeletingAnItemReleasesWhatItHeld)
{
    QTemporaryDir dir;
    const QString pagePath = dir.filePath("printed.jpg");
    ASSERT_TRUE(WriteFile(pagePath));
    RecordingList list;
    // The page is passed as a temporary, so the tree holds the last reference. A local variable
    // would keep the page alive past DeleteAll(), and the file would still be there.
    list.InsertPage(MakePage("printed.jpg", nullptr, ItemPrinted, 1, pagePath));
    EXPECT_TRUE(QFile::exists(pagePath)) << "the list still holds it";
    list.DeleteAll();
    EXPECT_FALSE(QFile::exists(pagePath)) << "the after-print action ran with the last release";
}

TEST(PageList, ANewBatchLabelBecomesTheBatchName)
{
    RecordingList list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    auto batch = MakeBatch("Batch7");
    list.InsertBatch(batch, true, true);
    // Qt makes the editor of an item a child of the viewport. It is found without processing
    // events, so it must have been opened within the InsertBatch call.
    auto* editor = list.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "the label opens for editing";
    // Selects the old name, so that typing replaces "Batch7" instead of adding to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Smith order");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits through a queued call
    // The new label has to reach the batch as well as the item; other users of the batch read its
    // name, not the tree.
    EXPECT_EQ(batch->name, "Smith order");
    EXPECT_EQ(list.FindBatchItem(batch)->text(0), "Smith order");
}
} // namespace
