/*
 * Runs one hot-folder pass at a time: StartScan copies the settings and starts a worker, which
 * appends results to a locked queue and signals, and PopFound takes them out. A start during a
 * pass is refused, not queued. StopScan leaves the queue alone, so entries found before a stop can
 * still be taken.
 */
#include "Lumo/jobs/CHotTask.h"

#include "Lumo/jobs/CHotTaskThread.h"
#include "platform/MessagePumpWait.h"
#include "platform/SingleLock.h"

CHotTask::CHotTask(QObject* parent) : QObject(parent)
{
}

CHotTask::~CHotTask()
{
    // The worker uses the task through a plain pointer until it sets m_done.
    StopScan();
}

bool CHotTask::StartScan(const QList<HotFolder>& folders, const CPacks& packs)
{
    // The worker reads the copies below without a lock, so they change only between passes.
    if (IsScanning())
        return false;
    m_folders = folders;
    m_packs = packs;
    m_stop.ResetEvent();
    m_done.ResetEvent();
    return fyx::thread::StartSinglePass(new CMyThread(this), m_done, THREAD_PRIORITY_BELOW_NORMAL);
}

bool CHotTask::IsScanning() const
{
    return !m_done.IsSignalled();
}

void CHotTask::StopScan()
{
    m_stop.SetEvent();
    while (MessagePumpWait(m_done) != WAIT_OBJECT_0) {
    }
}

CHotTask::FOUND CHotTask::PopFound()
{
    SingleLock lock(&m_lock, true);
    if (m_found.empty())
        return FOUND();
    FOUND entry = std::move(m_found.front());
    m_found.pop_front();
    return entry;
}

void CHotTask::PushFoundPages(const SourcePages& pages)
{
    {
        SingleLock lock(&m_lock, true);
        m_found.push_back(FOUND{nullptr, pages});
    }
    Q_EMIT found();
}

void CHotTask::PushFoundBatch(std::shared_ptr<CBatch> batch, const SourcePages& pages)
{
    {
        SingleLock lock(&m_lock, true);
        m_found.push_back(FOUND{std::move(batch), pages});
    }
    Q_EMIT found();
}

void CHotTask::SetClock(HotFolderScan::Clock clock)
{
    // The worker reads m_clock without a lock, so a call during a pass is ignored.
    if (!IsScanning())
        m_clock = std::move(clock);
}
