#include "Lumo/jobs/CHotTaskThread.h"

CHotTask::CMyThread::CMyThread(CHotTask* task) : fyx::thread(TRUE), m_task(task)
{
}

int CHotTask::CMyThread::DoWork()
{
    // Nothing here needs COM: the imaging components are plain classes on this system.
    CHotTask& task = *m_task;
    Q_EMIT task.started();
    try {
        HotFolderScan scan(task.m_states, task.m_packs, task, task.m_clock,
                           [&task] { return task.m_stop.IsSignalled(); });
        scan.Run(task.m_folders);
    } catch (...) {
        // The readers catch their own faults; what is left (memory) ends the pass early. The
        // states keep what they got, as after a stop.
    }
    // Only a stop keeps finished back: the window restarts its poll timer on it, so a pass that
    // ended early on a fault must still end with it.
    if (!task.m_stop.IsSignalled())
        Q_EMIT task.finished();
    // The last touch of the task: StopScan and the destructor may go on as soon as it is set.
    task.m_done.SetEvent();
    return 0;
}
