/*
 * Passes each slot call straight on to the target and adds no state or checks of its own. The
 * target is held by reference, so it must outlive this receiver or at least its connections.
 */
#include "Lumo/app/PrintSlotsReceiver.h"

#include "Lumo/app/CMainDlg_PrintSlots.h"

void PrintSlotsReceiver::OnHotStarted() { m_target.OnHotStarted(); }
void PrintSlotsReceiver::OnHotFound() { m_target.OnHotFound(); }
void PrintSlotsReceiver::OnHotFinished() { m_target.OnHotFinished(); }
// The slot's parameter is its own copy of the shared pointer, so moving from it leaves the
// sender's pointer intact and can spare a reference count update.
void PrintSlotsReceiver::OnPrintBatchStarted(std::shared_ptr<CBatch> pBatch) { m_target.OnPrintBatchStarted(std::move(pBatch)); }
void PrintSlotsReceiver::OnPrintBatchFinished(std::shared_ptr<CBatch> pBatch) { m_target.OnPrintBatchFinished(std::move(pBatch)); }
void PrintSlotsReceiver::OnPrintBatchError(std::shared_ptr<CBatch> pBatch) { m_target.OnPrintBatchError(std::move(pBatch)); }
void PrintSlotsReceiver::OnPrintPageStarted(std::shared_ptr<CPage> pPage) { m_target.OnPrintPageStarted(std::move(pPage)); }
void PrintSlotsReceiver::OnPrintPageFinished(std::shared_ptr<CPage> pPage) { m_target.OnPrintPageFinished(std::move(pPage)); }
void PrintSlotsReceiver::OnPrintPageError(std::shared_ptr<CPage> pPage) { m_target.OnPrintPageError(std::move(pPage)); }
void PrintSlotsReceiver::OnPrinterFinished() { m_target.OnPrinterFinished(); }
void PrintSlotsReceiver::OnPrinterError() { m_target.OnPrinterError(); }
