/*
 * Edits how a hot folder gathers files into a batch: the main switch, the two conditions that
 * close a batch, and the sort order. LoadFrom copies the record into the controls and SaveTo reads
 * them back, checking only the quiet time. UpdateEnabling derives which controls are usable from
 * the check boxes and radio buttons, so it has to run after these change, both on a click and at
 * the end of a load.
 */
#include "Lumo/app/CPageHotSetBatchDlg.h"

#include "Lumo/controls/DDX_Text.h"
#include "Lumo/controls/WholeNumberText.h"
#include "Lumo/jobs/HotFolder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <limits>

namespace
{
// Ties the minutes edit to the DDX and DDV calls in LoadFrom and SaveTo, which pass this number.
constexpr int kMinutesControl = 1060;
} // namespace

CPageHotSetBatchDlg::CPageHotSetBatchDlg(CPageHotSetDlg& panel, QWidget* parent)
    : CPageHotSetAttributeDlg(panel, parent)
{
    setObjectName(QStringLiteral("211"));
    // The parent is a parameter because the two sort options sit inside the group box and the
    // others on the page itself.
    const auto check = [this](const char* text, const char* id, QWidget* parent) {
        auto* box = new QCheckBox(QString::fromUtf8(text), parent);
        box->setObjectName(QLatin1String(id));
        connect(box, &QCheckBox::clicked, this, [this] {
            UpdateEnabling();
            Changed();
        });
        return box;
    };
    m_batchPrinting = check("Enable &batch printing for folder (applies to bitmap files only)", "1107", this);
    m_closeAfterInactivity = check("&when there is no activity for", "1059", this);
    m_minutes = new QLineEdit(this);
    m_minutes->setObjectName(QString::number(kMinutesControl));
    m_closeOnTrigger = check("on the appearan&ce of", "1062", this);
    m_triggerPattern = new QLineEdit(this);
    m_triggerPattern->setObjectName(QStringLiteral("1064"));

    auto* sort = new QGroupBox(QStringLiteral("Print batch sorted by"), this);
    m_byName = new QRadioButton(QStringLiteral("&Filename"), sort);
    m_byName->setObjectName(QStringLiteral("1100"));
    m_byTime = new QRadioButton(QStringLiteral("T&ime"), sort);
    m_byTime->setObjectName(QStringLiteral("1111"));
    m_numerically = check("&Numerically", "1114", sort);
    m_reverse = check("Reverse or&der", "1112", sort);
    // Both radio buttons share the group box as parent, which is what makes Qt treat them as
    // exclusive.
    for (QRadioButton* radio : {m_byName, m_byTime})
        connect(radio, &QRadioButton::clicked, this, [this] {
            UpdateEnabling();
            Changed();
        });
    auto* sortLayout = new QGridLayout(sort);
    sortLayout->addWidget(m_byName, 0, 0);
    sortLayout->addWidget(m_numerically, 0, 1);
    sortLayout->addWidget(m_byTime, 1, 0);
    sortLayout->addWidget(m_reverse, 1, 1);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_batchPrinting, 0, 0, 1, 3);
    layout->addWidget(m_closeAfterInactivity, 1, 0);
    layout->addWidget(m_minutes, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("minutes"), this), 1, 2);
    layout->addWidget(m_closeOnTrigger, 2, 0);
    layout->addWidget(m_triggerPattern, 2, 1);
    auto* fileLabel = new QLabel(QStringLiteral("fi&le"), this);
    fileLabel->setBuddy(m_triggerPattern);
    layout->addWidget(fileLabel, 2, 2);
    layout->addWidget(sort, 3, 0, 1, 3);
    layout->setRowStretch(4, 1);

    // Unlike clicked, textChanged also fires when LoadFrom puts in a different text, so a load can
    // call Changed too.
    connect(m_minutes, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(m_triggerPattern, &QLineEdit::textChanged, this, [this] { Changed(); });
    m_initialised = true;
}

void CPageHotSetBatchDlg::LoadFrom(const HotFolder& folder)
{
    m_batchPrinting->setChecked(folder.batchPrinting);
    m_closeAfterInactivity->setChecked(folder.closeAfterInactivity);
    int minutes = folder.minutes;
    // The false flag makes this exchange write the value into the edit; SaveTo passes true to read
    // it.
    CDataExchange show(this, false);
    DDX_Text(&show, kMinutesControl, minutes);
    m_closeOnTrigger->setChecked(folder.closeOnTrigger);
    m_triggerPattern->setText(folder.triggerPattern);
    // A sort mode that is neither shows neither choice.
    m_byName->setAutoExclusive(false);
    m_byTime->setAutoExclusive(false);
    m_byName->setChecked(folder.sortMode == HotFolder::SortByName);
    m_byTime->setChecked(folder.sortMode == HotFolder::SortByTime);
    // Switched back on only after both are set: a checked button that is exclusive ignores
    // setChecked(false), so the previous folder's choice would remain.
    m_byName->setAutoExclusive(true);
    m_byTime->setAutoExclusive(true);
    m_numerically->setChecked(folder.sortNumerically);
    m_reverse->setChecked(folder.sortReverse);
    // Comes last because it reads the switches set above.
    UpdateEnabling();
}

bool CPageHotSetBatchDlg::SaveTo(HotFolder& folder)
{
    int minutes = folder.minutes;
    // isEnabled also counts disabled parents, so the strict check with its message applies only
    // when the operator can really use the edit.
    if (m_minutes->isEnabled()) {
        CDataExchange save(this, true);
        // The range is checked only once the text has been read as a number: 32767 passes and
        // 40000 is refused. The record has not been touched at this point.
        if (!DDX_Text(&save, kMinutesControl, minutes) ||
            !DDV_MinMaxInt(&save, kMinutesControl, minutes, 0, std::numeric_limits<std::int16_t>::max()))
            return false;
    } else {
        // Not in use: a text that is no quiet time keeps the one the folder has.
        int read = 0;
        // A leftover 12 is taken over, while a leftover 40000 is dropped without a message and the
        // folder keeps its minutes.
        if (ScanWholeNumber(m_minutes->text(), read) == WholeNumber::InRange && read >= 0 &&
            read <= std::numeric_limits<std::int16_t>::max())
            minutes = read;
    }
    folder.batchPrinting = m_batchPrinting->isChecked();
    folder.closeAfterInactivity = m_closeAfterInactivity->isChecked();
    // Neither branch above lets a newly read number past 32767, so the narrowing loses nothing.
    folder.minutes = static_cast<std::int16_t>(minutes);
    folder.closeOnTrigger = m_closeOnTrigger->isChecked();
    folder.triggerPattern = m_triggerPattern->text();
    if (m_byName->isChecked())
        folder.sortMode = HotFolder::SortByName;
    else if (m_byTime->isChecked())
        folder.sortMode = HotFolder::SortByTime;
    else
        folder.sortMode = 0; // neither choice: the batch keeps the order of its files' names
    folder.sortNumerically = m_numerically->isChecked();
    folder.sortReverse = m_reverse->isChecked();
    return true;
}

// The batch switch is not in the list below, since it must stay usable to turn the rest on again.
void CPageHotSetBatchDlg::UpdateEnabling()
{
    const bool batch = IsPageEnabled() && m_batchPrinting->isChecked();
    // The casts give the list one element type, without which the loop could not deduce it.
    for (QWidget* control : {static_cast<QWidget*>(m_closeAfterInactivity), static_cast<QWidget*>(m_closeOnTrigger),
                             static_cast<QWidget*>(m_byName), static_cast<QWidget*>(m_byTime),
                             static_cast<QWidget*>(m_reverse)})
        control->setEnabled(batch);
    // A check box keeps its tick while disabled, so the batch condition has to be tested here as
    // well.
    m_minutes->setEnabled(batch && m_closeAfterInactivity->isChecked());
    m_triggerPattern->setEnabled(batch && m_closeOnTrigger->isChecked());
    m_numerically->setEnabled(batch && m_byName->isChecked());
}
