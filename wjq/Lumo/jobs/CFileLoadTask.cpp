/*
 * Keeps one background load at a time: m_stop carries the request to end, m_done reports the end,
 * and a new load starts only after the old worker has set it.
 */
#include "Lumo/jobs/CFileLoadTask.h"

#include "Lumo/jobs/CFileLoadTaskThread.h"
#include "Lumo/jobs/CImageFile.h"
#include "platform/MessagePumpWait.h"

CFileLoadTask::CFileLoadTask(QObject* parent) : QObject(parent)
{
}

CFileLoadTask::~CFileLoadTask()
{
    StopLoad();
}

bool CFileLoadTask::StartLoad(std::shared_ptr<CImageFile> file)
{
    if (!file)
        return false;
    // One load at a time: the events belong to the running one until it ends.
    if (IsLoading())
        StopLoad();
    m_file = std::move(file);
    // A stop left set from the last StopLoad would cancel the new load from the start.
    m_stop.ResetEvent();
    m_done.ResetEvent();
    return fyx::thread::StartSinglePass(new CMyThread(this, m_file), m_done);
}

bool CFileLoadTask::IsLoading() const
{
    return !m_done.IsSignalled();
}

bool CFileLoadTask::IsCancelled() const
{
    return m_stop.IsSignalled();
}

void CFileLoadTask::StopLoad()
{
    m_stop.SetEvent();
    while (MessagePumpWait(m_done) != WAIT_OBJECT_0) {
    }
}
