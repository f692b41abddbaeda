#pragma once
// The worker of one background load; it deletes itself when its thread ends.

#include "Lumo/foundation/FyxThread.h"
#include "Lumo/jobs/CFileLoadTask.h"

#include <memory>

class CFileLoadTask::CMyThread : public fyx::thread
{
public:
    CMyThread(CFileLoadTask* task, std::shared_ptr<CImageFile> file);

protected:
    int DoWork() override;

private:
    CFileLoadTask* m_task;
    std::shared_ptr<CImageFile> m_file; // its own hold, whatever the tab does with the file meanwhile
};
