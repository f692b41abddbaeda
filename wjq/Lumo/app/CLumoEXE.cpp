#include "Lumo/app/CLumoEXE.h"

#include "Lumo/app/AppStrings.h"
#include "Lumo/app/CSplashWnd.h"
#include "Lumo/app/GeneralSettings.h"
#include "Lumo/app/Options.h"
#include "Lumo/colour/LutCollection.h"
#include "Lumo/jobs/HotSettings.h"
#include "Lumo/print/IndexLineSettings.h"
#include "platform/IdleProcessing.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/SingleInstanceGuard.h"
#include "platform/TerminationRequest.h"

#include <QApplication>
#include <QDialog>

namespace
{
CLumoEXE* g_app = nullptr;
} // namespace

CLumoEXE::CLumoEXE()
{
    g_app = this;
}

CLumoEXE::~CLumoEXE()
{
    if (g_app == this)
        g_app = nullptr;
}

CLumoEXE* CLumoEXE::Instance()
{
    return g_app;
}

const std::vector<CLumoEXE::SettingsGroup>& CLumoEXE::SettingsGroups()
{
    // Start-up order; shutdown saves in the same order.
    static const std::vector<SettingsGroup> groups = {
        {"view options", [](Registry& r) { Options::Load(r); }, [](Registry& r) { Options::Save(r); }},
        {"general", [](Registry& r) { LoadGeneralSettings(r); }, [](Registry& r) { SaveGeneralSettings(r); }},
        {"hot folders", [](Registry& r) { LoadHotSettings(r); }, [](Registry& r) { SaveHotSettings(r); }},
        {"index-line settings", [](Registry& r) { LoadIndexLineSettings(r); }, [](Registry& r) { SaveIndexLineSettings(r); }},
        // Saved, then emptied: the tables release their objects before the process ends.
        {"look-up tables", [](Registry& r) { LutCollection::Instance().Load(r); },
         [](Registry& r) {
             LutCollection::Instance().Save(r);
             LutCollection::Instance().Clear();
         }},
    };
    return groups;
}

void CLumoEXE::LoadSettings(Registry& registry)
{
    for (const SettingsGroup& group : SettingsGroups()) {
        if (m_trace)
            m_trace(group.name, true);
        group.load(registry);
    }
}

void CLumoEXE::SaveSettings(Registry& registry)
{
    for (const SettingsGroup& group : SettingsGroups()) {
        if (m_trace)
            m_trace(group.name, false);
        group.save(registry);
    }
}

BOOL CLumoEXE::InitInstance()
{
    // The application title names the profile and captions every box, the guard's among them.
    const QString title = LoadAppString(IDS_APP_TITLE);
    QCoreApplication::setApplicationName(title);
    QGuiApplication::setApplicationDisplayName(title);

    m_guard = std::make_unique<SingleInstanceGuard>(QString::fromLatin1(kGuardName));
    switch (m_guard->Acquire()) {
    case SingleInstanceGuard::Result::Acquired:
        break;
    case SingleInstanceGuard::Result::AlreadyRunning:
        m_guard.reset();
        MessageBox::Show(LoadAppString(IDS_ALREADY_RUNNING), MB_OK);
        return FALSE;
    case SingleInstanceGuard::Result::Failed:
        m_guard.reset();
        return FALSE;
    }

    ShowSplash(true, nullptr);

    Registry& registry = Registry::Global();
    registry.SetRegistryKey(QStringLiteral("Brackenly"));
    registry.SetProfileName(title);

    // Every loader falls back to its defaults on its own, so start-up never stops here.
    LoadSettings(registry);

    m_termination = std::make_unique<TerminationRequest>([this] { OnTerminationRequest(); });
    m_idle = std::make_unique<IdleProcessing>([this](long count) { return m_onIdle ? m_onIdle(count) : false; });

    std::unique_ptr<QDialog> dialog = m_makeMainDialog ? m_makeMainDialog() : nullptr;
    if (dialog) {
        m_pMainWnd = dialog.get();
        if (!m_terminationRequested)
            dialog->exec();
        m_pMainWnd = nullptr;
    }

    // Saved even when nothing changed, in the order they were loaded; then the file is written
    // once.
    SaveSettings(registry);
    registry.Flush();
    dialog.reset();

    m_idle.reset();
    m_termination.reset();
    // A main dialog that never ran the splash's loop leaves no splash behind.
    DestroySplash();
    return FALSE;
}

void CLumoEXE::OnTerminationRequest()
{
    m_terminationRequested = true;
    // Closed as the operator closes it: the dialog decides (it refuses while printing).
    if (m_pMainWnd)
        m_pMainWnd->close();
}

int CLumoEXE::Run()
{
    return QCoreApplication::exec();
}

BOOL CLumoEXE::PumpMessage()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return TRUE;
}

int CLumoEXE::ExitInstance()
{
    m_guard.reset();
    return 0;
}

int CLumoEXE::RunApplication()
{
    if (InitInstance())
        return Run();
    return ExitInstance();
}
