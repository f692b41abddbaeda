/*
 * Passes the signals of the folder scanner and the background loader on to four virtual operations
 * of the derived class. The constructor must run on the user-interface thread, since the receiver
 * belongs to the thread that creates it.
 */
#include "Lumo/app/CPageFilesDlg_Slots.h"

#include "Lumo/jobs/CFileFindTask.h"
#include "Lumo/jobs/CFileLoadTask.h"
#include "Lumo/jobs/JobMetaTypes.h"

#include <QCoreApplication>

CPageFilesDlg_Slots::CPageFilesDlg_Slots() : m_receiver(std::make_unique<QObject>())
{
    RegisterJobMetaTypes();
}

CPageFilesDlg_Slots::~CPageFilesDlg_Slots() = default;

void CPageFilesDlg_Slots::ConnectTasks(CFileFindTask& finder, CFileLoadTask& loader)
{
    // The receiver lives on the user-interface thread, so emissions from the workers are queued.
    QObject* receiver = m_receiver.get();
    QObject::connect(&finder, &CFileFindTask::found, receiver, [this] { OnFileFindFound(); });
    QObject::connect(&finder, &CFileFindTask::finished, receiver, [this] { OnFileFindFinished(); });
    QObject::connect(&loader, &CFileLoadTask::loaded, receiver, [this] { OnFileLoadDone(); });
    QObject::connect(&loader, &CFileLoadTask::error, receiver, [this] { OnFileLoadError(); });
}

// Must run while the derived object is still whole, because the connected lambdas call its
// overrides. The connections go first, so that no new call can be queued after the queue is
// emptied.
void CPageFilesDlg_Slots::DisconnectTasks(CFileFindTask& finder, CFileLoadTask& loader)
{
    QObject::disconnect(&finder, nullptr, m_receiver.get(), nullptr);
    QObject::disconnect(&loader, nullptr, m_receiver.get(), nullptr);
    // Calls already queued would still arrive.
    QCoreApplication::removePostedEvents(m_receiver.get(), QEvent::MetaCall);
}
