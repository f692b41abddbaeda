/*
 * Starts, stops and feeds one print run at a time. PrintBatch and PrintPage store the work and
 * StartPrinting makes a destination and a thread, which then draws its pages through TakeNextPage.
 * Two events tie the threads together: m_stop asks the run to end, m_idle tells that it has ended.
 */
#include "Lumo/engine/CPrintTask.h"

#include "Lumo/engine/CPrintTaskThread.h"
#include "Lumo/engine/CPrintTo.h"
#include "Lumo/engine/PrintSnapshot.h"
#include "Lumo/foundation/ErrorTexts.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CImageFile.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/CPage.h"
#include "platform/MessagePumpWait.h"

CPrintTask::CPrintTask(PrintSnapshot& snapshot, QObject* owner) : m_owner(owner), m_snapshot(snapshot)
{
    // Qt can queue a signal to another thread only if its argument types are registered.
    RegisterJobMetaTypes();
}

CPrintTask::~CPrintTask()
{
    // The run must be over before its destination is deleted.
    StopPrinting(true);
    m_destination.reset();
}

void CPrintTask::PrintBatch(std::shared_ptr<CBatch> batch, QList<std::shared_ptr<CPage>> pages)
{
    // A call during a run is dropped without a signal; the caller has to ask IsBusy first.
    if (IsBusy())
        return;
    m_batch = std::move(batch);
    m_pages = std::move(pages);
    m_batchMode = true;
    StartPrinting();
}

void CPrintTask::PrintPage(std::shared_ptr<CPage> page)
{
    if (IsBusy())
        return;
    m_page = std::move(page);
    m_batchMode = false;
    StartPrinting();
}

void CPrintTask::StartPrinting()
{
    m_snapshot.TakeEditedConfiguration();
    m_destination.reset();
    m_destination = m_snapshot.CreateDestination();
    m_errorText.clear();
    if (!m_destination) {
        // Nothing can print this configuration; the operator is told rather than left with a
        // queue that never moves.
        m_batch.reset();
        m_pages.clear();
        m_page.reset();
        m_errorText = QStringLiteral("The print destination of the printing setup cannot be used.");
        Q_EMIT printerError();
        return;
    }
    // StopPrinting on an idle task leaves the stop event set, which would end the new run early.
    // Idle is cleared before the thread starts, so IsBusy is true from the outset.
    m_stop.ResetEvent();
    m_idle.ResetEvent();
    if (!fyx::thread::StartSinglePass(new CMyThread(this), m_idle, THREAD_PRIORITY_BELOW_NORMAL)) {
        // The helper has set the idle event again.
        SetErrorTextFromLastError(m_errorText);
        m_batch.reset();
        m_pages.clear();
        m_page.reset();
        Q_EMIT printerError();
    }
}

void CPrintTask::StopPrinting(bool wait)
{
    m_stop.SetEvent();
    if (!wait)
        return;
    // The wait also returns to let messages through, hence the loop until the idle event itself is
    // the reason.
    while (MessagePumpWait(m_idle) != WAIT_OBJECT_0) {
    }
}

bool CPrintTask::IsBusy() const
{
    return !m_idle.IsSignalled();
}

const CString& CPrintTask::GetErrorText()
{
    // Called from the run itself before it is idle, this would wait for itself.
    m_idle.Wait();
    return m_errorText;
}

std::shared_ptr<CPage> CPrintTask::TakeNextPage()
{
    if (m_batchMode)
        return m_pages.isEmpty() ? std::shared_ptr<CPage>() : m_pages.takeFirst();
    // Emptying m_page makes the second call return nothing, which ends a single-page run.
    return std::exchange(m_page, nullptr);
}

bool CPrintTask::AllPagesAreSpool(CString& printer) const
{
    if (!m_batchMode)
        return m_page && m_page->IsSpool(&printer);
    // A batch without pages prints as an empty document, not as a run of spool data.
    if (m_pages.isEmpty())
        return false;
    // Looks at the pages still in the list, so it has to be asked before TakeNextPage removes
    // them. Use printer only when the answer is true.
    for (const std::shared_ptr<CPage>& page : m_pages) {
        if (!page || !page->IsSpool(&printer))
            return false;
    }
    return true;
}

std::shared_ptr<CRIPSpoolSource> CPrintTask::GetBatchOfWork() const
{
    // The mode decides, as m_batch may still hold the batch of an earlier run. For a single page,
    // ask before TakeNextPage empties m_page.
    if (m_batchMode)
        return m_batch;
    if (m_page) {
        if (std::shared_ptr<CImageFile> file = m_page->GetImageFile())
            return file->GetSource();
    }
    return nullptr;
}
