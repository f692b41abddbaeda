#include "Lumo/engine/CPrintTaskThread.h"

#include "Lumo/engine/CPrintTo.h"
#include "Lumo/engine/PrintSnapshot.h"
#include "Lumo/engine/PrintTexts.h"
#include "Lumo/foundation/CaughtException.h"
#include "Lumo/foundation/ErrorTexts.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CPage.h"

CPrintTask::CMyThread::CMyThread(CPrintTask* task) : fyx::thread(TRUE), m_task(task)
{
}

int CPrintTask::CMyThread::DoWork()
{
    // Nothing here needs COM: the imaging components and plug-ins are plain classes on this
    // system.
    CPrintTask& task = *m_task;
    task.m_errorText.clear();
    if (task.m_batchMode)
        Q_EMIT task.batchStarted(task.m_batch);

    bool ok = false;
    try {
        ok = RunAll();
    } catch (...) {
        // A page, a destination or a component that throws ends the run like a failed page.
        NoteCaughtException();
        ok = false;
    }

    if (task.m_batchMode) {
        if (ok && !task.m_stop.IsSignalled())
            Q_EMIT task.batchFinished(task.m_batch);
        else
            Q_EMIT task.batchError(task.m_batch);
    }
    task.m_page.reset();
    task.m_pages.clear();
    task.m_batch.reset();
    if (!ok) {
        if (task.m_errorText.isEmpty() && task.m_destination)
            task.m_errorText = task.m_destination->GetLastError();
        // printerError always comes with something to show.
        if (task.m_errorText.isEmpty())
            task.m_errorText = GetUnexpectedErrorText();
    }
    // The last touch of the run's data: a new run may start as soon as this is set.
    task.m_idle.SetEvent();
    if (ok)
        Q_EMIT task.printerFinished();
    else
        Q_EMIT task.printerError();
    return 0;
}

bool CPrintTask::CMyThread::RunAll()
{
    CPrintTask& task = *m_task;
    CPrintTo& destination = *task.m_destination;

    std::shared_ptr<CRIPSpoolSource> spoolSource;
    CString printer;
    if (task.AllPagesAreSpool(printer)) {
        if (printer.compare(task.m_snapshot.GetDestinationNameUnc(), Qt::CaseInsensitive) != 0) {
            SetErrorText(task.m_errorText, RippedForDifferentPrinterText(printer));
            return false;
        }
        if (!destination.CanPrintSpool()) {
            SetErrorText(task.m_errorText, PrinterCannotTakeRippedText());
            return false;
        }
        task.m_snapshot.ForceCutMarks();
        destination.SetSpoolMode(true);
        spoolSource = task.GetBatchOfWork();
    }

    if (!task.m_snapshot.GetBreakupJob())
        return RunDocument(spoolSource, -1, -1, -1);

    const int perPart = std::max(1, task.m_snapshot.GetBreakupJobInto());
    const qsizetype count = task.m_batchMode ? task.m_pages.size() : 1;
    const int parts = static_cast<int>((count + perPart - 1) / perPart);
    bool ok = true;
    for (int part = 0; part < parts; ++part) {
        if (task.m_stop.IsSignalled())
            break;
        ok = RunDocument(spoolSource, parts, part, perPart);
        if (!ok)
            break;
    }
    return ok;
}

bool CPrintTask::CMyThread::RunDocument(const std::shared_ptr<CRIPSpoolSource>& spoolSource, int parts, int part,
                                        int limit)
{
    CPrintTask& task = *m_task;
    CPrintTo& destination = *task.m_destination;
    if (!destination.BeginBatch(task.GetBatch(), spoolSource, parts, part))
        return false;
    bool ok = false;
    try {
        ok = RunPages(limit);
    } catch (...) {
        NoteCaughtException();
        // The document is ended with failure, so its device is released once as for any
        // failed page.
        try {
            destination.EndBatch(false);
        } catch (...) {
            NoteCaughtException();
        }
        return false;
    }
    const bool ended = destination.EndBatch(ok);
    return ended && ok;
}

bool CPrintTask::CMyThread::RunPages(int limit)
{
    CPrintTask& task = *m_task;
    bool ok = true;
    int printed = 0;
    for (;;) {
        if (limit != -1 && printed >= limit)
            break;
        std::shared_ptr<CPage> page = task.TakeNextPage();
        if (!page || !ok || task.m_stop.IsSignalled())
            break;
        Q_EMIT task.pageStarted(page);
        CString text;
        try {
            ok = task.m_destination->PrintOnePage(page, text);
        } catch (...) {
            // A page that throws is a failed page: reported, and the end of the run.
            NoteCaughtException();
            ok = false;
        }
        if (ok)
            Q_EMIT task.pageFinished(page);
        else
            Q_EMIT task.pageError(page);
        ++printed;
    }
    return ok;
}

void CPrintTask::CMyThread::NoteCaughtException()
{
    SetErrorText(m_task->m_errorText, CaughtException::HandledText());
}
