#pragma once
// The "Job Files" sub-page of the Manual tab: every job file of the listed folder as a bold batch
// row with one row per image or page below it, a preview of the selected image, where it comes
// from, five colour corrections and the number of copies. Add turns selected batch rows into
// batches of the Unprinted list (all their images), or selected image rows into single pages.
// While the operator has a job-file page of the Unprinted list selected, the same controls edit
// that page: every change is written into it at once.

#include "Lumo/app/CFilesCtl.h"

#include <QWidget>
#include <memory>

class CImageFile;
class CPage;
class CPageFilesDlg;
class CPreviewScriptCtl;
class CUpDownEdit;
class QLabel;
class QToolButton;

class CPageScriptsDlg : public QWidget
{
    Q_OBJECT

public:
    enum Mode
    {
        ModeNone = 0,
        ModeFile = 1, // one image row is selected
        ModePage = 2, // a page of the Unprinted list is edited
    };

    explicit CPageScriptsDlg(CPageFilesDlg& owner, QWidget* parent = nullptr);
    ~CPageScriptsDlg() override;

    void OnInitDialog();

    // Queues the selection: true when batches were made (their rows are then removed).
    bool AddSelected();
    std::shared_ptr<CImageFile> NextFileToLoad() const { return m_files->NextFileToLoad(); }
    // The loader read file, or failed to.
    void FileLoaded(const std::shared_ptr<CImageFile>& file);
    void FileFailed(const std::shared_ptr<CImageFile>& file);
    void ShowPage(const std::shared_ptr<CPage>& page);
    void ClearPage();
    void Redraw();
    void RedrawPreview();

    CFilesCtl& Files() const { return *m_files; }
    CPreviewScriptCtl& Preview() const { return *m_preview; }
    int EditingMode() const { return m_mode; }
    const std::shared_ptr<CPage>& EditedPage() const { return m_page; }
    // The correction edits (brightness, contrast, red, green, blue), copies, the details texts.
    CUpDownEdit* Edit(int controlId) const;
    QLabel* SourceText() const { return m_source; }
    QLabel* ReferenceText() const { return m_reference; }
    QToolButton* ResetButton() const { return m_reset; }

private:
    // Reads the edits into the values (text that is no number: corrections 0, copies 1).
    void ReadControls();
    // Writes the values into the edits.
    void WriteControls();
    void ApplySettings(CPage& page);
    void ApplyToEditedPage();
    void UpdateDetails();
    void OnSelectionChanged();
    void OnCorrectionChanged();
    void OnCopiesChanged();
    void OnReset();

    CPageFilesDlg& m_owner;
    CFilesCtl* m_files = nullptr;
    CPreviewScriptCtl* m_preview = nullptr;
    CUpDownEdit* m_brightness = nullptr;
    CUpDownEdit* m_contrast = nullptr;
    CUpDownEdit* m_red = nullptr;
    CUpDownEdit* m_green = nullptr;
    CUpDownEdit* m_blue = nullptr;
    CUpDownEdit* m_copiesEdit = nullptr;
    QToolButton* m_reset = nullptr;
    QLabel* m_source = nullptr;
    QLabel* m_reference = nullptr;
    bool m_initialised = false;
    int m_mode = ModeNone;
    std::shared_ptr<CImageFile> m_file;
    std::shared_ptr<CPage> m_page;
    // The control values: red, green, blue, brightness, contrast; copies.
    int m_values[5] = {0, 0, 0, 0, 0};
    int m_copies = 1;
};
