#pragma once
// The Qt end of the main window's task signals: each slot hands its call to the window's operation
// of the same name (CMainDlg_PrintSlots). The slots are declared in the order the signals are
// listed there, so their meta-object indices run 0 to 10 in that order.

#include "Lumo/jobs/JobMetaTypes.h"

#include <QObject>
#include <memory>

class CMainDlg_PrintSlots;

class PrintSlotsReceiver : public QObject
{
    Q_OBJECT

public:
    explicit PrintSlotsReceiver(CMainDlg_PrintSlots& target) : m_target(target) {}

public Q_SLOTS:
    void OnHotStarted();
    void OnHotFound();
    void OnHotFinished();
    void OnPrintBatchStarted(std::shared_ptr<CBatch> pBatch);
    void OnPrintBatchFinished(std::shared_ptr<CBatch> pBatch);
    void OnPrintBatchError(std::shared_ptr<CBatch> pBatch);
    void OnPrintPageStarted(std::shared_ptr<CPage> pPage);
    void OnPrintPageFinished(std::shared_ptr<CPage> pPage);
    void OnPrintPageError(std::shared_ptr<CPage> pPage);
    void OnPrinterFinished();
    void OnPrinterError();

private:
    CMainDlg_PrintSlots& m_target;
};
