/*
 * Shows the images of job files with their details, and turns what is selected into queued pages.
 * A selection in the file list or a page given to ShowPage is held in m_mode with m_file or
 * m_page, and UpdateDetails reads those to choose the image it describes. AddSelected builds
 * CPageScript pages and passes them to the main window, while ApplySettings carries the control
 * values into a single page. The file list, the edits and the basic selection handling belong to
 * the base class.
 */
#include "Lumo/app/CPageScriptsDlg.h"

#include "Lumo/app/CMainDlg_Print.h"
#include "Lumo/app/CPageFilesDlg.h"
#include "Lumo/app/CPreviewScriptCtl.h"
#include "Lumo/controls/CUpDownEdit.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CImageFileScript.h"
#include "Lumo/jobs/CPageScript.h"

#include <QGridLayout>
#include <QLabel>

CPageScriptsDlg::CPageScriptsDlg(CPageFilesDlg& owner, QWidget* parent) : CPageFilesSubDlg(owner, parent)
{
    setObjectName(QStringLiteral("204"));

    auto* filesLabel = new QLabel(QStringLiteral("&Files:"), this);
    filesLabel->setBuddy(m_files);
    m_preview = new CPreviewScriptCtl(this, this);
    m_preview->setObjectName(QStringLiteral("1004"));
    m_preview->setMinimumSize(160, 160);
    SetPreview(m_preview);

    m_source = new QLabel(this);
    m_source->setObjectName(QStringLiteral("1042"));
    m_reference = new QLabel(this);
    m_reference->setObjectName(QStringLiteral("1043"));
    auto* copiesLabel = new QLabel(QStringLiteral("&Copies"), this);
    copiesLabel->setBuddy(m_copiesEdit);

    auto* layout = new QGridLayout(this);
    layout->addWidget(filesLabel, 0, 0);
    layout->addWidget(m_files, 1, 0, 6, 1);
    layout->addWidget(m_preview, 1, 1, 1, 2);
    layout->addWidget(m_corrections, 2, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Source:"), this), 3, 1);
    layout->addWidget(m_source, 3, 2);
    layout->addWidget(new QLabel(QStringLiteral("Reference:"), this), 4, 1);
    layout->addWidget(m_reference, 4, 2);
    layout->addWidget(copiesLabel, 5, 1);
    layout->addWidget(m_copiesEdit, 5, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);

}

CPageScriptsDlg::~CPageScriptsDlg() = default;

void CPageScriptsDlg::OnSelectionShown()
{
    // One image row brings the job's own copies for it; the corrections stay as they are.
    if (m_mode == ModeFile)
        if (const auto image = std::dynamic_pointer_cast<CImageFileScript>(m_file))
            m_copies = image->copies;
    UpdateDetails();
}

// Chooses the image by mode: the selected file, or the image of the page being edited. Casting a
// null pointer gives null, so having no image and having one of another kind both end in cleared
// labels. A job named Album with the note "rush" is shown as "Album [rush]"; without a note the
// brackets are left out.
void CPageScriptsDlg::UpdateDetails()
{
    std::shared_ptr<CImageFile> file;
    if (m_mode == ModeFile)
        file = m_file;
    else if (m_mode == ModePage && m_page)
        file = m_page->GetImageFile();
    const auto image = std::dynamic_pointer_cast<CImageFileScript>(file);
    if (!image) {
        m_source->clear();
        m_reference->clear();
        return;
    }
    QString source = image->jobName;
    if (!image->jobNote.isEmpty())
        source += QStringLiteral(" [") + image->jobNote + QLatin1Char(']');
    m_source->setText(source);
    m_reference->setText(image->GetName());
}

// The controls are read first, so the page gets what they hold now and not older values. The five
// values go in the order red, green, blue, brightness, contrast, as in AddSelected.
void CPageScriptsDlg::ApplySettings(CPage& page)
{
    ReadControls();
    page.SetCorrections(m_values[0], m_values[1], m_values[2], m_values[3], m_values[4], 0);
    page.SetCopies(PageCopies());
}

// Batch rows take precedence: if at least one is selected, selected single rows are ignored and
// the result is true. The single-row path returns false even after queuing pages, so false does
// not mean that nothing was added.
bool CPageScriptsDlg::AddSelected()
{
    CMainDlg_Print& main = m_owner.Main();
    const std::vector<int> batchRows = m_files->GetSelectedBatchRows();
    if (!batchRows.empty()) {
        for (int row : batchRows) {
            const std::shared_ptr<CBatch> batch = m_files->GetRowBatch(row);
            ReadControls();
            const Corrections corrections = CorrectionEdits::ToCorrections(m_values);
            // Every image of the job, selected or not, with its own copies from the job.
            QList<std::shared_ptr<CPage>> pages;
            for (const std::shared_ptr<CImageFile>& file : m_files->GetBatchFiles(row)) {
                const auto image = std::dynamic_pointer_cast<CImageFileScript>(file);
                // Entries that are not job images are passed over; the batch is queued with
                // whatever pages remain, even if there are none.
                if (!image)
                    continue;
                auto page = std::make_shared<CPageScript>(image);
                page->SetCorrections(corrections.Red(), corrections.Green(), corrections.Blue(),
                                     corrections.Brightness(), corrections.Contrast(), 0);
                page->SetBatch(batch);
                pages << page;
            }
            main.AddBatchToQueue(batch, pages);
        }
        return true;
    }
    for (int row : m_files->GetSelectedSingleRows()) {
        const auto image = std::dynamic_pointer_cast<CImageFileScript>(m_files->GetRowFile(row));
        if (!image)
            continue;
        // A job's images added one by one print on their own, never inside an open batch.
        main.SetCurrentBatch(nullptr);
        main.PrintNext();
        auto page = std::make_shared<CPageScript>(image);
        ApplySettings(*page);
        // The batch is asked for after the two calls above, so the page joins only what is current
        // at that point, normally nothing.
        page->SetBatch(main.GetCurrentBatch());
        main.AddPageToQueue(page);
    }
    return false;
}

// The details are read again from the current selection, not from the file passed in, so loading
// an unselected file leaves the labels describing the selected one.
void CPageScriptsDlg::FileLoaded(const std::shared_ptr<CImageFile>& file)
{
    CPageFilesSubDlg::FileLoaded(file);
    UpdateDetails();
}

void CPageScriptsDlg::ShowPage(const std::shared_ptr<CPage>& page)
{
    if (!page || !page->IsScript())
        return;
    // Clearing the selection comes before the fields are set, so anything its handling does to the
    // mode, file or values is overwritten below.
    m_files->ClearSelection();
    m_preview->SetFile(page->GetImageFile());
    m_mode = ModePage;
    m_page = page;
    m_file.reset();
    m_values = CorrectionEdits::FromCorrections(page->GetCorrections());
    m_copies = page->GetCopies();
    WriteControls();
    UpdateDetails();
    // What the edits' change handling does for the texts just written: the preview takes the
    // values, and the page gets the same values back.
    OnCorrectionChanged();
}

void CPageScriptsDlg::ClearPage()
{
    // The base class goes first, because UpdateDetails describes the state that it leaves behind.
    CPageFilesSubDlg::ClearPage();
    UpdateDetails();
}
