#pragma once
// The worker of one pass of the folder scanner; it deletes itself when its thread ends.

#include "Lumo/foundation/FyxThread.h"
#include "Lumo/jobs/CFileFindTask.h"

class CFileFindTask::CMyThread : public fyx::thread
{
public:
    explicit CMyThread(CFileFindTask* task);

protected:
    int DoWork() override;

private:
    void Scan();

    CFileFindTask* m_task;
};
