/*
 * Registers the meta-types first, so they are known before a signal can be connected to the
 * receiver made next.
 */
#include "Lumo/app/CMainDlg_PrintSlots.h"

#include "Lumo/app/PrintSlotsReceiver.h"
#include "Lumo/jobs/JobMetaTypes.h"

CMainDlg_PrintSlots::CMainDlg_PrintSlots()
{
    RegisterJobMetaTypes();
    m_receiver = std::make_unique<PrintSlotsReceiver>(*this);
}

CMainDlg_PrintSlots::~CMainDlg_PrintSlots() = default;

QObject* CMainDlg_PrintSlots::SlotReceiver() const
{
    return m_receiver.get();
}
