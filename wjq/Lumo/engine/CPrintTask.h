#pragma once
// The print engine's worker. The main window hands it a whole batch with the batch's pages still
// to print, or one single page, and it prints them on a thread of its own, below normal priority,
// through one destination made from the printing snapshot, reporting every step by a signal:
// batchStarted (batch runs), per page pageStarted and then pageFinished or pageError, then
// batchFinished or batchError (batch runs), and last printerFinished or printerError, after the
// task has become idle again. A run stops at its first failed page, or before its next page when
// asked to stop; it may be cut into documents of a fixed number of pages.
//
// Every emission comes from the print thread and reaches receivers on the user-interface thread
// as a queued call, which keeps the batch or page alive until its slot has run.

#include "Lumo/jobs/JobMetaTypes.h"
#include "platform/Event.h"
#include "platform/WinTypes.h"

#include <QList>
#include <QObject>
#include <memory>

class CBatch;
class CPage;
class CPrintTo;
class CRIPSpoolSource;
class PrintSnapshot;

class CPrintTask : public QObject
{
    Q_OBJECT

public:
    class CMyThread; // CPrintTaskThread.h

    // snapshot must outlive the task. owner is kept for the main window's sake (no Qt parent).
    explicit CPrintTask(PrintSnapshot& snapshot, QObject* owner = nullptr);
    // Stops a run, waiting while messages flow, then deletes the destination.
    ~CPrintTask() override;

    // Starts a run of the batch's pages, in list order. Only while idle.
    void PrintBatch(std::shared_ptr<CBatch> batch, QList<std::shared_ptr<CPage>> pages);
    // Starts a run of one page. Only while idle.
    void PrintPage(std::shared_ptr<CPage> page);
    // Asks the run to stop before its next page; with wait, returns once the task is idle,
    // dispatching this thread's events meanwhile (queued slots of the run among them).
    void StopPrinting(bool wait);
    bool IsBusy() const;
    bool IsBatchMode() const { return m_batchMode; }
    // The last run's error; waits (without dispatching) until the run has ended.
    const CString& GetErrorText();
    // The destination of the current or last run (null before the first).
    CPrintTo* GetDestination() const { return m_destination.get(); }
    QObject* GetOwner() const { return m_owner; }

    // --- print thread ---
    // The next page of the run, taken out; empty when none is left.
    std::shared_ptr<CPage> TakeNextPage();
    // Whether the run is one of spool pages (never for a batch without pages); printer receives
    // the printer that the last of them was made for.
    bool AllPagesAreSpool(CString& printer) const;
    std::shared_ptr<CBatch> GetBatch() const { return m_batch; }
    // The holder of the run's document-level spool data: the batch, or the single page's image
    // source; empty when neither exists.
    std::shared_ptr<CRIPSpoolSource> GetBatchOfWork() const;

Q_SIGNALS:
    void batchStarted(std::shared_ptr<CBatch> pBatch);
    void batchFinished(std::shared_ptr<CBatch> pBatch);
    void batchError(std::shared_ptr<CBatch> pBatch);
    void pageStarted(std::shared_ptr<CPage> pPage);
    void pageFinished(std::shared_ptr<CPage> pPage);
    void pageError(std::shared_ptr<CPage> pPage);
    void printerFinished();
    void printerError();

private:
    friend class CMyThread;

    void StartPrinting();

    QObject* m_owner;
    PrintSnapshot& m_snapshot;
    std::shared_ptr<CBatch> m_batch;
    QList<std::shared_ptr<CPage>> m_pages;
    std::shared_ptr<CPage> m_page;
    std::unique_ptr<CPrintTo> m_destination;
    CString m_errorText;
    bool m_batchMode = false;
    Event m_stop{false, true};
    Event m_idle{true, true};
};
