/*
 * Edits one settings record through widgets: the constructor builds the controls and fills them
 * from the record, and accept writes them back once both numbers have been read. The record is
 * held by reference, so it must outlive the dialog, and it is not touched before OK. The two
 * combos are loaded and stored by entry index. The arrow button's menu puts field codes into the
 * text through InsertCode.
 */
#include "Lumo/print/CIndexLineSetupDlg.h"

#include "Lumo/controls/DDX_Text.h"
#include "Lumo/controls/WholeNumberText.h"

#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The buddy gives the & shortcut its target: the h in "Line &height is" moves the focus to the
// height edit.
QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// The object name is the id in decimal, so control 1142 can be found as "1142". The parent owns
// the widget.
template <class Widget>
Widget* Control(int id, QWidget* parent)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::number(id));
    return widget;
}

// The combo's entry for value; the first one for a value it does not list (as loading does).
int EntryFor(const QComboBox* combo, int value)
{
    // With three entries, 2 stays 2, while 3 and -1 both become 0.
    return value >= 0 && value < combo->count() ? value : 0;
}

} // namespace

CIndexLineSetupDlg::CIndexLineSetupDlg(IndexLineSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("219"));
    setWindowTitle(QStringLiteral("Index Line"));

    m_height = Control<QLineEdit>(1142, this);
    m_gap = Control<QLineEdit>(1141, this);
    m_position = Control<QComboBox>(1143, this);
    // The order is the stored meaning: 0 is anywhere, 1 right or left, 2 below or above.
    // Reordering the entries would change what existing records say.
    m_position->addItems({QStringLiteral("anywhere"), QStringLiteral("right or left"), QStringLiteral("below or above")});
    m_align = Control<QComboBox>(1144, this);
    m_align->addItems({QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("centered")});
    m_text = Control<QLineEdit>(1145, this);
    m_codes = Control<QToolButton>(1045, this);
    m_codes->setArrowType(Qt::DownArrow);
    m_codes->setToolTip(QStringLiteral("Insert a field"));

    auto* grid = new QGridLayout;
    grid->addWidget(Label(QStringLiteral("Line &height is"), m_height, this), 0, 0);
    grid->addWidget(m_height, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("points (height may reduce to fit)"), this), 0, 2, 1, 3);
    grid->addWidget(Label(QStringLiteral("Leave a &gap of "), m_gap, this), 1, 0);
    grid->addWidget(m_gap, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("% of the line height"), this), 1, 2, 1, 3);
    grid->addWidget(Label(QStringLiteral("&Position"), m_position, this), 2, 0);
    grid->addWidget(m_position, 2, 1);
    grid->addWidget(Label(QStringLiteral("and &align"), m_align, this), 2, 2);
    grid->addWidget(m_align, 2, 3, 1, 2);
    grid->addWidget(Label(QStringLiteral("&Text"), m_text, this), 3, 0);
    grid->addWidget(m_text, 3, 1, 1, 3);
    grid->addWidget(m_codes, 3, 4);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    // OK goes through the override, so the number checks run before the dialog can close.
    connect(buttons, &QDialogButtonBox::accepted, this, &CIndexLineSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CIndexLineSetupDlg::reject);
    connect(m_codes, &QToolButton::clicked, this, &CIndexLineSetupDlg::OnCodeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    m_height->setText(QString::number(settings.Height));
    m_gap->setText(QString::number(settings.Gap));
    // A value the combo does not list shows as the first entry, and OK then stores 0 in its place.
    m_position->setCurrentIndex(EntryFor(m_position, settings.Position));
    m_align->setCurrentIndex(EntryFor(m_align, settings.Align));
    m_text->setText(settings.Text);
}

void CIndexLineSetupDlg::OnCodeButton()
{
    QMenu menu(this);
    int item = 0;
    for (const IndexLineFieldCode& code : kIndexLineFieldCodes) {
        QAction* action = menu.addAction(QString::fromLatin1(code.menuText) + QLatin1Char('\t') + QLatin1String(code.code));
        // Items count from 1, the numbering InsertCode expects; it subtracts 1 to index the table.
        action->setData(++item);
    }
    // At the pointer, where the click that opened it was.
    const QAction* chosen = menu.exec(QCursor::pos());
    // Null when the menu was dismissed. The action belongs to the local menu, so its number must
    // be read before this function returns.
    if (chosen)
        InsertCode(chosen->data().toInt());
}

void CIndexLineSetupDlg::InsertCode(int item)
{
    if (item < 1 || item > static_cast<int>(std::size(kIndexLineFieldCodes)))
        return;
    m_text->insert(QLatin1String(kIndexLineFieldCodes[item - 1].code));
    m_text->setFocus();
}

bool CIndexLineSetupDlg::ReadNumber(QLineEdit* edit, int& value)
{
    // Read as the dialogs' exchange reads a whole number.
    int number = 0;
    // Anything but InRange fails, and value then keeps what it had.
    if (ScanWholeNumber(edit->text(), number) != WholeNumber::InRange)
        return DDX_Fail(edit, QStringLiteral("Please enter an integer."));
    value = number;
    return true;
}

void CIndexLineSetupDlg::accept()
{
    int height = 0;
    int gap = 0;
    // Both numbers go into locals first, so a bad gap cannot leave a new height in the record. A
    // bad height ends the test at once, so one OK reports one edit.
    if (!ReadNumber(m_height, height) || !ReadNumber(m_gap, gap))
        return;
    m_settings.Height = height;
    m_settings.Gap = gap;
    m_settings.Position = m_position->currentIndex();
    m_settings.Align = m_align->currentIndex();
    m_settings.Text = m_text->text();
    QDialog::accept();
}
