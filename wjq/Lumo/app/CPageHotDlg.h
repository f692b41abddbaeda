#pragma once
// The Automatic Settings tab: the hot-folder polling switch and period, the list of hot folders and
// the editor panel for the selected one. It edits the process-wide "Hot" settings in place;
// edits in the panel reach the list when they are applied ("Apply", selecting another folder,
// "Enable &this folder"), and the hot-folder task copies the list at the start of each pass, so an
// applied change counts from the next pass.

#include "platform/WinTypes.h"

#include <QWidget>

class CMainDlg_Print;
class CPacks;
class CPageHotSetDlg;
class HotFolder;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CPageHotDlg : public QWidget
{
    Q_OBJECT

public:
    // The pictures of the list items.
    enum ItemIcon
    {
        IconFolder = 109,
        IconDisabled = 110,
        IconSubDirectories = 111,
    };
    // The item role that holds an item's ItemIcon.
    static constexpr int IconRole = Qt::UserRole + 1;

    CPageHotDlg(CMainDlg_Print& mainWindow, QWidget* parent = nullptr);

    // Writes the panel and "Enable &this folder" into the edited folder's entry of the list. True
    // when there was nothing to apply or it was applied; false, with nothing changed, when a page
    // refused an entry.
    bool ApplyEdits();
    // "Re&move", "Enable &this folder", up and down follow the selection.
    void UpdateButtons();
    // Shows the selected folder in the panel, or clears the panel without a selection.
    void LoadSelected();

    // The list commands.
    void OnNew();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();

    // Takes a fresh copy of the pack collection for the pack list (after the pack editor).
    void RefreshPacks(const CPacks& packs);
    // Stores the polling switch and period once more as the window closes.
    void OnDestroy();

    // The text and picture of a folder's item.
    static CString ItemText(const HotFolder& folder);
    static ItemIcon IconOf(const HotFolder& folder);

    QListWidget* List() const { return m_list; }
    CPageHotSetDlg& Panel() { return *m_panel; }
    // The list index of the folder the panel edits; -1 when none.
    int EditedIndex() const { return m_edited; }

private:
    int SelectedIndex() const;
    // Selects index without the reactions of a selection change (-1 selects nothing).
    void SelectQuietly(int index);
    void RefreshItem(int index);
    void MoveSelected(int by);
    void OnSelectionChanged();
    void OnPollingClicked();
    void OnPeriodEdited();
    void OnPeriodFinished();

    CMainDlg_Print& m_main;
    QCheckBox* m_polling = nullptr;
    QLineEdit* m_period = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_remove = nullptr;
    QCheckBox* m_enableFolder = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    CPageHotSetDlg* m_panel = nullptr;
    int m_edited = -1;
    bool m_checkingPeriod = false;
    bool m_initialised = false;
};
