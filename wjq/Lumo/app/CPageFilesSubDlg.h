#pragma once
// What the two sub-pages of the Manual tab share: the files grid, the preview, the five
// correction edits with their reset button and the copies edit, and the editing state (nothing,
// one selected row, or a page of the Unprinted list whose settings every edit changes at once).
// The pages add their own controls and decide what a selection and Add mean.

#include "Lumo/app/CFilesCtl.h"
#include "Lumo/app/CorrectionEdits.h"

#include <QWidget>
#include <memory>

class CDataExchange;
class CImageFile;
class CPage;
class CPageFilesDlg;
class CPreviewCtl;
class CUpDownEdit;

class CPageFilesSubDlg : public QWidget
{
    Q_OBJECT

public:
    enum Mode
    {
        ModeNone = 0,
        ModeFile = 1, // one row is selected
        ModePage = 2, // a page of the Unprinted list is edited
    };

    static constexpr int IDC_COPIES = 1020;

    ~CPageFilesSubDlg() override;

    void OnInitDialog();

    std::shared_ptr<CImageFile> NextFileToLoad() const { return m_files->NextFileToLoad(); }
    // The loader read file, or failed to: its rows and the preview are redrawn.
    virtual void FileLoaded(const std::shared_ptr<CImageFile>& file);
    // Shows page for editing (pages of another kind are left alone).
    virtual void ShowPage(const std::shared_ptr<CPage>& page) = 0;
    // Stops editing: the preview empties.
    virtual void ClearPage();
    void Redraw();
    void RedrawPreview();

    CFilesCtl& Files() const { return *m_files; }
    int EditingMode() const { return m_mode; }
    const std::shared_ptr<CPage>& EditedPage() const { return m_page; }
    // The page's edit with that control id; null when there is none.
    CUpDownEdit* Edit(int controlId) const;

protected:
    CPageFilesSubDlg(CPageFilesDlg& owner, QWidget* parent);

    // Made by the page: the preview that the common handlers feed.
    void SetPreview(CPreviewCtl* preview) { m_previewCtl = preview; }

    // Exchanges the page's values with its controls; texts that are no number read as the
    // defaults (corrections 0, copies 1). Pages with more controls add theirs.
    virtual void Exchange(CDataExchange* dx);
    void ReadControls();
    // Writes the values into the controls without running the edits' change handling for each
    // edit (it would read half-written values); callers run it once afterwards.
    void WriteControls();

    // The page's settings into page.
    virtual void ApplySettings(CPage& page) = 0;
    // In editing mode only: the settings into the edited page, and the lists redraw it; a page
    // that is printing is left alone.
    void ApplyToEditedPage();

    // The grid's selection changed: no row or several empty the preview, one row shows its
    // file; then the page's own part, and the Manual tab hears of it.
    void OnGridSelection();
    // The page's part of a new selection, with the editing state set; for one row, between
    // reading the controls and writing them back.
    virtual void OnSelectionShown() {}

    void OnCorrectionChanged();
    void OnCopiesChanged();
    void OnResetCorrections();
    // The copies for a page: the edit's value, or 1 for 0.
    int PageCopies() const { return m_copies == 0 ? 1 : m_copies; }

    CPageFilesDlg& m_owner;
    CFilesCtl* m_files = nullptr;
    CorrectionEdits* m_corrections = nullptr;
    CUpDownEdit* m_copiesEdit = nullptr;
    bool m_initialised = false;
    int m_mode = ModeNone;
    std::shared_ptr<CImageFile> m_file;
    std::shared_ptr<CPage> m_page;
    CorrectionEdits::Values m_values{}; // red, green, blue, brightness, contrast
    int m_copies = 1;

private:
    CPreviewCtl* m_previewCtl = nullptr;
};
