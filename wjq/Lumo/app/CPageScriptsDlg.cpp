#include "Lumo/app/CPageScriptsDlg.h"

#include "Lumo/app/CMainDlg_Print.h"
#include "Lumo/app/CPageFilesDlg.h"
#include "Lumo/app/CPreviewScriptCtl.h"
#include "Lumo/app/CorrectionEdits.h"
#include "Lumo/controls/CDataExchange.h"
#include "Lumo/controls/CUpDownEdit.h"
#include "Lumo/controls/DDX_TextWithDefault.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CImageFileScript.h"
#include "Lumo/jobs/CPageScript.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace
{
constexpr int kCopiesEdit = 1020;
} // namespace

CPageScriptsDlg::CPageScriptsDlg(CPageFilesDlg& owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("204"));

    auto* filesLabel = new QLabel(QStringLiteral("&Files:"), this);
    m_files = new CFilesCtl(this);
    m_files->setObjectName(QStringLiteral("1001"));
    m_files->PreSubclassWindow();
    filesLabel->setBuddy(m_files);

    m_preview = new CPreviewScriptCtl(this, this);
    m_preview->setObjectName(QStringLiteral("1004"));
    m_preview->setMinimumSize(160, 160);

    auto* corrections = new CorrectionEdits(this);
    m_reset = corrections->ResetButton();
    m_brightness = corrections->Edit(CorrectionEdits::IDC_BRIGHTNESS);
    m_contrast = corrections->Edit(CorrectionEdits::IDC_CONTRAST);
    m_red = corrections->Edit(CorrectionEdits::IDC_RED);
    m_green = corrections->Edit(CorrectionEdits::IDC_GREEN);
    m_blue = corrections->Edit(CorrectionEdits::IDC_BLUE);

    m_source = new QLabel(this);
    m_source->setObjectName(QStringLiteral("1042"));
    m_reference = new QLabel(this);
    m_reference->setObjectName(QStringLiteral("1043"));

    auto* copiesLabel = new QLabel(QStringLiteral("&Copies"), this);
    m_copiesEdit = new CUpDownEdit(1, 999, 1, this);
    m_copiesEdit->setObjectName(QString::number(kCopiesEdit));
    m_copiesEdit->setText(QStringLiteral("1"));
    m_copiesEdit->setMaximumWidth(56);
    copiesLabel->setBuddy(m_copiesEdit);

    auto* layout = new QGridLayout(this);
    layout->addWidget(filesLabel, 0, 0);
    layout->addWidget(m_files, 1, 0, 6, 1);
    layout->addWidget(m_preview, 1, 1, 1, 2);
    layout->addWidget(corrections, 2, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Source:"), this), 3, 1);
    layout->addWidget(m_source, 3, 2);
    layout->addWidget(new QLabel(QStringLiteral("Reference:"), this), 4, 1);
    layout->addWidget(m_reference, 4, 2);
    layout->addWidget(copiesLabel, 5, 1);
    layout->addWidget(m_copiesEdit, 5, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);

    connect(m_files, &CFilesCtl::selectionChanged, this, [this] { OnSelectionChanged(); });
    connect(m_files, &CFilesCtl::rowDoubleClicked, this, [this](int) { m_owner.OnAdd(); });
    corrections->OnChanged([this] { OnCorrectionChanged(); });
    corrections->OnReset([this] { OnReset(); });
    connect(m_copiesEdit, &QLineEdit::textChanged, this, [this] { OnCopiesChanged(); });
}

CPageScriptsDlg::~CPageScriptsDlg() = default;

void CPageScriptsDlg::OnInitDialog()
{
    m_initialised = true;
}

CUpDownEdit* CPageScriptsDlg::Edit(int controlId) const
{
    return findChild<CUpDownEdit*>(QString::number(controlId));
}

void CPageScriptsDlg::ReadControls()
{
    CDataExchange dx(this, true);
    CorrectionEdits::Values values;
    std::copy(std::begin(m_values), std::end(m_values), values.begin());
    CorrectionEdits::Exchange(&dx, values);
    std::copy(values.begin(), values.end(), std::begin(m_values));
    DDX_TextWithDefault(&dx, kCopiesEdit, m_copies, 1);
}

void CPageScriptsDlg::WriteControls()
{
    // The edits' own change handling would run once per edit with half-written values; it runs
    // once afterwards instead.
    const bool initialised = m_initialised;
    m_initialised = false;
    CDataExchange dx(this, false);
    CorrectionEdits::Values values;
    std::copy(std::begin(m_values), std::end(m_values), values.begin());
    CorrectionEdits::Exchange(&dx, values);
    DDX_TextWithDefault(&dx, kCopiesEdit, m_copies, 1);
    m_initialised = initialised;
}

void CPageScriptsDlg::OnSelectionChanged()
{
    const std::vector<int> rows = m_files->GetSelectedSingleRows();
    if (rows.empty()) {
        m_preview->Clear();
        m_mode = ModeNone;
        m_file.reset();
        m_page.reset();
    } else if (rows.size() == 1) {
        m_file = m_files->GetRowFile(rows.front());
        m_page.reset();
        m_mode = ModeFile;
        m_preview->SetFile(m_file);
        ReadControls();
        if (const auto image = std::dynamic_pointer_cast<CImageFileScript>(m_file))
            m_copies = image->copies;
        WriteControls();
    } else {
        m_preview->SetSeveral();
        m_mode = ModeNone;
        m_file.reset();
        m_page.reset();
    }
    UpdateDetails();
    m_owner.SelectionChanged();
}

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

void CPageScriptsDlg::ApplySettings(CPage& page)
{
    ReadControls();
    page.SetCorrections(m_values[0], m_values[1], m_values[2], m_values[3], m_values[4], 0);
    page.SetCopies(m_copies == 0 ? 1 : m_copies);
}

void CPageScriptsDlg::ApplyToEditedPage()
{
    if (m_mode != ModePage || !m_page)
        return;
    ApplySettings(*m_page);
    m_owner.PageChanged(m_page);
}

void CPageScriptsDlg::OnCorrectionChanged()
{
    if (!m_initialised)
        return;
    ReadControls();
    Corrections corrections;
    if (!corrections.TrySet(m_values[0], m_values[1], m_values[2], m_values[3], m_values[4], 0))
        return;
    m_preview->SetCorrections(corrections);
    ApplyToEditedPage();
}

void CPageScriptsDlg::OnCopiesChanged()
{
    if (!m_initialised)
        return;
    ApplyToEditedPage();
}

void CPageScriptsDlg::OnReset()
{
    if (!m_initialised)
        return;
    // Only the correction edits: the copies keep what they show.
    ReadControls();
    std::fill(std::begin(m_values), std::end(m_values), 0);
    WriteControls();
    OnCorrectionChanged();
}

bool CPageScriptsDlg::AddSelected()
{
    CMainDlg_Print& main = m_owner.Main();
    const std::vector<int> batchRows = m_files->GetSelectedBatchRows();
    if (!batchRows.empty()) {
        for (int row : batchRows) {
            const std::shared_ptr<CBatch> batch = m_files->GetRowBatch(row);
            const QList<std::shared_ptr<CImageFile>> files = m_files->GetBatchFiles(row);
            ReadControls();
            const Corrections corrections = CorrectionEdits::ToCorrections(
                {m_values[0], m_values[1], m_values[2], m_values[3], m_values[4]});
            QList<std::shared_ptr<CPage>> pages;
            for (const std::shared_ptr<CImageFile>& file : files) {
                const auto image = std::dynamic_pointer_cast<CImageFileScript>(file);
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
        page->SetBatch(main.GetCurrentBatch());
        main.AddPageToQueue(page);
    }
    return false;
}

void CPageScriptsDlg::FileLoaded(const std::shared_ptr<CImageFile>& file)
{
    FileFailed(file);
    UpdateDetails();
}

void CPageScriptsDlg::FileFailed(const std::shared_ptr<CImageFile>& file)
{
    m_files->RefreshFile(file);
    m_preview->Invalidate();
}

void CPageScriptsDlg::ShowPage(const std::shared_ptr<CPage>& page)
{
    if (!page || !page->IsScript())
        return;
    m_files->ClearSelection();
    m_preview->SetFile(page->GetImageFile());
    m_mode = ModePage;
    m_page = page;
    m_file.reset();
    const CorrectionEdits::Values values = CorrectionEdits::FromCorrections(page->GetCorrections());
    std::copy(values.begin(), values.end(), std::begin(m_values));
    m_copies = page->GetCopies();
    WriteControls();
    UpdateDetails();
    OnCorrectionChanged();
}

void CPageScriptsDlg::ClearPage()
{
    m_preview->Clear();
    m_mode = ModeNone;
    m_page.reset();
    m_file.reset();
    UpdateDetails();
}

void CPageScriptsDlg::Redraw()
{
    update();
    m_files->update();
    RedrawPreview();
}

void CPageScriptsDlg::RedrawPreview()
{
    m_preview->Invalidate();
}
