// The hot-folder task on its worker thread: signals queued to the user-interface thread, the found
// queue first in first out, one pass at a time, the worker's priority, and a stop in the middle of
// a pass that waits while messages flow.

#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CHotTask.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/CPage.h"
#include "platform/Event.h"
#include "platform/FileProbe.h"
#include "platform/ThreadPriority.h"
#include "platform/Win32Error.h"
#include "support/PictureFixtures.h"
#include "support/PrintJobFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Lets every file through; can hold the worker at one file until released, and notes the
// worker's priority.
class GateProbe : public FileProbe
{
public:
    bool CanOpenWithNoWriter(const QString& path) override
    {
        priority = GetCurrentThreadPriority();
        if (!holdAt.isEmpty() && path.endsWith(holdAt)) {
            held.SetEvent();
            release.Wait(INFINITE);
        }
        if (!throwAt.isEmpty() && path.endsWith(throwAt))
            throw std::bad_alloc();
        return QFileInfo(path).isFile();
    }

    QString holdAt;
    QString throwAt; // a fault no reader catches, as running out of memory would be
    Event held{false, true};
    Event release{false, true};
    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
};

class CHotTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        folder.description = QStringLiteral("Hot");
        folder.path = root.path();
        folder.batchPrinting = false;
        folder.action = 0;
    }

    void Bitmap(const QString& name)
    {
        ASSERT_TRUE(PictureFixtures::Flat(20, 10, qRgb(1, 2, 3)).save(root.filePath(name), "PNG"));
    }

    void Job(const QString& name, const QString& jobName)
    {
        PrintJobFixture job;
        job.jobName = jobName;
        ASSERT_EQ(job.Write(root.filePath(name)), S_OK);
    }

    // Runs the user-interface loop until the task has finished its pass.
    static bool WaitIdle(CHotTask& task)
    {
        for (int i = 0; i < 1000 && task.IsScanning(); ++i)
            QThread::msleep(5);
        QCoreApplication::processEvents();
        return !task.IsScanning();
    }

    QTemporaryDir root;
    HotFolder folder;
    GateProbe probe;
    FileProbe::Scoped installed{&probe};
};

TEST_F(CHotTaskTest, OnePassReportsEachEntryInOrderOnTheUserInterfaceThread)
{
    Bitmap("a.png");
    Job("@one.zqm", "one");
    Job("@two.zqm", "two");

    CHotTask task;
    EXPECT_FALSE(task.IsScanning());
    QStringList seen;
    QList<QThread*> threads;
    QObject ui; // the slots' object, on the user-interface thread as the main window's are
    QObject::connect(&task, &CHotTask::started, &ui, [&] { seen << "started"; threads << QThread::currentThread(); });
    QObject::connect(&task, &CHotTask::found, &ui, [&] {
        const CHotTask::FOUND entry = task.PopFound();
        seen << (entry.batch ? "batch " + entry.batch->name : QStringLiteral("pages %1").arg(entry.pages.pages.size()));
        threads << QThread::currentThread();
    });
    QObject::connect(&task, &CHotTask::finished, &ui, [&] { seen << "finished"; threads << QThread::currentThread(); });

    ASSERT_TRUE(task.StartScan({folder}));
    ASSERT_TRUE(WaitIdle(task));
    EXPECT_EQ(seen, (QStringList{"started", "batch Hot - one", "batch Hot - two", "pages 1", "finished"}));
    for (QThread* t : threads)
        EXPECT_EQ(t, QCoreApplication::instance()->thread());
    EXPECT_TRUE(task.PopFound().IsEmpty());
    EXPECT_EQ(probe.priority.load(), THREAD_PRIORITY_BELOW_NORMAL);

    // The next pass continues from the states of the last one: nothing is new.
    seen.clear();
    ASSERT_TRUE(task.StartScan({folder}));
    ASSERT_TRUE(WaitIdle(task));
    EXPECT_EQ(seen, (QStringList{"started", "finished"}));
}

TEST_F(CHotTaskTest, QueueIsFirstInFirstOutWithoutASlot)
{
    Job("@a.zqm", "a");
    Job("@b.zqm", "b");
    CHotTask task;
    QSignalSpy found(&task, &CHotTask::found);
    ASSERT_TRUE(task.StartScan({folder}));
    ASSERT_TRUE(WaitIdle(task));
    EXPECT_EQ(found.count(), 2);
    EXPECT_EQ(task.PopFound().batch->name, QStringLiteral("Hot - a"));
    EXPECT_EQ(task.PopFound().batch->name, QStringLiteral("Hot - b"));
    EXPECT_TRUE(task.PopFound().IsEmpty());
}

TEST_F(CHotTaskTest, OnlyOnePassAtATime)
{
    Bitmap("a.png");
    probe.holdAt = QStringLiteral("a.png");
    CHotTask task;
    ASSERT_TRUE(task.StartScan({folder}));
    ASSERT_EQ(probe.held.Wait(10000), WAIT_OBJECT_0);
    EXPECT_TRUE(task.IsScanning());
    EXPECT_FALSE(task.StartScan({folder}));
    probe.release.SetEvent();
    ASSERT_TRUE(WaitIdle(task));
    EXPECT_TRUE(task.StartScan({folder}));
    ASSERT_TRUE(WaitIdle(task));
}

TEST_F(CHotTaskTest, StopInAPassWaitsWhileMessagesFlowAndSendsNoFinished)
{
    Job("@first.zqm", "first");
    Bitmap("a.png");
    HotFolder second = folder, third = folder;
    second.path = root.filePath("second");
    third.path = root.filePath("third");
    QDir().mkpath(second.path);
    QDir().mkpath(third.path);
    ASSERT_TRUE(PictureFixtures::Flat(20, 10, qRgb(1, 2, 3)).save(second.path + "/b.png", "PNG"));
    probe.holdAt = QStringLiteral("/b.png");

    CHotTask task;
    QSignalSpy started(&task, &CHotTask::started);
    QSignalSpy finished(&task, &CHotTask::finished);
    QStringList popped;
    QObject ui;
    QObject::connect(&task, &CHotTask::found, &ui, [&] {
        const CHotTask::FOUND entry = task.PopFound();
        popped << (entry.batch ? entry.batch->name : QStringLiteral("pages"));
    });

    ASSERT_TRUE(task.StartScan({folder, second, third}));
    ASSERT_EQ(probe.held.Wait(10000), WAIT_OBJECT_0);
    // The worker is held at b.png; the timer that releases it can only fire inside the stop's
    // wait, which must keep the messages flowing (the found signals of the first folder too).
    QTimer::singleShot(20, [&] { probe.release.SetEvent(); });
    task.StopScan();
    EXPECT_FALSE(task.IsScanning());
    EXPECT_EQ(popped, (QStringList{"Hot - first", "pages"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(task.States().Peek(third.path + '/')) << "the pass went on after the stop";

    // The next pass goes on from where the stopped one was: b.png's page, and nothing twice.
    probe.holdAt.clear();
    popped.clear();
    ASSERT_TRUE(task.StartScan({folder, second, third}));
    ASSERT_TRUE(WaitIdle(task));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(popped, QStringList{"pages"});
}

TEST_F(CHotTaskTest, APassEndedByAFaultStillSendsFinished)
{
    Bitmap("a.png");
    Bitmap("b.png");
    probe.throwAt = QStringLiteral("/a.png");
    CHotTask task;
    QSignalSpy finished(&task, &CHotTask::finished);
    ASSERT_TRUE(task.StartScan({folder}));
    ASSERT_TRUE(WaitIdle(task));
    EXPECT_EQ(finished.count(), 1) << "the window would wait for the pass forever";

    // The next pass takes what the fault kept back.
    probe.throwAt.clear();
    QSignalSpy found(&task, &CHotTask::found);
    ASSERT_TRUE(task.StartScan({folder}));
    ASSERT_TRUE(WaitIdle(task));
    EXPECT_EQ(finished.count(), 2);
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(task.PopFound().pages.pages.size(), 2);
}

TEST_F(CHotTaskTest, PendingPagesGoWithTheTask)
{
    folder.batchPrinting = true;
    folder.closeAfterInactivity = false;
    folder.action = HotFolder::ActionDelete;
    Bitmap("a.png");
    {
        CHotTask task;
        ASSERT_TRUE(task.StartScan({folder}));
        ASSERT_TRUE(WaitIdle(task));
        EXPECT_TRUE(CImageSource::IsIgnored(root.filePath("a.png")));
    }
    EXPECT_FALSE(CImageSource::IsIgnored(root.filePath("a.png")));
    EXPECT_TRUE(QFile::exists(root.filePath("a.png")));
}

TEST_F(CHotTaskTest, TheClockDecidesTheQuietTime)
{
    folder.batchPrinting = true;
    qint64 now = 5000;
    CHotTask task;
    task.SetClock([&now] { return now; });
    QSignalSpy found(&task, &CHotTask::found);
    Bitmap("a.png");
    ASSERT_TRUE(task.StartScan({folder}));
    ASSERT_TRUE(WaitIdle(task));
    now += 60;
    ASSERT_TRUE(task.StartScan({folder}));
    ASSERT_TRUE(WaitIdle(task));
    EXPECT_EQ(found.count(), 0);
    now += 1;
    ASSERT_TRUE(task.StartScan({folder}));
    ASSERT_TRUE(WaitIdle(task));
    ASSERT_EQ(found.count(), 1);
    const CHotTask::FOUND entry = task.PopFound();
    ASSERT_TRUE(entry.batch);
    EXPECT_EQ(entry.batch->name, QStringLiteral("Hot"));
    EXPECT_EQ(entry.pages.pages.size(), 1);
}

TEST_F(CHotTaskTest, PacksAreTakenWhenThePassStarts)
{
    folder.packId = QStringLiteral("p1");
    CPacks packs;
    CPacks::CPack pack(QStringLiteral("p1"), QStringLiteral("4x6"));
    pack.AddLens({0, 0, 4, 6});
    packs.AddPack(pack);
    Bitmap("a.png");
    CHotTask task;
    ASSERT_TRUE(task.StartScan({folder}, packs));
    packs.ClearPacks(); // an edit after the start does not reach the running pass
    ASSERT_TRUE(WaitIdle(task));
    const CHotTask::FOUND entry = task.PopFound();
    ASSERT_EQ(entry.pages.pages.size(), 1);
    EXPECT_EQ(entry.pages.pages[0]->GetPack().GetName(), QStringLiteral("4x6"));
}

} // namespace
