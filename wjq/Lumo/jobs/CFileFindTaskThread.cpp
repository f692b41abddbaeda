#include "Lumo/jobs/CFileFindTaskThread.h"

#include "Lumo/foundation/PathHelpers.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CImageFileBitmap.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/HotFolderScan.h"
#include "Lumo/jobs/OpenJobFile.h"
#include "platform/FileOps.h"
#include "platform/FileProbe.h"
#include "platform/ProbedFile.h"

#include <QVector>

namespace
{
// Page files of flat spool jobs belong to their job and are never listed on their own.
bool IsSpoolPageName(const QString& name)
{
    if (!name.startsWith(QLatin1Char('@')))
        return false;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && QStringView(name).mid(dot + 1).compare(QLatin1String("spl"), Qt::CaseInsensitive) == 0;
}
} // namespace

CFileFindTask::CMyThread::CMyThread(CFileFindTask* task) : fyx::thread(TRUE), m_task(task)
{
}

int CFileFindTask::CMyThread::DoWork()
{
    CFileFindTask& task = *m_task;
    try {
        Scan();
    } catch (...) {
        // The readers catch their own faults; what is left (memory) ends the pass early.
    }
    if (!task.m_stop.IsSignalled())
        Q_EMIT task.finished();
    // The last touch of the task.
    task.m_done.SetEvent();
    return 0;
}

void CFileFindTask::CMyThread::Scan()
{
    CFileFindTask& task = *m_task;
    QVector<FileOps::Entry> entries;
    FileOps::List(task.m_folder, QStringLiteral("*.*"), entries); // unreadable: nothing to list
    if (task.m_stop.IsSignalled())
        return;
    const QString folder = AddBackslash(task.m_folder);
    for (const FileOps::Entry& entry : entries) {
        if (!entry.isHidden && !entry.isDirectory && !IsSpoolPageName(entry.name)) {
            const QString full = folder + entry.name;
            // A file with an after-print action pending is not offered, nor marked: once its
            // action is done or dropped it may be listed by a later pass.
            if (!task.m_seen.contains(full) && !CImageSource::IsIgnored(full)) {
                // Only what was listed is remembered: a file still being written, or not yet
                // readable, is looked at again by the next pass.
                if (const std::unique_ptr<ProbedFile> file = FileProbe::Current().OpenWithNoWriter(full)) {
                    const ULONGLONG lastWrite = HotFolderScan::FileTimeFromMSecs(entry.lastWrite.toMSecsSinceEpoch());
                    const JobFileContents job = OpenJobFile(*file);
                    if (job.IsJob()) {
                        job.source->SetLastWrite(lastWrite);
                        CString name = job.source->jobName;
                        task.m_seen.insert(full);
                        task.PushFoundJob(std::make_shared<CBatch>(job.source, &name), job.images);
                    } else {
                        auto [source, image] = OpenBitmapFile(*file);
                        if (source && image) {
                            source->SetLastWrite(lastWrite);
                            task.m_seen.insert(full);
                            task.PushFoundBitmap(image);
                        }
                    }
                }
            }
        }
        if (task.m_stop.IsSignalled())
            return;
    }
}
