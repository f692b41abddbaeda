#pragma once
// What the main window does with the signals of its tasks: eleven operations, one per signal of
// the hot-folder task (started, found, finished) and the print task (batch and page steps, the
// end of a run). The mix-in makes the receiver that the signals are connected to (a QObject of
// its own, since the window itself is one already) and registers the job meta-types, so the
// batch and page arguments can be queued across threads.

#include <QObject>
#include <memory>

class CBatch;
class CPage;
class PrintSlotsReceiver;

class CMainDlg_PrintSlots
{
public:
    CMainDlg_PrintSlots();
    virtual ~CMainDlg_PrintSlots();
    CMainDlg_PrintSlots(const CMainDlg_PrintSlots&) = delete;
    CMainDlg_PrintSlots& operator=(const CMainDlg_PrintSlots&) = delete;

    virtual void OnHotStarted() = 0;
    virtual void OnHotFound() = 0;
    virtual void OnHotFinished() = 0;
    virtual void OnPrintBatchStarted(std::shared_ptr<CBatch> pBatch) = 0;
    virtual void OnPrintBatchFinished(std::shared_ptr<CBatch> pBatch) = 0;
    virtual void OnPrintBatchError(std::shared_ptr<CBatch> pBatch) = 0;
    virtual void OnPrintPageStarted(std::shared_ptr<CPage> pPage) = 0;
    virtual void OnPrintPageFinished(std::shared_ptr<CPage> pPage) = 0;
    virtual void OnPrintPageError(std::shared_ptr<CPage> pPage) = 0;
    virtual void OnPrinterFinished() = 0;
    virtual void OnPrinterError() = 0;

    // The object whose slots (of the same names, in this order) the tasks' signals reach.
    QObject* SlotReceiver() const;

private:
    std::unique_ptr<PrintSlotsReceiver> m_receiver;
};
