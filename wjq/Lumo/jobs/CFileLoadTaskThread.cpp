#include "Lumo/jobs/CFileLoadTaskThread.h"

#include "Lumo/jobs/CImageFile.h"

CFileLoadTask::CMyThread::CMyThread(CFileLoadTask* task, std::shared_ptr<CImageFile> file)
    : fyx::thread(TRUE), m_task(task), m_file(std::move(file))
{
}

int CFileLoadTask::CMyThread::DoWork()
{
    CFileLoadTask& task = *m_task;
    bool ok = false;
    try {
        ok = m_file->Load(&task);
    } catch (...) {
        ok = false;
    }
    if (!task.m_stop.IsSignalled()) {
        if (ok)
            Q_EMIT task.loaded();
        else
            Q_EMIT task.error();
    }
    // The file may be the last hold on its source; let it go before the task may end.
    m_file.reset();
    task.m_done.SetEvent();
    return 0;
}
