#pragma once
// The worker of one print run: the print loop. It deletes itself when its thread ends; the task
// learns that the run is over from its idle event.

#include "Lumo/engine/CPrintTask.h"
#include "Lumo/foundation/FyxThread.h"

class CPrintTask::CMyThread : public fyx::thread
{
public:
    explicit CMyThread(CPrintTask* task);

protected:
    int DoWork() override;

private:
    // The spool check and the documents; the run's result.
    bool RunAll();
    // One document of at most limit pages (-1: no limit).
    bool RunDocument(const std::shared_ptr<CRIPSpoolSource>& spoolSource, int parts, int part, int limit);
    // The pages of one document; the result of the last page printed.
    bool RunPages(int limit);
    // The text of the exception being handled, as the run's error (first wins).
    void NoteCaughtException();

    CPrintTask* m_task;
};
