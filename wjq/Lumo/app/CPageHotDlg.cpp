/*
 * Edits the hot-folder settings in place: the polling switch and period, and HotFolderList, whose
 * entry i is shown by row i of the list widget. m_edited remembers which entry the panel holds,
 * apart from the row that is selected, so that a change of selection can first write the panel
 * back to the old entry and then load the new one. Commands that add, remove or move a folder
 * change the list and the rows together, select with the signals blocked, and set m_edited
 * themselves.
 */
#include "Lumo/app/CPageHotDlg.h"

#include "Lumo/app/CMainDlg_Print.h"
#include "Lumo/app/CPageHotSetBeforeDlg.h"
#include "Lumo/app/CPageHotSetDlg.h"
#include "Lumo/controls/DDX_Text.h"
#include "Lumo/controls/WholeNumberText.h"
#include "Lumo/jobs/HotSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Names the period edit and is passed to DDX_Text for it, so both uses must stay the same number.
constexpr int kPeriodControl = 1115;
constexpr int kIconSize = 12;
} // namespace

CPageHotDlg::CPageHotDlg(CMainDlg_Print& mainWindow, QWidget* parent) : QWidget(parent), m_main(mainWindow)
{
    setObjectName(QStringLiteral("208"));
    m_polling = new QCheckBox(QStringLiteral("Enable &automatic printing"), this);
    m_polling->setObjectName(QStringLiteral("1050"));
    m_period = new QLineEdit(this);
    m_period->setObjectName(QString::number(kPeriodControl));
    auto* every = new QLabel(QStringLiteral("Check e&very"), this);
    every->setBuddy(m_period);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("1051"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setIconSize(QSize(kIconSize, kIconSize));
    m_list->setUniformItemSizes(true);
    // The items' text is a little smaller than the dialog's, in a plain sans-serif face.
    QFont itemFont(QStringLiteral("Helvetica"));
    itemFont.setWeight(QFont::Normal);
    // A text height of 16 gives 15 pixels; the lower bound of 1 is there because Qt accepts only a
    // positive pixel size.
    itemFont.setPixelSize(std::max(1, fontMetrics().height() * 15 / 16));
    m_list->setFont(itemFont);
    auto* folders = new QLabel(QStringLiteral("&Hot folders"), this);
    folders->setBuddy(m_list);
    m_new = new QPushButton(QStringLiteral("&New"), this);
    m_new->setObjectName(QStringLiteral("1052"));
    m_remove = new QPushButton(QStringLiteral("Re&move"), this);
    m_remove->setObjectName(QStringLiteral("1053"));
    m_enableFolder = new QCheckBox(QStringLiteral("Enable &this folder"), this);
    m_enableFolder->setObjectName(QStringLiteral("1055"));
    m_up = new QPushButton(this);
    m_up->setObjectName(QStringLiteral("1057"));
    m_up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_down = new QPushButton(this);
    m_down->setObjectName(QStringLiteral("1058"));
    m_down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_panel = new CPageHotSetDlg(*this, mainWindow.Packs(), this);

    auto* period = new QHBoxLayout;
    period->addWidget(every);
    period->addWidget(m_period);
    period->addWidget(new QLabel(QStringLiteral("seconds"), this));
    period->addStretch();
    auto* commands = new QVBoxLayout;
    commands->addWidget(m_new);
    commands->addWidget(m_remove);
    commands->addWidget(m_up);
    commands->addWidget(m_down);
    commands->addStretch();
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_list, 1);
    listRow->addLayout(commands);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_polling);
    layout->addLayout(period);
    layout->addWidget(folders);
    layout->addLayout(listRow, 1);
    layout->addWidget(m_enableFolder);
    layout->addWidget(m_panel, 2);

    // Rows are added empty and filled by RefreshItem, which needs both the row and the list entry
    // to exist.
    for (int i = 0; i < HotFolderList.size(); ++i) {
        m_list->addItem(QString());
        RefreshItem(i);
    }
    // No row is selected yet, so this disables the folder commands and clears the panel.
    UpdateButtons();
    LoadSelected();
    m_polling->setChecked(HotPollingEnabled);
    m_period->setText(QString::number(HotPollPeriod));

    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(m_new, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_up, &QPushButton::clicked, this, [this] { OnMoveUp(); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMoveDown(); });
    // The clicked signal comes from the user and not from setChecked, so LoadSelected can set this
    // box without writing the panel back.
    connect(m_enableFolder, &QCheckBox::clicked, this, [this] { ApplyEdits(); });
    connect(m_polling, &QCheckBox::clicked, this, [this] { OnPollingClicked(); });
    connect(m_period, &QLineEdit::textEdited, this, [this] { OnPeriodEdited(); });
    connect(m_period, &QLineEdit::editingFinished, this, [this] { OnPeriodFinished(); });
    m_initialised = true;
}

CString CPageHotDlg::ItemText(const HotFolder& folder)
{
    // A folder /in/a described as Weddings reads "Weddings - /in/a"; without a description the
    // path stands alone.
    if (folder.description.isEmpty())
        return folder.path;
    return folder.description + QStringLiteral(" - ") + folder.path;
}

CPageHotDlg::ItemIcon CPageHotDlg::IconOf(const HotFolder& folder)
{
    // Being disabled outranks the sub-directory setting, so a disabled folder looks the same with
    // or without it.
    if (!folder.enabled)
        return IconDisabled;
    return folder.subDirectories ? IconSubDirectories : IconFolder;
}

// Works on m_edited and not on the selection, because during a selection change the list already
// points at the next folder.
bool CPageHotDlg::ApplyEdits()
{
    if (m_edited < 0 || m_edited >= HotFolderList.size() || !m_panel->HasRecord())
        return true;
    // The pages may leave a record half written when they refuse an entry, so they fill a copy. It
    // starts from the stored entry, which keeps the fields that no page writes.
    HotFolder result = HotFolderList[m_edited];
    result.enabled = m_enableFolder->isChecked();
    if (!m_panel->SaveTo(result))
        return false;
    m_panel->SetApplied(result);
    HotFolderList[m_edited] = result;
    RefreshItem(m_edited);
    return true;
}

void CPageHotDlg::UpdateButtons()
{
    const int selected = SelectedIndex();
    const bool any = selected >= 0;
    m_remove->setEnabled(any);
    m_enableFolder->setEnabled(any);
    // With three rows, row 0 can only go down and row 2 only up, since 2 is not below 3 - 1.
    m_up->setEnabled(any && selected > 0);
    m_down->setEnabled(any && selected < m_list->count() - 1);
}

void CPageHotDlg::LoadSelected()
{
    const int selected = SelectedIndex();
    if (selected < 0 || selected >= HotFolderList.size()) {
        m_enableFolder->setChecked(false);
        m_panel->Clear();
        return;
    }
    const HotFolder copy = HotFolderList[selected];
    m_enableFolder->setChecked(copy.enabled);
    m_panel->Load(copy);
}

void CPageHotDlg::OnNew()
{
    // The entry comes before its row, as RefreshItem does nothing for an index past the end of the
    // list.
    HotFolderList.append(HotFolder());
    m_list->addItem(QString());
    const int index = m_list->count() - 1;
    RefreshItem(index);
    // What was typed for the folder selected so far is dropped.
    SelectQuietly(index);
    // Set by hand, because the blocked signals kept OnSelectionChanged from doing it.
    m_edited = index;
    UpdateButtons();
    LoadSelected();
}

void CPageHotDlg::OnRemove()
{
    const int selected = SelectedIndex();
    if (selected < 0 || selected >= HotFolderList.size())
        return;
    // Removes the entry and its row without applying the panel, whose folder is going away.
    HotFolderList.removeAt(selected);
    {
        // Taking out the selected row can change the selection. Without the block
        // OnSelectionChanged would apply the panel to m_edited, an index that may by now belong to
        // the next folder.
        const QSignalBlocker quiet(m_list);
        // takeItem hands the item over to the caller, who has to delete it.
        delete m_list->takeItem(selected);
    }
    SelectQuietly(-1);
    m_edited = -1;
    UpdateButtons();
    LoadSelected();
}

void CPageHotDlg::OnMoveUp()
{
    MoveSelected(-1);
}

void CPageHotDlg::OnMoveDown()
{
    MoveSelected(1);
}

// Moves the selected folder by one place; at either end nothing happens. The panel is not
// reloaded, so typing that is not yet applied survives. Moving row 2 up gives target 1, and if the
// panel was editing entry 2, m_edited becomes 1.
void CPageHotDlg::MoveSelected(int by)
{
    const int selected = SelectedIndex();
    const int target = selected + by;
    if (selected < 0 || target < 0 || target >= HotFolderList.size() || selected >= HotFolderList.size())
        return;
    // Between neighbours a move is a swap, so refreshing these two rows is enough.
    HotFolderList.move(selected, target);
    RefreshItem(selected);
    RefreshItem(target);
    SelectQuietly(target);
    // The panel goes on editing the same folder, now at its new place.
    if (m_edited == selected)
        m_edited = target;
    else if (m_edited == target)
        m_edited = selected;
    UpdateButtons();
}

void CPageHotDlg::RefreshPacks(const CPacks& packs)
{
    m_panel->Before().SetPacks(packs);
}

void CPageHotDlg::OnDestroy()
{
    // A period text that does not read as a number in range leaves the stored period as it is.
    HotPollingEnabled = m_polling->isChecked();
    int period = 0;
    if (ScanWholeNumber(m_period->text(), period) == WholeNumber::InRange)
        HotPollPeriod = period;
}

int CPageHotDlg::SelectedIndex() const
{
    // Single selection mode leaves at most one item here.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.front());
}

// Callers must update m_edited, the buttons and the panel themselves where these should follow. An
// index outside the rows leaves no current row.
void CPageHotDlg::SelectQuietly(int index)
{
    const QSignalBlocker quiet(m_list);
    m_list->clearSelection();
    if (index >= 0 && index < m_list->count()) {
        m_list->setCurrentRow(index);
        m_list->item(index)->setSelected(true);
    } else {
        m_list->setCurrentRow(-1);
    }
    // The view learns of the change only through the signals it was spared.
    m_list->viewport()->update();
}

void CPageHotDlg::RefreshItem(int index)
{
    QListWidgetItem* item = m_list->item(index);
    if (!item || index >= HotFolderList.size())
        return;
    const HotFolder& folder = HotFolderList[index];
    const ItemIcon icon = IconOf(folder);
    item->setText(ItemText(folder));
    item->setSizeHint(QSize(-1, fontMetrics().averageCharWidth() * 10 / 4));
    item->setData(IconRole, int(icon));
    const QStyle::StandardPixmap picture = icon == IconSubDirectories ? QStyle::SP_DirOpenIcon : QStyle::SP_DirIcon;
    const QIcon standard = style()->standardIcon(picture);
    // The disabled picture is the folder icon's greyed pixmap, drawn at the list's icon size.
    item->setIcon(icon == IconDisabled ? QIcon(standard.pixmap(kIconSize, kIconSize, QIcon::Disabled)) : standard);
}

void CPageHotDlg::OnSelectionChanged()
{
    const int selected = SelectedIndex();
    // Nothing to do when the panel already holds this folder; reloading it would drop what was
    // typed.
    if (selected == m_edited)
        return;
    if (!ApplyEdits()) {
        // The refused entry stays in front of the operator, on the folder it belongs to.
        SelectQuietly(m_edited);
        return;
    }
    // Moves on only after ApplyEdits, which writes to the entry m_edited names. With the selection
    // gone this becomes -1 and LoadSelected clears the panel.
    m_edited = selected;
    UpdateButtons();
    LoadSelected();
}

void CPageHotDlg::OnPollingClicked()
{
    HotPollingEnabled = m_polling->isChecked();
    m_main.UpdatePollTimer(false);
}

void CPageHotDlg::OnPeriodEdited()
{
    // Half-typed text is no period yet: the one in force stays until the text reads as a number.
    int period = 0;
    if (ScanWholeNumber(m_period->text(), period) != WholeNumber::InRange)
        return;
    // Takes effect while typing: entering 3 and then 0 stores 3 first and 30 after it.
    HotPollPeriod = period;
    m_main.UpdatePollTimer(false);
}

void CPageHotDlg::OnPeriodFinished()
{
    // The message box takes the focus, which would finish the editing once more.
    if (m_checkingPeriod)
        return;
    m_checkingPeriod = true;
    // Only a scratch value for the checks below; OnPeriodEdited has already stored what was typed.
    int period = HotPollPeriod;
    // A tab that is going away asks nobody; the period in force is shown again all the same.
    if (!isVisible()) {
        if (ScanWholeNumber(m_period->text(), period) != WholeNumber::InRange)
            m_period->setText(QString::number(HotPollPeriod));
    } else {
        CDataExchange dx(this, true);
        if (!DDX_Text(&dx, kPeriodControl, period))
            m_period->setText(QString::number(HotPollPeriod));
    }
    m_checkingPeriod = false;
}
