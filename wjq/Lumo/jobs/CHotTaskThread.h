#pragma once
// The worker of one hot-folder pass. It deletes itself when its thread ends; the task learns that
// the pass is over from its done event.

#include "Lumo/foundation/FyxThread.h"
#include "Lumo/jobs/CHotTask.h"
#include "Lumo/jobs/HotFolderState.h"

class CHotTask::CMyThread : public fyx::thread
{
public:
    // What the pass keeps of one directory.
    using CState = HotFolderState;

    explicit CMyThread(CHotTask* task);

protected:
    int DoWork() override;

private:
    CHotTask* m_task;
};
