#pragma once
// The Manual tab: the operator picks a folder (typed, from the recent list or with the folder
// picker), the folder scanner lists its bitmap files and job files on the two sub-pages, the
// background loader reads their thumbnails one file at a time, and "Add (&+) >>" turns the
// selected rows into pages of the Unprinted list, optionally from temporary copies of the files
// or with the files marked for deletion after printing. The sub-pages also edit the page that the
// operator selects in the Unprinted list. The scanner lists the folder again one minute after
// each pass, for files that came since.

#include "Lumo/app/CPageFilesDlg_Slots.h"
#include "Lumo/jobs/CFileFindTask.h"
#include "Lumo/jobs/CFileLoadTask.h"
#include "platform/WinTypes.h"

#include <QBasicTimer>
#include <QWidget>
#include <memory>

class CImageFile;
class CMainDlg_Print;
class CPage;
class CPageBitmapsDlg;
class CPageScriptsDlg;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTabBar;
class QToolButton;

class CPageFilesDlg : public QWidget, public CPageFilesDlg_Slots
{
    Q_OBJECT

public:
    enum Command
    {
        ID_BROWSE = 32784,
    };

    explicit CPageFilesDlg(CMainDlg_Print& main, QWidget* parent = nullptr);
    ~CPageFilesDlg() override;

    // Places the sub-pages, lists the last folder and fills the recent list (once).
    void OnInitDialog();
    // Enter on the main window: while the folder field has the focus, lists the typed folder
    // anew and puts it at the top of the recent list; beeps for a folder that does not exist.
    void OnOK();
    // Stops the tasks, empties the grids and stores the folder, the recent list and the delete
    // choice into the general settings (once).
    void OnDestroy();

    // Lists folder: nothing when it is listed already and force is false; false when it is not
    // a directory. Otherwise the grids are emptied and the scanner starts from scratch.
    bool SetFolder(const CString& folder, bool force);
    // Puts folder at the top of the recent list (at most ten, no duplicates ignoring case).
    void AddToRecentPaths(const CString& folder);
    // Starts the background load of the next file the sub-pages want, unless a load runs.
    void LoadNext(int checkQueue);
    // "Add (&+) >>" and both check boxes are enabled for a selection of only batch rows or only
    // other rows.
    void UpdateAddButtons();

    // The main window's Unprinted list shows page (a bitmap page or a job-file page) for
    // editing, or no page.
    void ShowPage(const std::shared_ptr<CPage>& page);
    void ClearPage();
    // A sub-page changed the page it edits: the lists redraw it.
    void PageChanged(const std::shared_ptr<CPage>& page);
    // A sub-page's grid selection changed.
    void SelectionChanged();
    // The packs were edited; the options changed; the printing set-up changed.
    void RefreshPacks();
    void RedrawPages();
    void RedrawPreviews();

    // Add (also a double click on a row of a sub-page).
    void OnAdd();
    void OnBrowse();

    // CPageFilesDlg_Slots
    void OnFileFindFound() override;
    void OnFileFindFinished() override;
    void OnFileLoadDone() override;
    void OnFileLoadError() override;

    CMainDlg_Print& Main() const { return m_main; }
    CPageBitmapsDlg& BitmapsPage() const { return *m_bitmaps; }
    CPageScriptsDlg& ScriptsPage() const { return *m_scripts; }
    // 1 the Job Files page is shown, 0 the Bitmap Files page.
    int CurrentSubPage() const { return m_currentSubPage; }
    const CString& CurrentFolder() const { return m_folder; }
    CFileFindTask& FindTask() { return m_finder; }
    CFileLoadTask& LoadTask() { return m_loader; }
    QComboBox* PathCombo() const { return m_path; }
    QTabBar* SubPageTabs() const { return m_tabs; }
    QCheckBox* PrintFromCopy() const { return m_fromCopy; }
    QCheckBox* DeleteWhenFinished() const { return m_deleteAfter; }
    QPushButton* AddButton() const { return m_add; }
    bool IsRescanArmed() const { return m_rescan.isActive(); }
    // Runs the re-scan now, as the timer would.
    void FireRescan();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void OnPathChosen(int index);
    void OnSubPageChanged(int index);
    void OnCheckFromCopy();
    void OnCheckDeleteAfter();
    void ShowSubPage(int tab);
    // The selected rows of the shown sub-page's grid.
    bool MakeCopies();
    bool MarkForDeletion();
    void FileLoadReported(bool loaded);
    void FollowFinishingLoad(const std::shared_ptr<CImageFile>& file);

    CMainDlg_Print& m_main;
    QComboBox* m_path = nullptr;
    QTabBar* m_tabs = nullptr;
    QWidget* m_placeholder = nullptr;
    QToolButton* m_browse = nullptr;
    QCheckBox* m_fromCopy = nullptr;
    QCheckBox* m_deleteAfter = nullptr;
    QPushButton* m_add = nullptr;
    QBasicTimer m_rescan;
    CString m_folder;
    CFileFindTask m_finder;
    CFileLoadTask m_loader;
    bool m_loaderBusy = false;
    // A load was started and its loaded or error report has not been taken yet.
    bool m_awaitingReport = false;
    int m_currentSubPage = 1;
    std::unique_ptr<CPageBitmapsDlg> m_bitmaps;
    std::unique_ptr<CPageScriptsDlg> m_scripts;
    bool m_initialised = false;
    bool m_destroyed = false;
};
