/*
 * Holds what both sub-pages share: the file grid, the correction fields, the copies field and the
 * link to an optional preview. A grid selection puts the sub-page in file mode, where edits reach
 * only the preview, while in page mode they are also applied to the edited page and reported to
 * the owner. Values travel between the fields and the members through one exchange routine, and
 * the initialised flag keeps the change handlers quiet until set-up is done and while the fields
 * are being filled.
 */
#include "Lumo/app/CPageFilesSubDlg.h"

#include "Lumo/app/CPageFilesDlg.h"
#include "Lumo/app/CPreviewCtl.h"
#include "Lumo/controls/CDataExchange.h"
#include "Lumo/controls/CUpDownEdit.h"
#include "Lumo/controls/DDX_TextWithDefault.h"
#include "Lumo/jobs/CPage.h"

#include <algorithm>

CPageFilesSubDlg::CPageFilesSubDlg(CPageFilesDlg& owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    m_files = new CFilesCtl(this);
    m_files->setObjectName(QStringLiteral("1001"));
    m_files->PreSubclassWindow();

    m_corrections = new CorrectionEdits(this);
    m_copiesEdit = new CUpDownEdit(1, 999, 1, this);
    m_copiesEdit->setObjectName(QString::number(IDC_COPIES));
    m_copiesEdit->setText(QStringLiteral("1"));
    m_copiesEdit->setMaximumWidth(56);

    connect(m_files, &CFilesCtl::selectionChanged, this, [this] { OnGridSelection(); });
    connect(m_files, &CFilesCtl::rowDoubleClicked, this, [this](int) { m_owner.OnAdd(); });
    m_corrections->OnChanged([this] { OnCorrectionChanged(); });
    m_corrections->OnReset([this] { OnResetCorrections(); });
    connect(m_copiesEdit, &QLineEdit::textChanged, this, [this] { OnCopiesChanged(); });
}

CPageFilesSubDlg::~CPageFilesSubDlg() = default;

void CPageFilesSubDlg::OnInitDialog()
{
    m_initialised = true;
}

// Finds the field by its object name, which is the control id in decimal; null if no such child
// exists.
CUpDownEdit* CPageFilesSubDlg::Edit(int controlId) const
{
    return findChild<CUpDownEdit*>(QString::number(controlId));
}

void CPageFilesSubDlg::Exchange(CDataExchange* dx)
{
    CorrectionEdits::Exchange(dx, m_values);
    DDX_TextWithDefault(dx, IDC_COPIES, m_copies, 1);
}

void CPageFilesSubDlg::ReadControls()
{
    CDataExchange dx(this, true);
    Exchange(&dx);
}

void CPageFilesSubDlg::WriteControls()
{
    const bool initialised = m_initialised;
    // Setting the texts raises the change signals, and the cleared flag makes their handlers
    // return at once. The old value is put back rather than true, so a call before OnInitDialog
    // does not switch the handlers on.
    m_initialised = false;
    CDataExchange dx(this, false);
    Exchange(&dx);
    m_initialised = initialised;
}

void CPageFilesSubDlg::OnGridSelection()
{
    // Batch rows (of the Job Files page) take no part: they show nothing.
    const std::vector<int> rows = m_files->GetSelectedSingleRows();
    // Dropped first, so that later edits cannot reach the page shown before. One batch row and one
    // file row count as a single row here and show that file; two file rows show none.
    m_page.reset();
    if (rows.size() == 1) {
        m_file = m_files->GetRowFile(rows.front());
        m_mode = ModeFile;
        if (m_previewCtl)
            m_previewCtl->SetFile(m_file);
        // Brings the members up to date with the fields, so that WriteControls does not put older
        // values back over what was typed.
        ReadControls();
        OnSelectionShown();
        WriteControls();
    } else {
        m_file.reset();
        m_mode = ModeNone;
        if (m_previewCtl) {
            if (rows.empty())
                m_previewCtl->Clear();
            else
                m_previewCtl->SetSeveral();
        }
        OnSelectionShown();
    }
    m_owner.SelectionChanged();
}

void CPageFilesSubDlg::ApplyToEditedPage()
{
    if (m_mode != ModePage || !m_page)
        return;
    // A page being printed is read by the print thread meanwhile: it keeps what it has.
    if (m_page->GetState() == ItemPrinting)
        return;
    ApplySettings(*m_page);
    m_owner.PageChanged(m_page);
}

void CPageFilesSubDlg::OnCorrectionChanged()
{
    if (!m_initialised)
        return;
    ReadControls();
    Corrections corrections;
    // Values that are refused change neither the preview nor the page.
    if (!corrections.TrySet(m_values[0], m_values[1], m_values[2], m_values[3], m_values[4], 0))
        return;
    if (m_previewCtl)
        m_previewCtl->SetCorrections(corrections);
    ApplyToEditedPage();
}

void CPageFilesSubDlg::OnCopiesChanged()
{
    if (!m_initialised)
        return;
    ApplyToEditedPage();
}

void CPageFilesSubDlg::OnResetCorrections()
{
    if (!m_initialised)
        return;
    // Only the corrections: every other control keeps what it shows.
    ReadControls();
    m_values.fill(0);
    WriteControls();
    // WriteControls kept the handlers silent, so the zeros are passed on here, once for all five
    // fields.
    OnCorrectionChanged();
}

void CPageFilesSubDlg::FileLoaded(const std::shared_ptr<CImageFile>& file)
{
    m_files->RefreshFile(file);
    RedrawPreview();
}

void CPageFilesSubDlg::ClearPage()
{
    // The grid selection and the field texts stay as they are; only the preview and the edited
    // item are let go.
    if (m_previewCtl)
        m_previewCtl->Clear();
    m_mode = ModeNone;
    m_page.reset();
    m_file.reset();
}

void CPageFilesSubDlg::Redraw()
{
    update();
    m_files->update();
    RedrawPreview();
}

void CPageFilesSubDlg::RedrawPreview()
{
    if (m_previewCtl)
        m_previewCtl->Invalidate();
}
