#pragma once
// The main window: owns the intake tabs, the Unprinted and Printed lists, the hot-folder task, the
// print task and the client-interface server. Found work goes into the Unprinted list, the
// print-next step starts the first printable work whenever the printer is free and "Ok to print"
// is ticked, and printed work moves to the Printed list. Everything here runs on the
// user-interface thread; the tasks report only through their signals.
//
// The operator cannot close the window while the print task is busy (the Exit command is greyed
// then, and Esc never closes it); the end of the program requested from outside (SIGTERM) stops
// the run before its next page and closes the window once the run has ended. Once it closes, no new run starts: the hot-folder task stops first, then
// the print task and the server, the tasks are disconnected, and only then do the lists let go
// of their items (which may run the input files' after-print actions).

#include "Lumo/app/CMainDlg_Base.h"
#include "Lumo/app/CMainDlg_PrintSlots.h"
#include "Lumo/app/CPageListOwner.h"
#include "Lumo/app/EndRequestTarget.h"

#include <QList>
#include <QString>
#include <memory>

class CBatch;
class CHotTask;
class CPage;
class CPageFilesDlg;
class CPageHotDlg;
class CPagePrintedDlg;
class CPageUnprintedDlg;
class CPrintTask;
class CRIPServerTask;
class IdleProcessing;
class PrintSettingsSource;
class PrintSnapshot;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QTabWidget;

class CMainDlg_Print : public CMainDlg_Base,
                       public CMainDlg_PrintSlots,
                       public CPageListOwner,
                       public EndRequestTarget
{
    Q_OBJECT

public:
    enum Command
    {
        ID_SETUP_PACKS = 32771,
        ID_SETUP_PRINTER = 32772,
        ID_OPTIONS = 32790,
        ID_COLOR_MANAGEMENT = 32792,
        ID_APP_EXIT = 32783,
        ID_APP_ABOUT = 57664,
    };

    // What the window's tasks work with. Empty members mean the program's own: the printing
    // snapshot over the process-wide configuration, the client interface's socket name and the
    // settings source over the process-wide settings.
    struct Services
    {
        PrintSnapshot* snapshot = nullptr; // must outlive the window
        QString socketName;
        std::shared_ptr<PrintSettingsSource> settings;
    };

    // The program's own services.
    explicit CMainDlg_Print(QWidget* parent = nullptr);
    explicit CMainDlg_Print(Services services, QWidget* parent = nullptr);
    ~CMainDlg_Print() override;

    // True from the start of a run until its printerFinished or printerError has been handled.
    bool IsBusy() const override;

    // CPageListOwner
    void PrintNext() override;
    void ShowSelectedPage() override;
    std::shared_ptr<CBatch> GetCurrentBatch() const override { return m_currentBatch; }
    void SetCurrentBatch(std::shared_ptr<CBatch> batch) override;
    void ReprintPage(std::shared_ptr<CPage> page) override;
    void ReprintBatch(std::shared_ptr<CBatch> batch, QList<std::shared_ptr<CPage>> pages) override;

    void AddBatchToQueue(std::shared_ptr<CBatch> batch, const QList<std::shared_ptr<CPage>>& pages);
    void AddPageToQueue(std::shared_ptr<CPage> page);
    // Redraws the page's item in both lists.
    void RefreshPageItems(const std::shared_ptr<CPage>& page);
    // Recomputes the tool-bar states of both lists.
    void RefreshCommandStates();

    // Arms, re-arms or stops the hot-folder poll timer from the "Hot" settings; force re-arms a
    // running timer even when its period has not changed.
    void UpdatePollTimer(bool force);
    // The product name, and " - " with the destination's name when it has one.
    void UpdateTitle();
    // Draws the previews again after the colour or printing settings changed.
    void RedrawPreviews();
    // Idle, printing, or printing while "Ok to print" is off.
    void UpdateStatusIcon();
    // The "Ok to print" command: asks before a printing batch is stopped, then the print-next step.
    void OnOkToPrint();

    // CMainDlg_PrintSlots
    void OnHotStarted() override;
    void OnHotFound() override;
    void OnHotFinished() override;
    void OnPrintBatchStarted(std::shared_ptr<CBatch> pBatch) override;
    void OnPrintBatchFinished(std::shared_ptr<CBatch> pBatch) override;
    void OnPrintBatchError(std::shared_ptr<CBatch> pBatch) override;
    void OnPrintPageStarted(std::shared_ptr<CPage> pPage) override;
    void OnPrintPageFinished(std::shared_ptr<CPage> pPage) override;
    void OnPrintPageError(std::shared_ptr<CPage> pPage) override;
    void OnPrinterFinished() override;
    void OnPrinterError() override;

    // Ends the dialog unless the print task is busy (then nothing happens); closing stops the
    // tasks and empties the lists first.
    void done(int result) override;
    // EndRequestTarget: closes now, or stops the run and closes once it has ended.
    void CloseWhenIdle() override;
    // Esc does nothing.
    void reject() override {}
    // Enter: handed to the Manual tab while it is shown.
    void OnOK();

    CHotTask& HotTask() { return *m_hotTask; }
    CPrintTask& PrintTask() { return *m_printTask; }
    CRIPServerTask& ServerTask() { return *m_serverTask; }
    CPageUnprintedDlg& Unprinted() { return *m_unprinted; }
    CPagePrintedDlg& Printed() { return *m_printed; }
    CPageHotDlg& Automatic() { return *m_automaticPage; }
    CPageFilesDlg& Manual() { return *m_manualPage; }
    QCheckBox* OkToPrint() const { return m_okToPrint; }
    QTabWidget* LeftTabs() const { return m_leftTabs; }
    QTabWidget* RightTabs() const { return m_rightTabs; }
    QAction* CommandAction(int id) const;
    // The armed poll period in milliseconds; 0 when no timer is armed.
    int PollPeriod() const { return m_timerId ? m_timerPeriod : 0; }
    // 150 idle, 151 printing, 152 printing while "Ok to print" is off.
    int StatusIcon() const { return m_statusIcon; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void BuildMenu();
    void OnInitDialog();
    void OnDestroy();
    void OnInitMenuPopup();
    void OnAbout();
    void OnOptions();
    void OnSetupPrinter();
    void OnColorManagement();
    // "Setup pac&ks ...": the pack editor on the window's collection; after OK the collection is
    // saved and OnPacksEdited tells the pages.
    void OnSetupPacks();
    // The pack collection has changed: the pages refresh their pack lists.
    void OnPacksEdited();
    void UncheckOkToPrint();
    void ConnectTasks();

    std::unique_ptr<PrintSnapshot> m_ownSnapshot;
    QCheckBox* m_okToPrint = nullptr;
    QLabel* m_statusLabel = nullptr;
    QTabWidget* m_leftTabs = nullptr;
    QTabWidget* m_rightTabs = nullptr;
    QMenu* m_fileMenu = nullptr;
    CPageFilesDlg* m_manualPage = nullptr;
    CPageHotDlg* m_automaticPage = nullptr;
    CPageUnprintedDlg* m_unprinted = nullptr;
    CPagePrintedDlg* m_printed = nullptr;
    std::unique_ptr<CHotTask> m_hotTask;
    std::unique_ptr<CPrintTask> m_printTask;
    std::unique_ptr<CRIPServerTask> m_serverTask;
    std::shared_ptr<CBatch> m_currentBatch;
    // The Manual tab's background loading runs whenever the loop has nothing else to do.
    std::unique_ptr<IdleProcessing> m_idle;
    int m_statusIcon = 150;
    int m_timerId = 0;
    int m_timerPeriod = 0;
    int m_leftIndex = 0;
    int m_rightIndex = 0;
    // A run was handed to the print task and its last signal has not arrived yet.
    bool m_runPending = false;
    bool m_inPrintNext = false;
    bool m_inUpdatePollTimer = false;
    bool m_initialised = false;
    bool m_closing = false;
    // A close from the program itself came while printing: close once the run has ended.
    bool m_closeWhenIdle = false;
    bool m_destroyed = false;
};
