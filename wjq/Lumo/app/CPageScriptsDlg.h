#pragma once
// The "Job Files" sub-page of the Manual tab: every job file of the listed folder as a bold batch
// row with one row per image or page below it, a preview of the selected image, where it comes
// from, five colour corrections and the number of copies. Add turns selected batch rows into
// batches of the Unprinted list (all their images), or selected image rows into single pages.
// While the operator has a job-file page of the Unprinted list selected, the same controls edit
// that page: every change is written into it at once.

#include "Lumo/app/CPageFilesSubDlg.h"

class CPreviewScriptCtl;
class QLabel;

class CPageScriptsDlg : public CPageFilesSubDlg
{
    Q_OBJECT

public:
    explicit CPageScriptsDlg(CPageFilesDlg& owner, QWidget* parent = nullptr);
    ~CPageScriptsDlg() override;

    // Queues the selection: true when batches were made (their rows are then removed).
    bool AddSelected();
    void FileLoaded(const std::shared_ptr<CImageFile>& file) override;
    // A file that failed: as loaded, without the details.
    void FileFailed(const std::shared_ptr<CImageFile>& file) { CPageFilesSubDlg::FileLoaded(file); }
    void ShowPage(const std::shared_ptr<CPage>& page) override;
    void ClearPage() override;

    CPreviewScriptCtl& Preview() const { return *m_preview; }
    QLabel* SourceText() const { return m_source; }
    QLabel* ReferenceText() const { return m_reference; }

protected:
    void ApplySettings(CPage& page) override;
    void OnSelectionShown() override;

private:
    void UpdateDetails();

    CPreviewScriptCtl* m_preview = nullptr;
    QLabel* m_source = nullptr;
    QLabel* m_reference = nullptr;
};
