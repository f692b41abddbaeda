// The print loop on its thread, driven through a logging destination: the exact order of
// destination calls and signals for batch, single-page, empty, cut, stopped, failed and
// throwing runs, the spool check, and the task's waits.

#include "EngineFakes.h"

#include "Lumo/jobs/CBatch.h"
#include "platform/ThreadPriority.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>

namespace {

using Pages = QList<std::shared_ptr<CPage>>;

// Names the pages p1, p2 and so on from 1; failAt, throwAt and the render hooks pick out a page by
// that name. A count of 0 gives an empty list.
Pages MakePages(int count)
{
    Pages pages;
    for (int i = 1; i <= count; ++i)
        pages << std::make_shared<FakePage>(QStringLiteral("p%1").arg(i));
    return pages;
}

// The log of one page that prints without trouble. The 1 after EndPage is the success flag; a page
// whose rendering fails logs EndPage 0 and pageError instead.
QStringList GoodPage(const QString& name)
{
    return {"pageStarted " + name, "RenderPage " + name, "EndPage 1", "pageFinished " + name};
}

// Collects the destination's calls and the task's signals in one log, so a test can compare a
// whole run with one expected list. The task and log are reused within a test, and entries pile
// up, so tests with several runs clear the log between them.
class CPrintTaskTest : public ::testing::Test
{
protected:
    CPrintTaskTest()
    {
        // Runs when a destination is asked for, not here. It reads the members at that moment, so
        // a test can change failAt, throwAt, canSpool or onRender between runs and the next
        // destination picks them up.
        snapshot.makeDestination = [this] {
            auto destination = std::make_unique<LoggingDestination>(snapshot.settings, log);
            destination->failAt = failAt;
            destination->throwAt = throwAt;
            destination->canSpool = canSpool;
            destination->onRender = onRender;
            return destination;
        };
        // Builds a slot that logs the signal's name and the page's. The slot keeps only the
        // pointer to the name, so callers must pass string literals.
        auto page = [this](const char* signal) {
            return [this, signal](const std::shared_ptr<CPage>& p) {
                log.Add(QString::fromLatin1(signal) + QLatin1Char(' ') + p->GetDisplayName(false));
            };
        };
        auto batch = [this](const char* signal) {
            return [this, signal](const std::shared_ptr<CBatch>& b) {
                log.Add(QString::fromLatin1(signal) + QLatin1Char(' ') + b->name);
            };
        };
        // Recorded where they are emitted, so they interleave exactly with the destination's calls.
        QObject::connect(&task, &CPrintTask::batchStarted, &task, batch("batchStarted"), Qt::DirectConnection);
        QObject::connect(&task, &CPrintTask::batchFinished, &task, batch("batchFinished"), Qt::DirectConnection);
        QObject::connect(&task, &CPrintTask::batchError, &task, batch("batchError"), Qt::DirectConnection);
        QObject::connect(&task, &CPrintTask::pageStarted, &task, page("pageStarted"), Qt::DirectConnection);
        QObject::connect(&task, &CPrintTask::pageFinished, &task, page("pageFinished"), Qt::DirectConnection);
        QObject::connect(&task, &CPrintTask::pageError, &task, page("pageError"), Qt::DirectConnection);
        QObject::connect(&task, &CPrintTask::printerFinished, &task, [this] { log.Add("printerFinished"); },
                         Qt::DirectConnection);
        QObject::connect(&task, &CPrintTask::printerError, &task, [this] { log.Add("printerError"); },
                         Qt::DirectConnection);
    }

    // Starts the batch and blocks until its closing signal is logged, then returns the whole log,
    // including whatever was there before the run.
    QStringList RunBatch(int pages, const CString& name = QStringLiteral("B"))
    {
        task.PrintBatch(std::make_shared<CBatch>(name), MakePages(pages));
        return Wait();
    }

    // The log once the run's last signal is in: printerFinished and printerError follow the idle
    // event.
    QStringList Wait()
    {
        // Called for its wait, not its result: it returns only once the run has ended. The loop
        // below then covers the short gap before the closing signal is logged.
        task.GetErrorText();
        // 400 rounds of 5 ms give the last signal about two seconds.
        for (int i = 0; i < 400; ++i) {
            const QStringList entries = log.Entries();
            if (!entries.isEmpty() && entries.last().startsWith(QLatin1String("printer")))
                return entries;
            QThread::msleep(5);
        }
        // This does not end the test. The partial log is still returned, so the caller's
        // comparison shows how far the run got.
        ADD_FAILURE() << "the run sent no last signal";
        return log.Entries();
    }

    // Members are destroyed in reverse order, so task, declared last, goes before the log, the
    // snapshot and the settings that its callbacks reach through this.
    RunLog log;
    FakeSnapshot snapshot;
    QString failAt;
    QString throwAt;
    bool canSpool = true;
    std::function<void(CPage&)> onRender;
    CPrintTask task{snapshot};
};

TEST_F(CPrintTaskTest, BatchPrintsItsPagesInOneDocument)
{
    // Both pages share one document, and -1/-1 takes the place of the part numbers in a run that
    // is not cut. The title carries the batch name.
    const QStringList expected = QStringList{"batchStarted B7", "Open", "StartDocument Quillmark - B7 -1/-1"} +
                                 GoodPage("p1") + GoodPage("p2") +
                                 QStringList{"EndDocument 1", "Close 1", "batchFinished B7", "printerFinished"};
    EXPECT_EQ(RunBatch(2, "B7"), expected);
    EXPECT_EQ(snapshot.taken, 1);
    EXPECT_FALSE(task.IsBusy());
    // The mode still describes the last run after that run is over.
    EXPECT_TRUE(task.IsBatchMode());
    EXPECT_TRUE(task.GetErrorText().isEmpty());
}

TEST_F(CPrintTaskTest, SinglePageHasNoBatchSignals)
{
    task.PrintPage(std::make_shared<FakePage>(QStringLiteral("one")));
    // Without a batch the title is the bare Quillmark, and printerFinished alone reports the end.
    const QStringList expected = QStringList{"Open", "StartDocument Quillmark -1/-1"} + GoodPage("one") +
                                 QStringList{"EndDocument 1", "Close 1", "printerFinished"};
    EXPECT_EQ(Wait(), expected);
    EXPECT_FALSE(task.IsBatchMode());
}

TEST_F(CPrintTaskTest, EmptyBatchIsOneEmptyDocumentOrNoneWhenCut)
{
    // An uncut run opens its document before it looks for pages, so an empty batch still produces
    // one. With cutting on, no pages means no parts, and the destination is not even opened.
    EXPECT_EQ(RunBatch(0, "E"), (QStringList{"batchStarted E", "Open", "StartDocument Quillmark - E -1/-1",
                                             "EndDocument 1", "Close 1", "batchFinished E", "printerFinished"}));
    log.Clear();
    snapshot.breakupJob = true;
    EXPECT_EQ(RunBatch(0, "E"), (QStringList{"batchStarted E", "batchFinished E", "printerFinished"}));
}

TEST_F(CPrintTaskTest, CutRunsGetADocumentPerPart)
{
    struct Case
    {
        int pages; // 0: a single-page run
        int into;
        QStringList documents; // part/parts of each BeginBatch, with the pages printed in it
    };
    // The number of parts is the page count divided by the part size, rounded up: 7 pages by 3
    // make parts of 3, 3 and 1. A size of 0 acts as 1, and a size above the page count gives a
    // single part.
    const Case cases[] = {
        {7, 3, {"0/3:3", "1/3:3", "2/3:1"}},
        {3, 0, {"0/3:1", "1/3:1", "2/3:1"}},
        {2, 20, {"0/1:2"}},
        {0, 5, {"0/1:1"}},
    };
    snapshot.breakupJob = true;
    for (const Case& c : cases) {
        log.Clear();
        snapshot.breakupJobInto = c.into;
        if (c.pages == 0) {
            task.PrintPage(std::make_shared<FakePage>(QStringLiteral("one")));
            Wait();
        } else {
            RunBatch(c.pages);
        }
        QStringList documents;
        int printed = 0;
        const QStringList entries = log.Entries();
        for (const QString& entry : entries) {
            if (entry.startsWith("StartDocument")) {
                // The last word of the entry is the part and the number of parts, such as 0/3.
                documents << entry.section(' ', -1);
                printed = 0;
            } else if (entry.startsWith("pageFinished")) {
                ++printed;
            } else if (entry.startsWith("EndDocument")) {
                // Adds the pages counted since the last StartDocument, turning 0/3 into 0/3:3.
                documents.last() += ":" + QString::number(printed);
            }
        }
        EXPECT_EQ(documents, c.documents) << c.pages << " pages, " << c.into << " per part";
        // Each part opens and closes the destination for itself; one opening does not span the
        // parts.
        EXPECT_EQ(entries.count("Open"), c.documents.size());
        EXPECT_EQ(entries.count("Close 1"), c.documents.size());
        EXPECT_EQ(entries.last(), "printerFinished");
    }
    // The log still holds the last case, the single page. Its title counts parts from 1 while the
    // numbers after it count from 0, hence 1/1 next to 0/1.
    EXPECT_TRUE(log.Entries().contains("StartDocument Quillmark 1/1 0/1"));
}

TEST_F(CPrintTaskTest, FailedPageEndsTheRunAndTheDocumentWithFailure)
{
    // p3 fails in the middle of five pages. Its EndPage is still called, with 0, and the failure
    // is passed on to EndDocument and Close. p4 and p5 are not started.
    failAt = "RenderPage p3";
    const QStringList expected = QStringList{"batchStarted B", "Open", "StartDocument Quillmark - B -1/-1"} +
                                 GoodPage("p1") + GoodPage("p2") +
                                 QStringList{"pageStarted p3", "RenderPage p3", "EndPage 0", "pageError p3",
                                             "EndDocument 0", "Close 0", "batchError B", "printerError"};
    EXPECT_EQ(RunBatch(5), expected);
    // The message can be read after the run from the task and from its destination, which is still
    // there.
    EXPECT_EQ(task.GetErrorText(), "failed at RenderPage p3");
    EXPECT_EQ(task.GetDestination()->GetLastError(), "failed at RenderPage p3");
}

TEST_F(CPrintTaskTest, FailuresOfTheBracket)
{
    struct Case
    {
        const char* failAt;
        QStringList tail; // after batchStarted
    };
    // Only steps that succeeded are undone. A failed Open needs no Close; a failed StartDocument
    // gets Close 0 but no EndDocument. A failed EndDocument was called with 1, as the page was
    // good, and the Close after it reports 0.
    const Case cases[] = {
        {"Open", {"Open", "batchError B", "printerError"}},
        {"StartDocument", {"Open", "StartDocument Quillmark - B -1/-1", "Close 0", "batchError B", "printerError"}},
        // A failed close after a good document is not closed a second time.
        {"Close", QStringList{"Open", "StartDocument Quillmark - B -1/-1"} + GoodPage("p1") +
                      QStringList{"EndDocument 1", "Close 1", "batchError B", "printerError"}},
        {"EndDocument", QStringList{"Open", "StartDocument Quillmark - B -1/-1"} + GoodPage("p1") +
                            QStringList{"EndDocument 1", "Close 0", "batchError B", "printerError"}},
    };
    for (const Case& c : cases) {
        log.Clear();
        failAt = c.failAt;
        EXPECT_EQ(RunBatch(1), QStringList{"batchStarted B"} + c.tail) << c.failAt;
        EXPECT_TRUE(task.GetErrorText().startsWith("failed at " + QString::fromLatin1(c.failAt))) << c.failAt;
    }
}

TEST_F(CPrintTaskTest, ExceptionsEndTheRunCleanly)
{
    struct Case
    {
        const char* throwAt;
        QStringList tail; // after batchStarted
    };
    // A throwing RenderPage differs from a failing one: EndPage is not called for that page. From
    // there on the run unwinds the same way, with EndDocument 0, Close 0 and the error signals.
    // Exceptions from the other three steps leave the same entries as returned failures.
    const Case cases[] = {
        {"RenderPage p2", QStringList{"Open", "StartDocument Quillmark - B -1/-1"} + GoodPage("p1") +
                              QStringList{"pageStarted p2", "RenderPage p2", "pageError p2", "EndDocument 0",
                                          "Close 0", "batchError B", "printerError"}},
        {"StartDocument", {"Open", "StartDocument Quillmark - B -1/-1", "Close 0", "batchError B", "printerError"}},
        {"EndDocument", QStringList{"Open", "StartDocument Quillmark - B -1/-1"} + GoodPage("p1") + GoodPage("p2") +
                            QStringList{"EndDocument 1", "Close 0", "batchError B", "printerError"}},
        {"Open", {"Open", "batchError B", "printerError"}},
    };
    for (const Case& c : cases) {
        log.Clear();
        throwAt = c.throwAt;
        EXPECT_EQ(RunBatch(2), QStringList{"batchStarted B"} + c.tail) << c.throwAt;
        // The thrown text may stand anywhere in the message, whereas a returned failure has to
        // open it.
        EXPECT_TRUE(task.GetErrorText().contains("thrown at " + QString::fromLatin1(c.throwAt))) << c.throwAt;
        // The task must be idle again, as the next case starts its run on the same object.
        EXPECT_FALSE(task.IsBusy());
    }
}

TEST_F(CPrintTaskTest, StopEndsTheBatchBeforeItsNextPage)
{
    Event rendering{false, true};
    Event release{false, true};
    // Runs on the printing thread and holds p2 in the middle of rendering, so the stop is certain
    // to arrive while a page is in progress.
    onRender = [&](CPage& page) {
        if (page.GetDisplayName(false) == "p2") {
            rendering.SetEvent();
            release.Wait();
        }
    };
    task.PrintBatch(std::make_shared<CBatch>(QStringLiteral("B")), MakePages(5));
    ASSERT_EQ(rendering.Wait(5000), WAIT_OBJECT_0);
    EXPECT_TRUE(task.IsBusy());
    // Must not wait: p2 is let go only on the next line, so a waiting stop would block here for
    // good.
    task.StopPrinting(false);
    release.SetEvent();
    // The page in progress is finished and the document closes with success. The batch is reported
    // as an error because p3 to p5 are missing, yet the run ends with printerFinished, since the
    // printer did not fail.
    const QStringList expected = QStringList{"batchStarted B", "Open", "StartDocument Quillmark - B -1/-1"} +
                                 GoodPage("p1") + GoodPage("p2") +
                                 QStringList{"EndDocument 1", "Close 1", "batchError B", "printerFinished"};
    EXPECT_EQ(Wait(), expected);
}

TEST_F(CPrintTaskTest, SpoolRuns)
{
    auto spoolPages = [](const QString& printer) {
        Pages pages = MakePages(2);
        for (auto& page : pages) {
            // The casts hold because MakePages creates nothing but FakePage objects.
            static_cast<FakePage&>(*page).spool = true;
            static_cast<FakePage&>(*page).spoolPrinter = printer;
        }
        return pages;
    };
    // Starts as false so that the check after the run proves that the run itself switched it on.
    snapshot.settings.CutMarksOn = false;
    task.PrintBatch(std::make_shared<CBatch>(QStringLiteral("S")), spoolPages("\\\\host\\PRINTER"));
    QStringList entries = Wait();
    // Spool mode has to be set before the destination is opened.
    EXPECT_EQ(entries.mid(0, 3), (QStringList{"batchStarted S", "SetSpoolMode 1", "Open"})) << "case is ignored";
    EXPECT_EQ(entries.last(), "printerFinished");
    EXPECT_TRUE(snapshot.settings.CutMarksOn) << "a spool run keeps the pages' cut lines";

    struct Case
    {
        const char* printer;
        bool canSpool;
        QString error;
    };
    // Each case breaks one condition only: the first names another printer on a destination that
    // can spool, the second names the right printer on one that cannot. Both are refused before
    // SetSpoolMode and Open, so the log holds signals alone.
    const Case cases[] = {
        {"Printer", true, "Cannot print - file has been ripped for a different printer [Printer]."},
        {"\\\\HOST\\Printer", false, "Cannot print - printer does not support RIPed files."},
    };
    for (const Case& c : cases) {
        log.Clear();
        canSpool = c.canSpool;
        task.PrintBatch(std::make_shared<CBatch>(QStringLiteral("S")), spoolPages(c.printer));
        EXPECT_EQ(Wait(), (QStringList{"batchStarted S", "batchError S", "printerError"})) << c.printer;
        EXPECT_EQ(task.GetErrorText(), c.error);
    }
}

TEST_F(CPrintTaskTest, WaitsAndPriority)
{
    // Idle: a waiting stop returns at once, also twice.
    task.StopPrinting(true);
    task.StopPrinting(true);
    EXPECT_FALSE(task.IsBusy());

    Event release{false, true};
    // Written on the printing thread and read here, hence atomic. It starts at a value other than
    // the expected one, so a hook that did not run is noticed.
    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
    onRender = [&](CPage&) {
        priority = GetCurrentThreadPriority();
        release.Wait();
    };
    task.PrintPage(std::make_shared<FakePage>(QStringLiteral("one")));
    EXPECT_TRUE(task.IsBusy());
    std::atomic<bool> returned{false};
    // GetErrorText blocks during a run, so it needs a thread of its own; called here, it would
    // keep release from being set.
    std::thread reader([&] {
        task.GetErrorText();
        returned = true;
    });
    // Gives the reader time to return too early while the page is still held.
    QThread::msleep(50);
    EXPECT_FALSE(returned) << "the error text is read only once the run has ended";
    release.SetEvent();
    // The reader uses locals of this test by reference, so it has to end before they go.
    reader.join();
    EXPECT_TRUE(returned);
    Wait();
    EXPECT_EQ(priority, THREAD_PRIORITY_BELOW_NORMAL);
}

TEST_F(CPrintTaskTest, QueuedSignalsCarryThePagesAndRunDuringAWaitingStop)
{
    // Receivers on this thread, as the main window's slots are: every signal is a queued call.
    QObject receiver;
    // Needs no lock: receiver lives on this thread, so signals from the printing thread are queued
    // and their slots run here.
    QStringList received;
    QObject::connect(&task, &CPrintTask::pageFinished, &receiver,
                     [&](const std::shared_ptr<CPage>& page) { received << page->GetDisplayName(false); });
    QObject::connect(&task, &CPrintTask::batchError, &receiver,
                     [&](const std::shared_ptr<CBatch>& batch) { received << "batchError " + batch->name; });
    QObject::connect(&task, &CPrintTask::printerFinished, &receiver, [&] { received << "printerFinished"; });
    Event rendering{false, true};
    Event release{false, true};
    onRender = [&](CPage& page) {
        if (page.GetDisplayName(false) == "p2") {
            rendering.SetEvent();
            release.Wait();
        }
    };
    // Watches p1 without owning it. The inner block drops the test's own list, leaving the page to
    // the task and the queued signals.
    std::weak_ptr<CPage> first;
    {
        Pages pages = MakePages(3);
        first = pages.first();
        task.PrintBatch(std::make_shared<CBatch>(QStringLiteral("Q")), pages);
    }
    ASSERT_EQ(rendering.Wait(5000), WAIT_OBJECT_0);
    // The stop is asked for while p2 is still drawing, so the run ends before p3 however the
    // threads are scheduled. p2 is let go from inside the waiting stop, so the wait is still
    // waiting (and dispatching the queued slots) however slowly this thread gets there.
    task.StopPrinting(false);
    // The timer can fire only while this thread dispatches events, which happens inside the
    // waiting stop below. If that wait did not dispatch, p2 would stay held and the stop would not
    // return.
    QTimer::singleShot(0, &receiver, [&] { release.SetEvent(); });
    task.StopPrinting(true);
    // value(0) yields an empty string for an empty list, so a missing signal is a failed
    // comparison and not an access out of range.
    EXPECT_EQ(received.value(0), "p1") << "the queued slot ran inside the wait, with the page alive";
    // printerFinished follows the idle event that ended the wait.
    for (int i = 0; i < 2000 && !received.contains("printerFinished"); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    QCoreApplication::processEvents();
    // Only the end is compared; the pageFinished entries come before it.
    EXPECT_EQ(received.mid(received.size() - 2), (QStringList{"batchError Q", "printerFinished"}));
    EXPECT_TRUE(first.expired()) << "nothing keeps a page once its signals have run";
}

TEST_F(CPrintTaskTest, NoDestinationIsReportedNotSilent)
{
    // Replaces the fixture's factory with none, so the run has nothing to print to.
    snapshot.makeDestination = nullptr;
    task.PrintPage(std::make_shared<FakePage>(QStringLiteral("one")));
    // The log is read without Wait(), so printerError has to be sent before PrintPage returns.
    EXPECT_EQ(log.Entries(), QStringList{"printerError"});
    EXPECT_FALSE(task.IsBusy());
    EXPECT_FALSE(task.GetErrorText().isEmpty());
}

} // namespace
