// The main window: its tabs, title and slot table, the print-next rules ("Ok to print", the
// current batch, batches and single pages, errors and stops), the lists that work moves through,
// the poll timer, and a close that is refused while printing.
#include "MainWindowFixture.h"

#include "Lumo/engine/CRIPServerTask.h"
#include "Lumo/print/CPacksDlg.h"
#include "Lumo/print/CPacksEntriesPpg.h"
#include "Lumo/print/PrintConfig.h"
#include "support/Eventually.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QCheckBox>
#include <QMenu>
#include <QMetaMethod>
#include <QTabWidget>
#include <QTest>

namespace
{
TEST_F(MainWindowTest, OpensWithItsTabsTitleAndServer)
{
    // The edited configuration is shared by the whole process. It is put back right after the
    // title check, before the first ASSERT that could leave the test early.
    const PrintConfig saved(EditedPrintConfig());
    EditedPrintConfig().ToWhat = 1;
    EditedPrintConfig().BitmapFormat = kBitmapFormatPng;
    CMainDlg_Print& w = Open();
    EXPECT_EQ(w.windowTitle(), "Quillmark - " + EditedPrintConfig().GetDestinationName(false));
    SetEditedPrintConfig(saved);

    ASSERT_EQ(w.LeftTabs()->count(), 2);
    EXPECT_EQ(w.LeftTabs()->tabText(0), " Manual ");
    EXPECT_EQ(w.LeftTabs()->tabText(1), " Automatic Settings ");
    ASSERT_EQ(w.RightTabs()->count(), 2);
    EXPECT_EQ(w.RightTabs()->tabText(0), " Unprinted ");
    EXPECT_EQ(w.RightTabs()->tabText(1), " Printed ");
    EXPECT_TRUE(w.OkToPrint()->isChecked());
    // The box is ticked and nothing runs. The tests below expect 151 while a page prints with the
    // box ticked, and 152 once it is unticked during a run.
    EXPECT_EQ(w.StatusIcon(), 150);
    EXPECT_FALSE(w.ServerTask().IsStopped()) << "the client interface listens once the window is up";

    // Esc never closes the window.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
}

// Slots are addressed by their position among the receiver's own methods, so a slot inserted or
// moved shifts the ones after it. methodOffset() skips the inherited methods, and the size check
// catches an extra method and keeps the loop within range.
TEST_F(MainWindowTest, SlotsAreIndexedInTheOrderOfTheSignals)
{
    CMainDlg_Print& w = Open();
    const QMetaObject* meta = w.SlotReceiver()->metaObject();
    const QStringList expected = {"OnHotStarted()",
                                  "OnHotFound()",
                                  "OnHotFinished()",
                                  "OnPrintBatchStarted(std::shared_ptr<CBatch>)",
                                  "OnPrintBatchFinished(std::shared_ptr<CBatch>)",
                                  "OnPrintBatchError(std::shared_ptr<CBatch>)",
                                  "OnPrintPageStarted(std::shared_ptr<CPage>)",
                                  "OnPrintPageFinished(std::shared_ptr<CPage>)",
                                  "OnPrintPageError(std::shared_ptr<CPage>)",
                                  "OnPrinterFinished()",
                                  "OnPrinterError()"};
    ASSERT_EQ(meta->methodCount() - meta->methodOffset(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(QString(meta->method(meta->methodOffset() + i).methodSignature()), expected[i]) << i;
}

TEST_F(MainWindowTest, SinglePagesPrintInOrderAndMoveToPrinted)
{
    CMainDlg_Print& w = Open();
    auto first = Page("first");
    auto second = Page("second");
    // With the box off both pages can be queued before a run begins, which makes the order of
    // printing a fair check.
    w.OkToPrint()->setChecked(false);
    w.AddPageToQueue(first);
    w.AddPageToQueue(second);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Rendered().isEmpty()) << "nothing starts while \"Ok to print\" is off";
    EXPECT_EQ(first->GetState(), ItemQueued);

    QTest::mouseClick(w.OkToPrint(), Qt::LeftButton); // ticked: the first printable starts at once
    // Two drawn pages are not enough to go on: the second is logged while its run is still under
    // way. Waiting for the window to go idle as well lets the states and lists settle before they
    // are compared.
    ASSERT_TRUE(PumpUntil([&] { return Rendered().size() == 2 && !w.IsBusy(); }));
    EXPECT_EQ(Rendered(), QStringList({"first", "second"}));
    EXPECT_EQ(first->GetState(), ItemPrinted);
    EXPECT_EQ(second->GetState(), ItemPrinted);
    EXPECT_FALSE(w.Unprinted().List().HasItems());
    EXPECT_NE(w.Printed().List().FindPageItem(first), nullptr);
    EXPECT_NE(w.Printed().List().FindPageItem(second), nullptr);
    EXPECT_TRUE(boxes.isEmpty());

    // The task goes idle before its last signals have run here: work added in that gap must not
    // take the page that has just printed once more.
    log.Clear();
    auto third = Page("third");
    w.AddPageToQueue(third);
    // This waits on the task, not on the window: WaitIdle() would process events and so deliver
    // the pending signals, closing the very gap that is tested here.
    ASSERT_TRUE(Eventually([&] { return !w.PrintTask().IsBusy(); }));
    w.AddPageToQueue(Page("fourth"));
    ASSERT_TRUE(PumpUntil([&] { return Rendered().size() == 2 && !w.IsBusy(); }));
    EXPECT_EQ(Rendered(), QStringList({"third", "fourth"}));
}

TEST_F(MainWindowTest, BatchesPrintWholeAndTheCurrentBatchWaits)
{
    CMainDlg_Print& w = Open();
    w.OkToPrint()->setChecked(false);
    auto openPage = Page("open 1");
    auto open = Batch("Open", {openPage});
    w.AddBatchToQueue(open, {openPage});
    w.SetCurrentBatch(open);
    EXPECT_TRUE(open->current);
    w.OkToPrint()->setChecked(true);
    // Ticking alone might not ask for work, so the test does it directly. The queue holds just the
    // current batch, and the wait gives a wrongly started run time to show up in the log.
    w.PrintNext();
    QTest::qWait(50);
    EXPECT_TRUE(Rendered().isEmpty()) << "the pages of the current batch are never printable";

    // Once another batch page is printable, the first queued batch in the list prints, and when
    // that is the current batch it stops being current.
    w.OkToPrint()->setChecked(false);
    auto loose = Page("loose");
    w.AddPageToQueue(loose);
    auto p1 = Page("job 1");
    auto p2 = Page("job 2");
    auto batch = Batch("Job", {p1, p2});
    w.AddBatchToQueue(batch, {p1, p2});
    w.OkToPrint()->setChecked(true);
    // setChecked() emits toggled() but not clicked(), so the handler is called by hand. The four
    // expected entries are one loose page, one page of the open batch, which was queued before the
    // job, and the two pages of the job.
    w.OnOkToPrint();
    ASSERT_TRUE(PumpUntil([&] { return Rendered().size() == 4 && !w.IsBusy(); }));
    EXPECT_EQ(Rendered(), QStringList({"loose", "open 1", "job 1", "job 2"}));
    EXPECT_FALSE(open->current);
    EXPECT_EQ(w.GetCurrentBatch(), nullptr);
    EXPECT_EQ(batch->state, ItemPrinted);
    EXPECT_EQ(w.Unprinted().List().FindBatchItem(batch), nullptr);
    EXPECT_EQ(w.Printed().List().GetBatchPages(batch), (QList<std::shared_ptr<CPage>>{p1, p2}));
    EXPECT_FALSE(w.Unprinted().List().HasItems());
}

// Both ways a run can fail must give one error box, an unticked box and a second page still
// queued. They differ in the first page: it is marked with an error if its own drawing failed, but
// stays queued if the run failed before reaching it.
TEST_F(MainWindowTest, ErrorsTurnOkToPrintOff)
{
    struct Case
    {
        const char* name;
        bool noDestination;
        const char* failAt;
        int pageState;
    };
    const Case cases[] = {
        {"a failed page", false, "RenderPage bad", ItemError},
        {"a run that fails before its page", true, "", ItemQueued},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        failAt = c.failAt;
        // Nothing restores the factory within this test, so this case has to stay last: a case
        // after it would have no destination either.
        if (c.noDestination)
            snapshot.makeDestination = nullptr;
        CMainDlg_Print& w = Open();
        auto bad = Page("bad");
        auto next = Page("next");
        w.AddPageToQueue(bad);
        w.AddPageToQueue(next);
        ASSERT_TRUE(PumpUntil([&] { return !boxes.isEmpty() && !w.IsBusy(); }));
        QTest::qWait(50); // nothing more may start
        EXPECT_FALSE(w.OkToPrint()->isChecked());
        EXPECT_EQ(bad->GetState(), c.pageState);
        EXPECT_EQ(next->GetState(), ItemQueued);
        EXPECT_NE(w.Unprinted().List().FindPageItem(bad), nullptr);
        ASSERT_EQ(boxes.size(), 1) << "one box, no retry; the last: " << boxes.last().text.toStdString();
        EXPECT_TRUE(boxes[0].text.startsWith("Printer Error: ")) << boxes[0].text.toStdString();
        EXPECT_GT(boxes[0].text.size(), QString("Printer Error: ").size());
        EXPECT_EQ(boxes[0].icon, MessageBox::Icon::Error);
        // Open() builds the new window before it lets go of the old one, so without this reset two
        // windows would be alive at once in the next case. The reference w is dead from here on.
        window.reset();
    }
}

// Cancel keeps the tick and the batch finishes. No removes the tick, yet the batch still finishes.
// Yes removes it and stops after the page in hand, so b1 is printed, b2 stays queued and the batch
// ends in error.
TEST_F(MainWindowTest, UntickingWhileABatchPrintsAsks)
{
    struct Case
    {
        const char* name;
        int answer;
        bool staysTicked;
        int batchState;
    };
    const Case cases[] = {
        {"Cancel", IDCANCEL, true, ItemPrinted},
        {"No", IDNO, false, ItemPrinted},
        {"Yes", IDYES, false, ItemError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        boxes.clear();
        // Both events must be unset for each case. A set release would let b1 through without
        // holding, and a set held would end the wait below before b1 had been reached.
        held.ResetEvent();
        release.ResetEvent();
        holdAt = QStringLiteral("b1");
        answer = c.answer;
        CMainDlg_Print& w = Open();
        auto b1 = Page("b1");
        auto b2 = Page("b2");
        auto batch = Batch("B", {b1, b2});
        w.AddBatchToQueue(batch, {b1, b2});
        // The page is drawn on another thread, which now sleeps until release is set, so the
        // checks below see a run that cannot move on. If this assertion fails, TearDown() still
        // sets release before it destroys the window.
        ASSERT_EQ(held.Wait(5000), WAIT_OBJECT_0);

        // The hook answers the box inside the click, so the answer has taken effect by the time
        // mouseClick() returns and no events need pumping.
        QTest::mouseClick(w.OkToPrint(), Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, "Do you want to stop printing the batch?");
        EXPECT_EQ(boxes[0].buttons, MessageBox::Buttons::YesNoCancel);
        EXPECT_EQ(boxes[0].icon, MessageBox::Icon::None);
        EXPECT_EQ(w.OkToPrint()->isChecked(), c.staysTicked);
        EXPECT_EQ(w.StatusIcon(), c.staysTicked ? 151 : 152);
        release.SetEvent();
        ASSERT_TRUE(PumpUntil([&] { return batch->state == c.batchState && !w.IsBusy(); }));
        // True for all three answers: even Yes lets the page being drawn finish and takes effect
        // before the next one.
        EXPECT_EQ(b1->GetState(), ItemPrinted);

        if (c.answer == IDYES) {
            // The interrupted batch stays; printing again hands over only what is left.
            EXPECT_EQ(b2->GetState(), ItemQueued);
            EXPECT_NE(w.Unprinted().List().FindBatchItem(batch), nullptr);
            log.Clear();
            holdAt.clear();
            QTest::mouseClick(w.OkToPrint(), Qt::LeftButton);
            ASSERT_TRUE(PumpUntil([&] { return batch->state == ItemPrinted; }));
            EXPECT_EQ(Rendered(), QStringList({"b2"}));
        }
        window.reset();
    }

    // A single page asks nothing.
    boxes.clear();
    held.ResetEvent();
    release.ResetEvent();
    holdAt = QStringLiteral("single");
    CMainDlg_Print& w = Open();
    w.AddPageToQueue(Page("single"));
    ASSERT_EQ(held.Wait(5000), WAIT_OBJECT_0);
    QTest::mouseClick(w.OkToPrint(), Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty());
    release.SetEvent();
    EXPECT_TRUE(WaitIdle());
}

TEST_F(MainWindowTest, NoCloseWhilePrinting)
{
    holdAt = QStringLiteral("long");
    CMainDlg_Print& w = Open();
    w.AddPageToQueue(Page("long"));
    ASSERT_EQ(held.Wait(5000), WAIT_OBJECT_0);
    EXPECT_EQ(w.StatusIcon(), 151);

    // The File menu greys the commands that cannot run while printing.
    QAction* exitAction = w.CommandAction(CMainDlg_Print::ID_APP_EXIT);
    ASSERT_NE(exitAction, nullptr);
    // The menu is never popped up here, so the signal that refreshes its commands is sent by hand.
    // It is sent again after the run, before the exit command is expected to be enabled.
    Q_EMIT qobject_cast<QMenu*>(exitAction->parent())->aboutToShow();
    for (int id : {int(CMainDlg_Print::ID_SETUP_PRINTER), int(CMainDlg_Print::ID_COLOR_MANAGEMENT),
                   int(CMainDlg_Print::ID_APP_EXIT)})
        EXPECT_FALSE(w.CommandAction(id)->isEnabled()) << id;
    EXPECT_TRUE(w.CommandAction(CMainDlg_Print::ID_OPTIONS)->isEnabled());
    EXPECT_TRUE(w.CommandAction(CMainDlg_Print::ID_SETUP_PACKS)->isEnabled());

    // A dialog can be ended through close() or through done(), so both are tried. A refusal must
    // also leave the server task running, as the window stays in use.
    EXPECT_FALSE(w.close());
    w.done(QDialog::Accepted);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.ServerTask().IsStopped());

    release.SetEvent();
    ASSERT_TRUE(WaitIdle());
    Q_EMIT qobject_cast<QMenu*>(exitAction->parent())->aboutToShow();
    EXPECT_TRUE(exitAction->isEnabled());
    exitAction->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.ServerTask().IsStopped());
    EXPECT_FALSE(w.Printed().List().HasItems()) << "the lists let go of their items on close";
}

TEST_F(MainWindowTest, TheEndOfTheProgramWaitsForTheRunOnly)
{
    holdAt = QStringLiteral("b1");
    CMainDlg_Print& w = Open();
    auto b1 = Page("b1");
    auto b2 = Page("b2");
    auto batch = Batch("B", {b1, b2});
    w.AddBatchToQueue(batch, {b1, b2});
    auto later = Page("later");
    w.AddPageToQueue(later);
    ASSERT_EQ(held.Wait(5000), WAIT_OBJECT_0);

    // Unlike unticking the box during a batch, this asks no question. The window waits for b1,
    // drops the rest of the run, and closes with b2 and the separately queued page undrawn.
    w.CloseWhenIdle();
    EXPECT_TRUE(w.isVisible());
    release.SetEvent();
    ASSERT_TRUE(PumpUntil([&] { return !w.isVisible(); }));
    EXPECT_EQ(Rendered(), QStringList({"b1"})) << "the run stops before its next page and no new one starts";
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(MainWindowTest, SetupPacksSavesWhatTheEditorHandsBack)
{
    CMainDlg_Print& w = Open();
    // Renames the first pack in the editor and leaves it with the button id.
    auto editAndPress = [&](int buttonId) {
        // The call is queued before the command is triggered and runs in the editor's own event
        // loop, since trigger() does not return until the editor has closed. Buttons are found by
        // their id as object name.
        QTimer::singleShot(0, [buttonId] {
            auto* sheet = qobject_cast<CPacksDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            CGridCtrl* packs = static_cast<CPacksEntriesPpg*>(sheet->GetPage(0))->PackGrid();
            // Cell (1, 1) holds the name of the pack with key 0, which is the one read back below.
            packs->SetItemText(1, 1, QStringLiteral("renamed"));
            QTest::mouseClick(sheet->findChild<QPushButton*>(QString::number(buttonId)), Qt::LeftButton);
        });
        w.CommandAction(CMainDlg_Print::ID_SETUP_PACKS)->trigger();
    };
    auto stored = [] {
        Registry::ResetGlobal(); // read back from the settings file
        CPacks packs;
        packs.LoadPacks();
        return packs.GetPack(PackKey(0)).GetName();
    };

    // Button 2 must discard the edit and button 1 keep it. The discarding case goes first: once
    // "renamed" had been saved, a wrongly kept edit would look no different.
    editAndPress(2);
    EXPECT_EQ(w.Packs().GetPack(PackKey(0)).GetName(), QStringLiteral("8x10"));
    EXPECT_EQ(stored(), QStringLiteral("8x10"));
    editAndPress(1);
    EXPECT_EQ(w.Packs().GetPack(PackKey(0)).GetName(), QStringLiteral("renamed"));
    EXPECT_EQ(stored(), QStringLiteral("renamed"));
}

TEST_F(MainWindowTest, ClosingStartsNoNewRun)
{
    CMainDlg_Print& w = Open();
    // The window object survives close() because the fixture owns it, so a page can still be
    // handed over afterwards. The wait leaves time for a run to start by mistake.
    w.close();
    w.AddPageToQueue(Page("late"));
    QTest::qWait(50);
    EXPECT_TRUE(Rendered().isEmpty());
    EXPECT_FALSE(w.IsBusy());
}

TEST_F(MainWindowTest, PollTimerFollowsTheHotSettings)
{
    struct Case
    {
        bool enabled;
        int period;
        int expected;
    };
    // The period is given in seconds and the timer runs in milliseconds: 60 becomes 60000. Zero
    // and negative periods are raised to one second, so 0 and -5 both give 1000, and 0 is reported
    // when polling is off.
    const Case cases[] = {{true, 60, 60000}, {true, 0, 1000}, {true, -5, 1000}, {false, 60, 0}};
    CMainDlg_Print& w = Open();
    EXPECT_EQ(w.PollPeriod(), 0) << "polling is off in these tests";
    for (const Case& c : cases) {
        HotPollingEnabled = c.enabled;
        HotPollPeriod = c.period;
        w.UpdatePollTimer(false);
        EXPECT_EQ(w.PollPeriod(), c.expected) << c.enabled << " " << c.period;
    }
}

TEST_F(MainWindowTest, ReprintQueuesACopyWithoutItsBatch)
{
    CMainDlg_Print& w = Open();
    auto page = Page("again");
    Batch("B", {page});
    // Keeps the copy in the unprinted list, where it can be looked up; with the box ticked it
    // could be printed and moved on.
    w.OkToPrint()->setChecked(false);
    w.ReprintPage(page);
    ASSERT_TRUE(w.Unprinted().List().HasItems());
    const auto copy = w.Unprinted().List().FindNextPrintable(nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, page);
    EXPECT_EQ(copy->GetBatch(), nullptr);
    EXPECT_EQ(copy->GetState(), ItemQueued);
}
TEST_F(MainWindowTest, AReprintedBatchGoesBackAndPrintsAgain)
{
    CMainDlg_Print& w = Open();
    auto page = Page("r1");
    auto batch = Batch("R", {page});
    w.AddBatchToQueue(batch, {page});
    ASSERT_TRUE(PumpUntil([&] { return batch->state == ItemPrinted && !w.IsBusy(); }));
    // The first run has already logged r1, so without clearing the log the count of one below
    // would be met before the second run drew anything.
    log.Clear();
    w.ReprintBatch(batch, w.Printed().List().GetBatchPages(batch));
    // No events have been processed since the call, so these checks see the batch back in the
    // unprinted list even if its new run has already begun on the other thread.
    EXPECT_EQ(w.Printed().List().FindBatchItem(batch), nullptr);
    EXPECT_NE(w.Unprinted().List().FindBatchItem(batch), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Rendered().size() == 1 && !w.IsBusy(); }));
    EXPECT_EQ(Rendered(), QStringList({"r1"}));
    EXPECT_EQ(batch->state, ItemPrinted);
    EXPECT_NE(w.Printed().List().FindBatchItem(batch), nullptr);
}
} // namespace
