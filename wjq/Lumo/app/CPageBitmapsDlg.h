#pragma once
// The "Bitmap Files" sub-page of the Manual tab: the bitmap files of the listed folder, a preview
// of the selected file (the image, the image in the main lens of the pack, or the pack's layout),
// and the settings that Add gives new bitmap pages: pack, crop and scale, five colour corrections
// and copies. While the operator has a bitmap page of the Unprinted list selected, the same
// controls edit that page: every change is written into it at once. Rows stay after Add (unless
// the files are to be deleted), so one file can be queued again with other settings.

#include "Lumo/app/CPageFilesSubDlg.h"
#include "Lumo/print/CPacks.h"
#include "Ostra/CropScale.h"
#include "platform/WinTypes.h"

class CPacksCtl;
class CPreviewBitmapCtl;
class QAction;
class QMenu;
class QRadioButton;
class QToolBar;
class QToolButton;

class CPageBitmapsDlg : public CPageFilesSubDlg
{
    Q_OBJECT

public:
    enum Command
    {
        ID_SORT_NAME = 32785,
        ID_SORT_NUMERIC = 32786,
        ID_SORT_TIME = 32787,
    };

    explicit CPageBitmapsDlg(CPageFilesDlg& owner, QWidget* parent = nullptr);
    ~CPageBitmapsDlg() override;

    void OnInitDialog();

    // Queues a bitmap page with the page's settings for every selected row.
    void AddSelected();
    void ShowPage(const std::shared_ptr<CPage>& page) override;
    // A fresh copy of the main window's packs into the pack list (only the filter set's packs
    // while it exists).
    void RefreshPacks();
    // The set filter: empty shows all packs.
    void SetSetFilter(const CString& setId);
    const CString& SetFilter() const { return m_setFilter; }
    // Fills menu with "All Packs" and the sets, checked as the filter stands; each item's data
    // is the set's id (empty for all packs).
    void BuildSetMenu(QMenu& menu) const;

    // A sort command, with the Ctrl key held or not.
    void OnSort(int command, bool control);

    CPreviewBitmapCtl& Preview() const { return *m_preview; }
    CPacksCtl& PackList() const { return *m_packList; }
    const CPacks& Packs() const { return m_packs; }
    QAction* SortAction(int command) const;

protected:
    // The corrections and copies, and scale and crop in percent.
    void Exchange(CDataExchange* dx) override;
    void ApplySettings(CPage& page) override;

private:
    void ApplySort();
    void ShowPageSettings(const CPage& page);
    void OnPackChanged();
    void OnCropChanged();
    void OnResetCrop();
    void OnPreviewCrop(const CropScale& crop);
    void OnPreviewMode(int mode);
    void OnSetButton();

    QToolBar* m_sortBar = nullptr;
    CPreviewBitmapCtl* m_preview = nullptr;
    QRadioButton* m_modes[3] = {};
    CPacksCtl* m_packList = nullptr;
    QToolButton* m_setButton = nullptr;
    QToolButton* m_resetCrop = nullptr;
    CPacks m_packs;
    CString m_setFilter;
    // The crop controls' values, in percent.
    int m_scale = 100;
    int m_cropX = 0;
    int m_cropY = 0;
};
