/*
 * Links three holders of the same settings: the controls, the preview and a bitmap page. A change
 * in the controls is read into the members, shown in the preview and passed on by
 * ApplyToEditedPage; a crop made in the preview takes the opposite way into the edits first and
 * then the same path. AddSelected builds new pages from the controls through ApplySettings, while
 * ShowPage loads an existing page into preview and controls. The edits hold whole percents and the
 * crop holds fractions, with the vertical offset negated between them.
 */
#include "Lumo/app/CPageBitmapsDlg.h"

#include "Lumo/app/AppStrings.h"
#include "Lumo/app/CMainDlg_Print.h"
#include "Lumo/app/CPageFilesDlg.h"
#include "Lumo/app/CPreviewBitmapCtl.h"
#include "Lumo/app/CorrectionEdits.h"
#include "Lumo/app/GeneralSettings.h"
#include "Lumo/controls/CDataExchange.h"
#include "Lumo/controls/CUpDownEdit.h"
#include "Lumo/controls/DDX_TextWithDefault.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CImageFileBitmap.h"
#include "Lumo/jobs/CPageBitmap.h"
#include "Lumo/print/CPacksCtl.h"

#include <QAction>
#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace
{
// These ids name the edits in NumberEdit and select them in Exchange, so both places must use the
// same ones.
constexpr int kScaleEdit = 1008;
constexpr int kCropXEdit = 1009;
constexpr int kCropYEdit = 1010;
constexpr unsigned kPreviewMessage = 0x0400; // WM_USER

// A value shown in percent: times 100, to the nearest whole number, halves away from zero.
int Percent(double value)
{
    // A plain cast would cut off instead of rounding: 0.29 * 100 comes out just below 29 in binary
    // and would show as 28.
    return static_cast<int>(std::lround(value * 100));
}

// The starting text is set here, before the constructor connects textChanged, so filling the edits
// does not run OnCropChanged.
CUpDownEdit* NumberEdit(int id, int minimum, int maximum, int value, QWidget* parent)
{
    auto* edit = new CUpDownEdit(minimum, maximum, 1, parent);
    edit->setObjectName(QString::number(id));
    edit->setText(QString::number(value));
    edit->setMaximumWidth(56);
    return edit;
}
} // namespace

CPageBitmapsDlg::CPageBitmapsDlg(CPageFilesDlg& owner, QWidget* parent) : CPageFilesSubDlg(owner, parent)
{
    setObjectName(QStringLiteral("203"));

    auto* filesLabel = new QLabel(QStringLiteral("&Files:"), this);
    filesLabel->setBuddy(m_files);

    m_sortBar = new QToolBar(this);
    m_sortBar->setObjectName(QStringLiteral("103"));
    m_sortBar->setIconSize(QSize(16, 16));
    const struct
    {
        int id;
        const char* text;
        QStyle::StandardPixmap icon;
    } sorts[] = {
        {ID_SORT_NAME, "Sort by name", QStyle::SP_FileDialogListView},
        {ID_SORT_NUMERIC, "Sort by name, numerically", QStyle::SP_FileDialogDetailedView},
        {ID_SORT_TIME, "Sort by time", QStyle::SP_FileDialogInfoView},
    };
    for (const auto& sort : sorts) {
        QAction* action = m_sortBar->addAction(style()->standardIcon(sort.icon), QString::fromLatin1(sort.text));
        action->setObjectName(QString::number(sort.id));
        action->setData(sort.id);
        action->setCheckable(true);
        const int id = sort.id;
        connect(action, &QAction::triggered, this, [this, id, action] {
            // A checkable action flips itself; the sort settings decide what it shows.
            action->setChecked(!action->isChecked());
            // The Ctrl key is read at the moment of the click and selects the reverse order.
            OnSort(id, QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
        });
    }

    auto* previewLabel = new QLabel(QStringLiteral("Preview"), this);
    const char* modeTexts[] = {"&image", "&lens", "pac&k"};
    auto* modes = new QHBoxLayout;
    // The loop index is also the mode number handed to the preview, so the order of the texts
    // matters: button 1, named "1023", is the lens.
    for (int i = 0; i < 3; ++i) {
        m_modes[i] = new QRadioButton(QString::fromLatin1(modeTexts[i]), this);
        m_modes[i]->setObjectName(QString::number(1022 + i));
        modes->addWidget(m_modes[i]);
        connect(m_modes[i], &QRadioButton::clicked, this, [this, i] { OnPreviewMode(i); });
    }

    m_preview = new CPreviewBitmapCtl(this, kPreviewMessage, this);
    m_preview->setObjectName(QStringLiteral("1004"));
    m_preview->setMinimumSize(160, 160);
    SetPreview(m_preview);

    m_resetCrop = new QToolButton(this);
    m_resetCrop->setObjectName(QStringLiteral("1007"));
    m_resetCrop->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    m_resetCrop->setToolTip(QStringLiteral("Reset scale and crop"));
    // A label without a buddy shows its text as it stands, so the one ampersand is written once.
    auto* cropLabel = new QLabel(QStringLiteral("Scale & Crop (%)"), this);
    CUpDownEdit* scale = NumberEdit(kScaleEdit, 15, 500, 100, this);
    CUpDownEdit* cropX = NumberEdit(kCropXEdit, -150, 150, 0, this);
    CUpDownEdit* cropY = NumberEdit(kCropYEdit, -150, 150, 0, this);
    auto* crop = new QHBoxLayout;
    crop->addWidget(m_resetCrop);
    crop->addWidget(scale);
    crop->addWidget(cropX);
    crop->addWidget(cropY);

    auto* packLabel = new QLabel(QStringLiteral("P&ack"), this);
    m_packList = new CPacksCtl(this);
    m_packList->setObjectName(QStringLiteral("1018"));
    packLabel->setBuddy(m_packList);
    m_setButton = new QToolButton(this);
    m_setButton->setObjectName(QStringLiteral("1019"));
    m_setButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_setButton->setToolTip(QStringLiteral("Choose the set of packs shown"));

    auto* copiesLabel = new QLabel(QStringLiteral("&Copies"), this);
    copiesLabel->setBuddy(m_copiesEdit);

    // The file list, the corrections and the copies edit are base-class members that are only
    // placed here. The list spans the rows beside the other controls, and the preview's row takes
    // the spare height.
    auto* layout = new QGridLayout(this);
    layout->addWidget(filesLabel, 0, 0);
    layout->addWidget(m_sortBar, 0, 0, Qt::AlignRight);
    layout->addWidget(m_files, 1, 0, 8, 1);
    layout->addWidget(previewLabel, 0, 1);
    layout->addLayout(modes, 0, 2);
    layout->addWidget(m_preview, 1, 1, 1, 2);
    layout->addWidget(m_corrections, 2, 1, 1, 2);
    layout->addWidget(cropLabel, 3, 1);
    layout->addLayout(crop, 3, 2);
    layout->addWidget(packLabel, 4, 1);
    auto* pack = new QHBoxLayout;
    pack->addWidget(m_packList, 1);
    pack->addWidget(m_setButton);
    layout->addLayout(pack, 4, 2);
    layout->addWidget(copiesLabel, 5, 1);
    layout->addWidget(m_copiesEdit, 5, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);

    for (CUpDownEdit* edit : {scale, cropX, cropY})
        connect(edit, &QLineEdit::textChanged, this, [this] { OnCropChanged(); });
    connect(m_resetCrop, &QToolButton::clicked, this, [this] { OnResetCrop(); });
    // activated is emitted for the operator's choice only. Code that changes the selection must
    // call OnPackChanged itself where the preview has to follow, as OnInitDialog does.
    connect(m_packList, QOverload<int>::of(&QComboBox::activated), this, [this] { OnPackChanged(); });
    connect(m_setButton, &QToolButton::clicked, this, [this] { OnSetButton(); });
    connect(m_preview, &CPreviewBitmapCtl::cropChanged, this,
            [this](unsigned, const CropScale& crop) { OnPreviewCrop(crop); });
}

CPageBitmapsDlg::~CPageBitmapsDlg() = default;

// The pack list must be filled before its first entry can be selected. Neither selecting an entry
// nor checking a radio button from code runs the connected handlers, so the pack and the lens mode
// are given to the preview explicitly.
void CPageBitmapsDlg::OnInitDialog()
{
    RefreshPacks();
    m_packList->setCurrentIndex(0);
    OnPackChanged();
    m_modes[1]->setChecked(true);
    m_preview->SetLensMode();
    ApplySort();
    CPageFilesSubDlg::OnInitDialog();
}

// Finds the action by the object name set in the constructor; a number that names no action gives
// null.
QAction* CPageBitmapsDlg::SortAction(int command) const
{
    return findChild<QAction*>(QString::number(command));
}

void CPageBitmapsDlg::Exchange(CDataExchange* dx)
{
    // The defaults match the constructor's starting texts and the values of OnResetCrop: full
    // scale, no offset.
    DDX_TextWithDefault(dx, kScaleEdit, m_scale, 100);
    DDX_TextWithDefault(dx, kCropXEdit, m_cropX, 0);
    DDX_TextWithDefault(dx, kCropYEdit, m_cropY, 0);
    CPageFilesSubDlg::Exchange(dx);
}

void CPageBitmapsDlg::RefreshPacks()
{
    // This is a copy, so later changes to the main window's packs show here only after another
    // call. If the filter's set has gone, the full list is shown but m_setFilter is kept, and the
    // filter applies again once the set is back.
    m_packs = m_owner.Main().Packs();
    if (!m_setFilter.isEmpty() && m_packs.ContainsSet(PackKey(m_setFilter)))
        m_packList->FillSetPacks(m_packs, m_setFilter);
    else
        m_packList->FillPacks(m_packs);
}

void CPageBitmapsDlg::SetSetFilter(const CString& setId)
{
    m_setFilter = setId;
    RefreshPacks();
}

void CPageBitmapsDlg::BuildSetMenu(QMenu& menu) const
{
    QAction* all = menu.addAction(LoadAppString(IDS_ALL_PACKS));
    all->setCheckable(true);
    all->setChecked(m_setFilter.isEmpty());
    all->setData(CString());
    for (int i = 0; i < m_packs.GetSetCount(); ++i) {
        const CPacks::CSet& set = m_packs.GetSet(PackKey(i));
        // The first nine sets get a digit as their menu key; the tenth and later ones show the
        // name alone. The number is filled in before the name, so a "%1" inside a set's name is
        // not taken for a place marker.
        const QString text = i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(set.GetName()) : set.GetName();
        QAction* action = menu.addAction(text);
        action->setCheckable(true);
        action->setChecked(!m_setFilter.isEmpty() && set.GetId() == m_setFilter);
        action->setData(set.GetId());
    }
}

void CPageBitmapsDlg::OnSetButton()
{
    QMenu menu(this);
    BuildSetMenu(menu);
    // Dismissing the menu gives null and leaves the filter as it was. The "all packs" item carries
    // an empty id, which clears it.
    if (QAction* chosen = menu.exec(QCursor::pos()))
        SetSetFilter(chosen->data().toString());
}

// Same size is an entry without a pack of its own, so the preview's pack is cleared rather than
// replaced.
void CPageBitmapsDlg::OnPackChanged()
{
    if (m_packList->IsSameSizeSelected())
        m_preview->ClearPack();
    else
        m_preview->SetPack(m_packList->GetSelectedPack());
    ApplyToEditedPage();
}

void CPageBitmapsDlg::OnPreviewMode(int mode)
{
    m_preview->SetMode(mode);
}

// Runs on each change of the text, so it also sees half-typed numbers. A value outside the crop
// limits ends the call early, and the preview and the edited page keep their last crop.
void CPageBitmapsDlg::OnCropChanged()
{
    if (!m_initialised)
        return;
    ReadControls();
    const double x = CropScale::RoundToHundredths(m_cropX / 100.0);
    // The sign turns between edit and crop: 25 in the edit becomes y = -0.25. OnPreviewCrop,
    // ApplySettings and ShowPageSettings must keep the same convention.
    const double y = CropScale::RoundToHundredths(-m_cropY / 100.0);
    const double scale = CropScale::RoundToHundredths(m_scale / 100.0);
    if (scale < CropScale::MinScale || scale > CropScale::MaxScale || x < CropScale::MinOffset ||
        x > CropScale::MaxOffset || y < CropScale::MinOffset || y > CropScale::MaxOffset)
        return;
    // Starting from the preview's present crop leaves whatever else it holds unchanged.
    CropScale crop = m_preview->GetCrop();
    crop.x = x;
    crop.y = y;
    crop.scale = scale;
    m_preview->SetCrop(crop);
    ApplyToEditedPage();
}

void CPageBitmapsDlg::OnResetCrop()
{
    if (!m_initialised)
        return;
    // WriteControls writes the corrections and copies as well, so their present texts are read
    // first; otherwise older member values would replace them.
    ReadControls();
    m_scale = 100;
    m_cropX = 0;
    m_cropY = 0;
    WriteControls();
    OnCropChanged();
}

// The preview's crop is rounded to whole percents and then set back, so preview, edits and page
// agree. A y of 0.253 shows as -25 and returns to the preview as 0.25.
void CPageBitmapsDlg::OnPreviewCrop(const CropScale& crop)
{
    if (!m_initialised)
        return;
    ReadControls();
    m_cropX = Percent(crop.x);
    m_cropY = Percent(-crop.y);
    m_scale = Percent(crop.scale);
    WriteControls();
    OnCropChanged();
}

void CPageBitmapsDlg::ApplySettings(CPage& page)
{
    // Pages of another kind are left untouched.
    auto* bitmap = dynamic_cast<CPageBitmap*>(&page);
    if (!bitmap)
        return;
    ReadControls();
    // A same-size pack is built from the page's own width and height, so it is made anew for each
    // page and cannot be shared between pages of different sizes.
    bitmap->SetPack(m_packList->IsSameSizeSelected() ? CPacks::CPack::MakeSameSizePack(page.GetWidth(), page.GetHeight())
                                                     : m_packList->GetSelectedPack());
    bitmap->SetCropScale(CropScale(m_cropX / 100.0, -m_cropY / 100.0, m_scale / 100.0));
    page.SetCorrections(m_values[0], m_values[1], m_values[2], m_values[3], m_values[4], 0);
    page.SetCopies(PageCopies());
}

void CPageBitmapsDlg::AddSelected()
{
    CMainDlg_Print& main = m_owner.Main();
    for (int row : m_files->GetSelectedSingleRows()) {
        const auto file = std::dynamic_pointer_cast<CImageFileBitmap>(m_files->GetRowFile(row));
        if (!file)
            continue;
        // Each row gets its own page over the shared file object. Settings and batch are complete
        // before the page is handed to the queue.
        auto page = std::make_shared<CPageBitmap>(file, CString());
        ApplySettings(*page);
        page->SetBatch(main.GetCurrentBatch());
        main.AddPageToQueue(page);
    }
}

void CPageBitmapsDlg::ShowPage(const std::shared_ptr<CPage>& page)
{
    const std::shared_ptr<CPageBitmap> bitmap = GetPageBitmap(page);
    if (!bitmap)
        return;
    m_files->ClearSelection();
    m_preview->SetFile(page->GetImageFile());
    m_preview->SetCrop(bitmap->GetCropScale());
    m_preview->SetPack(bitmap->GetPack());
    // The mode and page must be set before ShowPageSettings, because the handlers it calls end by
    // applying the controls to the edited page. With the old page still in place, that one would
    // receive the new page's values.
    m_mode = ModePage;
    m_page = page;
    m_file.reset();
    ShowPageSettings(*page);
}

void CPageBitmapsDlg::ShowPageSettings(const CPage& page)
{
    // The unchecked cast relies on ShowPage having made sure that this is a bitmap page.
    const auto& bitmap = static_cast<const CPageBitmap&>(page);
    m_packList->SetPack(bitmap.GetPack());
    const CropScale& crop = bitmap.GetCropScale();
    m_cropX = Percent(crop.x);
    m_cropY = Percent(-crop.y);
    m_scale = Percent(crop.scale);
    m_values = CorrectionEdits::FromCorrections(page.GetCorrections());
    m_copies = page.GetCopies();
    WriteControls();
    // What the edits' change handling does for the texts just written: the preview takes the
    // values, and the page gets the same values back.
    OnCorrectionChanged();
    OnCropChanged();
}

// Ctrl sets the direction and does not toggle it: a second Ctrl click on the same command changes
// nothing, and a click without Ctrl returns to forward order. The state lives in the FilesSort
// settings, not in the buttons. Sorting by time leaves the numeric flag as it was.
void CPageBitmapsDlg::OnSort(int command, bool control)
{
    switch (command) {
    case ID_SORT_NAME:
        if (FilesSortBy == 1 && !FilesSortNumerically && FilesSortReverse == control)
            return;
        FilesSortBy = 1;
        FilesSortNumerically = false;
        FilesSortReverse = control;
        break;
    case ID_SORT_NUMERIC:
        if (FilesSortBy == 1 && FilesSortNumerically && FilesSortReverse == control)
            return;
        FilesSortBy = 1;
        FilesSortNumerically = true;
        FilesSortReverse = control;
        break;
    case ID_SORT_TIME:
        if (FilesSortBy == 2 && FilesSortReverse == control)
            return;
        FilesSortBy = 2;
        FilesSortReverse = control;
        break;
    default:
        return;
    }
    ApplySort();
}

void CPageBitmapsDlg::ApplySort()
{
    // Zero means no sort order is chosen: the rows keep their order and the buttons stay as they
    // are.
    if (FilesSortBy == 0)
        return;
    // The result is an index into the commands below, so both must keep the same order.
    const int shown = FilesSortBy == 2 ? 2 : (FilesSortNumerically ? 1 : 0);
    const int commands[] = {ID_SORT_NAME, ID_SORT_NUMERIC, ID_SORT_TIME};
    for (int i = 0; i < 3; ++i)
        SortAction(commands[i])->setChecked(i == shown);
    m_files->Sort();
}
