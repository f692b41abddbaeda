#pragma once
// The application object: the whole life of the process runs in InitInstance. It takes the
// single-instance guard (a second copy says so and ends without touching any setting), shows the
// splash, sets the registry root, loads every settings group in the fixed order, runs the main
// dialog modally, saves the same groups in the same order and writes the settings file. The
// framework's own loop (Run) is never entered, because InitInstance always answers FALSE.
//
// A request to end the program from outside (SIGTERM and the like) closes the main dialog the
// normal way, so the settings are saved.
//
// The Qt application object is made by main() before the application object runs, since every
// window and box needs it.

#include "platform/WinTypes.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IdleProcessing;
class QDialog;
class Registry;
class SingleInstanceGuard;
class TerminationRequest;

class CLumoEXE
{
public:
    // One settings group: what loads it at start-up and saves it at shutdown.
    struct SettingsGroup
    {
        const char* name;
        void (*load)(Registry&);
        void (*save)(Registry&);
    };

    // Makes the main dialog, once the settings are loaded.
    using MainDialogFactory = std::function<std::unique_ptr<QDialog>()>;
    // The application's idle processing (see IdleProcessing): count rises while it answers true.
    using IdleHandler = std::function<bool(long count)>;

    // The guard's name: a lock file of this name in the user's runtime folder.
    static constexpr const char* kGuardName = "wjqQuillmark-Running";

    CLumoEXE();
    ~CLumoEXE();
    CLumoEXE(const CLumoEXE&) = delete;
    CLumoEXE& operator=(const CLumoEXE&) = delete;

    // The one application object while it exists; null otherwise.
    static CLumoEXE* Instance();

    // The settings groups in the order they are loaded and saved.
    static const std::vector<SettingsGroup>& SettingsGroups();

    void SetMainDialogFactory(MainDialogFactory factory) { m_makeMainDialog = std::move(factory); }
    // The handler that the main dialog's modal loop runs when it has nothing else to do.
    void SetIdleHandler(IdleHandler handler) { m_onIdle = std::move(handler); }

    // Runs the program's life (see above); always FALSE.
    BOOL InitInstance();
    // Never reached after InitInstance: the Qt application's own loop.
    int Run();
    // One pass of the message pump: every pending event is handled, without waiting. Always TRUE.
    BOOL PumpMessage();
    // The process's exit code; the end of the framework's part.
    int ExitInstance();
    // The framework's sequence: InitInstance, then Run when it succeeded, else ExitInstance.
    int RunApplication();

    // The main dialog while it runs; null otherwise.
    QDialog* MainWindow() const { return m_pMainWnd; }

    // Calls notify with each group's name, load or not, as it loads or saves (tests follow the
    // order this way).
    void SetSettingsTraceForTesting(std::function<void(const char* group, bool load)> notify)
    {
        m_trace = std::move(notify);
    }

private:
    void LoadSettings(Registry& registry);
    void SaveSettings(Registry& registry);
    void OnTerminationRequest();

    MainDialogFactory m_makeMainDialog;
    IdleHandler m_onIdle;
    std::unique_ptr<SingleInstanceGuard> m_guard;
    std::unique_ptr<TerminationRequest> m_termination;
    std::unique_ptr<IdleProcessing> m_idle;
    QDialog* m_pMainWnd = nullptr;
    bool m_terminationRequested = false;
    std::function<void(const char*, bool)> m_trace;
};
