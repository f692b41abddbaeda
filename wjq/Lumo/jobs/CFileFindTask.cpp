/*
 * Runs folder passes on a worker thread and hands the results over through a locked queue. m_stop
 * asks the worker to end; m_done is set while no pass runs, so it serves both as the running test
 * and as the event StopScan waits for. StartScan forgets the seen paths and Rescan keeps them,
 * then both go through StartPass.
 */
#include "Lumo/jobs/CFileFindTask.h"

#include "Lumo/jobs/CFileFindTaskThread.h"
#include "platform/MessagePumpWait.h"
#include "platform/SingleLock.h"

CFileFindTask::CFileFindTask(QObject* parent) : QObject(parent)
{
}

CFileFindTask::~CFileFindTask()
{
    // The worker holds a plain pointer to the task, so the pass must end first.
    StopScan();
}

bool CFileFindTask::StartScan(const QString& folder)
{
    // The worker owns the folder and the seen set while it runs.
    if (IsScanning())
        StopScan();
    m_folder = folder;
    m_seen.clear();
    return StartPass();
}

bool CFileFindTask::Rescan()
{
    if (IsScanning() || m_folder.isEmpty())
        return false;
    return StartPass();
}

bool CFileFindTask::StartPass()
{
    // A stop left set by the last StopScan would end the new pass at its first check.
    m_stop.ResetEvent();
    m_done.ResetEvent();
    return fyx::thread::StartSinglePass(new CMyThread(this), m_done, THREAD_PRIORITY_BELOW_NORMAL);
}

bool CFileFindTask::IsScanning() const
{
    return !m_done.IsSignalled();
}

void CFileFindTask::StopScan()
{
    m_stop.SetEvent();
    while (MessagePumpWait(m_done) != WAIT_OBJECT_0) {
    }
    // Emptied only after the worker is done, since it may append until then.
    SingleLock lock(&m_lock, true);
    m_found.clear();
}

CFileFindTask::FOUND CFileFindTask::PopFound()
{
    SingleLock lock(&m_lock, true);
    // A found() still queued when StopScan empties the queue arrives here with nothing to take.
    if (m_found.empty())
        return FOUND();
    FOUND entry = std::move(m_found.front());
    m_found.pop_front();
    return entry;
}

void CFileFindTask::PushFoundJob(std::shared_ptr<CBatch> batch, const QList<std::shared_ptr<CImageFileScript>>& images)
{
    {
        SingleLock lock(&m_lock, true);
        FOUND entry;
        entry.images = images;
        entry.batch = std::move(batch);
        entry.kind = KindJob;
        m_found.push_back(std::move(entry));
    }
    Q_EMIT found();
}

void CFileFindTask::PushFoundBitmap(std::shared_ptr<CImageFile> imageFile)
{
    {
        SingleLock lock(&m_lock, true);
        FOUND entry;
        entry.imageFile = std::move(imageFile);
        entry.kind = KindBitmap;
        m_found.push_back(std::move(entry));
    }
    Q_EMIT found();
}
