// The Manual tab's folder scanner and background loader on their worker threads.

#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CFileFindTask.h"
#include "Lumo/jobs/CFileLoadTask.h"
#include "Lumo/jobs/CImageFileBitmap.h"
#include "Lumo/jobs/CImageFileScript.h"
#include "Lumo/jobs/CImageSource.h"
#include "imaging/Bitmap.h"
#include "platform/Event.h"
#include "platform/FileProbe.h"
#include "platform/ThreadPriority.h"
#include "platform/Win32Error.h"
#include "support/PictureFixtures.h"
#include "support/PrintJobFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Stands in for the file probe during a scan. It refuses chosen files as if another program were
// writing them, and notes the priority of the thread that asks, which lets a test observe the
// scanner's worker from outside.
class BusyProbe : public FileProbe
{
public:
    bool CanOpenWithNoWriter(const QString& path) override
    {
        priority = GetCurrentThreadPriority();
        if (busy.contains(QFileInfo(path).fileName())) {
            // The refusal comes with the Windows error for a file in use, so a caller that looks
            // at the last error sees a busy file and not a missing one.
            SetLastError(ERROR_SHARING_VIOLATION);
            return false;
        }
        return QFileInfo(path).isFile();
    }
    // Holds bare file names, not paths. The set has no lock and is read during a scan, so change
    // it only between passes.
    QSet<QString> busy;
    // Atomic because the scanning thread writes it and the test thread reads it. It keeps the
    // value of the latest probe call.
    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
};

// Polls the given busy method every 5 ms, up to 1000 times, so a stuck task fails after about five
// seconds instead of hanging the run. Events posted to this thread in the meantime are then
// handled, so callers can count signals right after it returns.
template <class Task>
bool WaitIdle(const Task& task, bool (Task::*busy)() const)
{
    for (int i = 0; i < 1000 && (task.*busy)(); ++i)
        QThread::msleep(5);
    QCoreApplication::processEvents();
    return !(task.*busy)();
}

class CFileFindTaskTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void Bitmap(const QString& name)
    {
        // Creates the parent folder first, which names such as "sub/c.png" need.
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        // The content is PNG whatever the name says. "@p1.spl" is therefore a readable picture,
        // and its absence from a listing comes from its name.
        ASSERT_TRUE(PictureFixtures::Flat(20, 10, qRgb(1, 2, 3)).save(dir.filePath(name), "PNG"));
    }
    void Job(const QString& name, const QString& jobName)
    {
        PrintJobFixture job;
        job.jobName = jobName;
        // Two images, which is where the "(2 images)" in the expected job entries comes from.
        job.images = {PrintJobFixture::Image(), PrintJobFixture::Image()};
        ASSERT_EQ(job.Write(dir.filePath(name)), S_OK);
    }

    // One pass (StartScan or Rescan), then every entry it reported, spelled out.
    QStringList Pass(bool rescan = false)
    {
        // The spy is attached before the start, since a small folder may be finished before the
        // next statement runs.
        QSignalSpy finished(&task, &CFileFindTask::finished);
        EXPECT_TRUE(rescan ? task.Rescan() : task.StartScan(dir.path()));
        EXPECT_TRUE(WaitIdle(task, &CFileFindTask::IsScanning));
        EXPECT_EQ(finished.count(), 1);
        QStringList out;
        // Empties the queue until an empty entry marks its end, so nothing left from one pass can
        // show up in the next.
        for (CFileFindTask::FOUND e = task.PopFound(); !e.IsEmpty(); e = task.PopFound()) {
            if (e.kind == CFileFindTask::KindJob)
                out << QStringLiteral("job %1 (%2 images) %3")
                           .arg(QFileInfo(e.batch->source->GetPath()).fileName())
                           .arg(e.images.size())
                           .arg(e.batch->name);
            else
                out << "bitmap " + e.imageFile->GetName();
        }
        return out;
    }

    // Members are destroyed in reverse order: the task goes first, then the probe's installation,
    // the probe and the folder. Keep this order so that the task can't outlive the probe or the
    // files it uses.
    QTemporaryDir dir;
    BusyProbe probe;
    FileProbe::Scoped installed{&probe};
    CFileFindTask task;
};

TEST_F(CFileFindTaskTest, ListsBitmapsAndJobsButNotPageFilesHiddenFilesOrSubFolders)
{
    Bitmap("a.png");
    Job("b.zqm", "Order b");
    Bitmap("@p1.spl");
    Bitmap(".hidden.png");
    Bitmap("sub/c.png");
    QFile notes(dir.filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("x");
    notes.close();
    EXPECT_EQ(Pass(), (QStringList{"bitmap a.png", "job b.zqm (2 images) Order b"}));
    // Read after the pass has ended. The lowered value shows that files are probed on a thread
    // running below normal priority.
    EXPECT_EQ(probe.priority.load(), THREAD_PRIORITY_BELOW_NORMAL);
}

TEST_F(CFileFindTaskTest, RescanReportsOnlyNewFilesAndStartScanForgets)
{
    Bitmap("a.png");
    EXPECT_EQ(Pass(), QStringList{"bitmap a.png"});
    Bitmap("b.png");
    EXPECT_EQ(Pass(true), QStringList{"bitmap b.png"});
    EXPECT_TRUE(Pass(true).isEmpty());
    // A fresh StartScan on the same folder lists both files again, although both were already
    // reported.
    EXPECT_EQ(Pass(), (QStringList{"bitmap a.png", "bitmap b.png"}));
}

TEST_F(CFileFindTaskTest, FileBeingWrittenWaitsForTheNextScan)
{
    Bitmap("a.png");
    probe.busy.insert("a.png");
    // The refused file must not count as seen, or the rescan below would never report it.
    EXPECT_TRUE(Pass().isEmpty());
    probe.busy.clear();
    EXPECT_EQ(Pass(true), QStringList{"bitmap a.png"}) << "a file refused once is looked at again";
    EXPECT_TRUE(Pass(true).isEmpty()) << "only what was listed is remembered";

    // A picture that could not be read yet (its first bytes only) is listed once it is whole.
    QFile part(dir.filePath("b.png"));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("\x89PNG");
    part.close();
    EXPECT_TRUE(Pass(true).isEmpty());
    Bitmap("b.png");
    EXPECT_EQ(Pass(true), QStringList{"bitmap b.png"});
}

TEST_F(CFileFindTaskTest, FilesWithAPendingActionAreLeftOutUntilReleased)
{
    Bitmap("a.png");
    {
        auto source = std::make_shared<CImageSource>(dir.filePath("a.png"));
        // A source with a pending action claims its path for as long as it lives. The scan in this
        // block runs while the claim is held, the later rescan after it has gone.
        source->SetDeleteAfterPrint();
        EXPECT_TRUE(Pass().isEmpty());
    } // let go without printing: nothing done, the path is free
    EXPECT_TRUE(QFile::exists(dir.filePath("a.png")));
    EXPECT_EQ(Pass(true), QStringList{"bitmap a.png"});
}

TEST_F(CFileFindTaskTest, StopEmptiesTheQueue)
{
    Bitmap("a.png");
    Bitmap("b.png");
    QSignalSpy found(&task, &CFileFindTask::found);
    ASSERT_TRUE(task.StartScan(dir.path()));
    ASSERT_TRUE(WaitIdle(task, &CFileFindTask::IsScanning));
    // Shows that two entries were reported and left unread, so the empty result after StopScan
    // comes from the stop and not from an empty folder.
    EXPECT_EQ(found.count(), 2);
    task.StopScan();
    EXPECT_TRUE(task.PopFound().IsEmpty());
}

TEST(CFileFindTaskIdle, RescanBeforeAnyScanDoesNothing)
{
    CFileFindTask task;
    // A rescan needs the folder of an earlier StartScan. Without one it returns false and starts
    // nothing, and stopping an idle task is allowed.
    EXPECT_FALSE(task.Rescan());
    EXPECT_FALSE(task.IsScanning());
    task.StopScan();
}

// An image file whose load waits until the test lets it go on, giving up when cancelled.
class GatedImageFile : public CImageFile
{
public:
    explicit GatedImageFile(bool succeed)
        : CImageFile(std::make_shared<CImageSource>(QStringLiteral("/nowhere/gated.png")), QStringLiteral("gated")),
          m_succeed(succeed)
    {
    }
    bool IsScript() const override { return false; }
    // Announces that the load has begun, then waits for release in steps of 5 ms and looks for a
    // cancel between them. If release is already set, the loop body is skipped and the result
    // depends on m_succeed alone.
    std::unique_ptr<Bitmap> LoadPreviewBitmap() override
    {
        started.SetEvent();
        while (release.Wait(5) != WAIT_OBJECT_0)
            if (IsLoadCancelled())
                return nullptr;
        if (!m_succeed)
            return nullptr;
        auto bitmap = std::make_unique<Bitmap>();
        QImage picture(8, 8, QImage::Format_RGB888);
        picture.fill(Qt::gray);
        return bitmap->AttachDib(std::move(picture)) == S_OK ? std::move(bitmap) : nullptr;
    }

    Event started{false, true};
    Event release{false, true};

private:
    bool m_succeed;
};

TEST(CFileLoadTaskTest, ReportsLoadedOrError)
{
    for (bool succeed : {true, false}) {
        CFileLoadTask task;
        QSignalSpy loaded(&task, &CFileLoadTask::loaded);
        QSignalSpy error(&task, &CFileLoadTask::error);
        auto file = std::make_shared<GatedImageFile>(succeed);
        // Opened before the load starts, so this test runs straight to the success or failure
        // result.
        file->release.SetEvent();
        ASSERT_TRUE(task.StartLoad(file));
        ASSERT_TRUE(WaitIdle(task, &CFileLoadTask::IsLoading));
        EXPECT_EQ(loaded.count(), succeed ? 1 : 0);
        EXPECT_EQ(error.count(), succeed ? 0 : 1);
        EXPECT_EQ(task.File(), file);
        EXPECT_EQ(file->GetState(), succeed ? CImageFile::Loaded : CImageFile::NotLoaded);
    }
}

TEST(CFileLoadTaskTest, StopCancelsTheLoadWithoutASignal)
{
    CFileLoadTask task;
    QSignalSpy loaded(&task, &CFileLoadTask::loaded);
    QSignalSpy error(&task, &CFileLoadTask::error);
    auto file = std::make_shared<GatedImageFile>(true);
    ASSERT_TRUE(task.StartLoad(file));
    // Waits until the worker is inside the load. Stopping earlier might cancel a load that never
    // began, which would test something else.
    ASSERT_EQ(file->started.Wait(10000), WAIT_OBJECT_0);
    EXPECT_TRUE(task.IsLoading());
    EXPECT_FALSE(task.IsCancelled());
    task.StopLoad();
    EXPECT_TRUE(task.IsCancelled());
    EXPECT_FALSE(task.IsLoading());
    // Gives a late signal the chance to arrive before the count; a cancelled load must report
    // neither success nor error.
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count() + error.count(), 0);
    // A later load of the same file tries again.
    file->release.SetEvent();
    // Uses the same task and file, so the earlier cancel must not carry over into the new load.
    ASSERT_TRUE(task.StartLoad(file));
    ASSERT_TRUE(WaitIdle(task, &CFileLoadTask::IsLoading));
    EXPECT_EQ(loaded.count(), 1);
}

TEST(CFileLoadTaskTest, LoadsARealBitmapFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(PictureFixtures::Patterned(64, 32).save(dir.filePath("p.png"), "PNG"));
    // The only loader test with a real decode: the file comes from the normal opening function,
    // and its preview must exist once loaded is signalled.
    auto [source, file] = OpenBitmapFile(dir.filePath("p.png"));
    ASSERT_TRUE(file);
    CFileLoadTask task;
    QSignalSpy loaded(&task, &CFileLoadTask::loaded);
    ASSERT_TRUE(task.StartLoad(file));
    ASSERT_TRUE(WaitIdle(task, &CFileLoadTask::IsLoading));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_TRUE(file->GetPreview());
    // A null file is refused with false, even on a task that has just completed a load.
    EXPECT_FALSE(task.StartLoad(nullptr));
}

} // namespace
