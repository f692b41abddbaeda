/*
 * Collects the settings for writing pages as bitmap files in member values that stand between the
 * controls and the configuration. OnInitDialog fills them from the configuration and
 * DoDataExchange shows them; accept has DoDataExchange read them back and writes the configuration
 * once the checks have passed. The look-up table goes another way: FillLutList keeps each table's
 * id as item data and SelectedLutId reads it from the list. The tables themselves are edited in
 * CLUTsDlg, which changes m_tables at its own OK, whatever becomes of this dialog.
 */
#include "Lumo/colour/CPrintBitmapSetupDlg.h"

#include "Lumo/colour/CLUTsDlg.h"
#include "Lumo/colour/LutCollection.h"
#include "Lumo/colour/LutEntry.h"
#include "Lumo/controls/CMenuList.h"
#include "Lumo/print/PrintConfig.h"
#include "platform/MessageBeep.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

#include <limits>

namespace
{
// String 592: the look-up-table list's entry for "no table".
const char* const kNoLut = "[none]";
// What the framework says when a box meant for a whole number holds something else.
const char* const kNotAnInteger = "Please enter an integer.";
// Passed to CLUTsDlg so that tables added from this dialog get the print kind.
constexpr int kLutNewTableKind = 1;

struct NamedValue
{
    int value;
    const char* text;
};
// The number is the code kept in the configuration, so the order here affects only how the list
// reads.
constexpr NamedValue kFormats[] = {
    {kBitmapFormatJpeg, "JPEG"}, {kBitmapFormatTiff, "TIFF"}, {kBitmapFormatTarga, "TARGA"},
    {kBitmapFormatPng, "PNG"},   {kBitmapFormatBmp, "Windows bitmap (BMP)"},
};
constexpr NamedValue kKernels[] = {{3, "3"}, {5, "5"}, {7, "7"}};
const char* const kResolutions[] = {"75", "100", "150", "200", "300"};
// The position is the stored rotation in quarter turns: index 3 is 270 degrees.
const char* const kRotations[] = {"&0\u00B0", "&90\u00B0", "&180\u00B0", "&270\u00B0"};

template <class T>
T* Named(T* widget, const char* id)
{
    widget->setObjectName(QLatin1String(id));
    return widget;
}

// A whole number in [low, high] from a box's text (blanks around it allowed); false otherwise.
bool ReadWholeNumber(const QString& text, int low, int high, int& value)
{
    // toLongLong clears ok for empty text, for text that is not a number and for numbers beyond 64
    // bits. A value such as 3000000000 is read whole and then refused by the range, so the cast to
    // int below loses nothing.
    bool ok = false;
    const qlonglong read = text.trimmed().toLongLong(&ok, 10);
    if (!ok || read < low || read > high)
        return false;
    value = static_cast<int>(read);
    return true;
}
} // namespace

CPrintBitmapSetupDlg::CPrintBitmapSetupDlg(PrintConfig& config, QWidget* parent)
    : CPrintBitmapSetupDlg(config, LutCollection::Instance().Print(), parent)
{
}

// Keeps references to config and tables, so both must outlive the dialog. OnInitDialog comes last
// because it uses the controls built here.
CPrintBitmapSetupDlg::CPrintBitmapSetupDlg(PrintConfig& config, LutList& tables, QWidget* parent)
    : QDialog(parent), m_config(config), m_tables(tables)
{
    setObjectName(QStringLiteral("226"));
    setWindowTitle(QStringLiteral("Print Bitmap Setup"));

    m_dpi = Named(new QComboBox(this), "1323");
    m_dpi->setEditable(true);
    // A typed resolution is read as text and does not join the offered ones.
    m_dpi->setInsertPolicy(QComboBox::NoInsert);
    for (const char* resolution : kResolutions)
        m_dpi->addItem(QLatin1String(resolution));
    auto* dpiLabel = new QLabel(QStringLiteral("&DPI:"), this);
    dpiLabel->setBuddy(m_dpi);
    m_format = Named(new CMenuList(this), "1324");
    m_format->setMinimumHeight(m_dpi->sizeHint().height());
    auto* formatLabel = new QLabel(QStringLiteral("&Format:"), this);
    formatLabel->setBuddy(m_format);

    auto* rotation = new QGroupBox(QStringLiteral("Rotate"), this);
    auto* rotationLayout = new QHBoxLayout(rotation);
    for (int i = 0; i < 4; ++i) {
        m_rotate[i] = new QRadioButton(QString::fromUtf8(kRotations[i]), rotation);
        // The ids follow the index, so i = 2 gives 1327 for 180 degrees.
        m_rotate[i]->setObjectName(QString::number(1325 + i));
        rotationLayout->addWidget(m_rotate[i]);
    }

    auto* lutBox = new QGroupBox(QStringLiteral("Apply &LUT"), this);
    m_lut = Named(new QComboBox(lutBox), "1156");
    // Sized for a fixed number of characters and not for the longest entry, so a long table name
    // does not widen the dialog.
    m_lut->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_lut->setMinimumContentsLength(16);
    m_luts = Named(new QPushButton(lutBox), "1157");
    m_luts->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_luts->setToolTip(QStringLiteral("Edit the look-up tables"));
    m_luts->setAutoDefault(false);
    auto* lutLayout = new QHBoxLayout(lutBox);
    lutLayout->addWidget(m_lut, 1);
    lutLayout->addWidget(m_luts);

    auto* sharpenBox = new QGroupBox(QString(), this);
    m_sharpen = Named(new QCheckBox(QStringLiteral("&Sharpen"), sharpenBox), "1320");
    m_kernel = Named(new CMenuList(sharpenBox), "1321");
    m_kernel->setMinimumHeight(m_dpi->sizeHint().height());
    auto* kernelLabel = new QLabel(QStringLiteral("&Kernel"), sharpenBox);
    kernelLabel->setBuddy(m_kernel);
    m_strength = Named(new QLineEdit(sharpenBox), "1322");
    // A number box: digits only.
    m_strength->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_strength));
    auto* strengthLabel = new QLabel(QStringLiteral("S&trength"), sharpenBox);
    strengthLabel->setBuddy(m_strength);
    auto* sharpenLayout = new QGridLayout(sharpenBox);
    sharpenLayout->addWidget(m_sharpen, 0, 0, 1, 2);
    sharpenLayout->addWidget(kernelLabel, 1, 0);
    sharpenLayout->addWidget(m_kernel, 1, 1);
    sharpenLayout->addWidget(strengthLabel, 2, 0);
    sharpenLayout->addWidget(m_strength, 2, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintBitmapSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintBitmapSetupDlg::reject);

    auto* output = new QGridLayout;
    output->addWidget(dpiLabel, 0, 0);
    output->addWidget(m_dpi, 0, 1);
    output->addWidget(formatLabel, 1, 0);
    output->addWidget(m_format, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(output);
    layout->addWidget(rotation);
    layout->addWidget(lutBox);
    layout->addWidget(sharpenBox);
    layout->addWidget(buttons);

    // clicked is sent when the operator clicks but not for setChecked, which is why OnInitDialog
    // calls OnSharpenClicked itself.
    connect(m_sharpen, &QCheckBox::clicked, this, &CPrintBitmapSetupDlg::OnSharpenClicked);
    connect(m_luts, &QPushButton::clicked, this, &CPrintBitmapSetupDlg::OnBnClickedLuts);

    OnInitDialog();
}

int CPrintBitmapSetupDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CPrintBitmapSetupDlg::OnInitDialog()
{
    // Both menu lists need their items before DoDataExchange runs, since it can select only an
    // item that has been added.
    for (const NamedValue& format : kFormats)
        m_format->AddItem(format.value, QLatin1String(format.text), false);
    for (const NamedValue& kernel : kKernels)
        m_kernel->AddItem(kernel.value, QLatin1String(kernel.text), false);

    m_dpiValue = m_config.BitmapDPI;
    m_formatValue = m_config.BitmapFormat;
    // Keeps the two low bits, so the value is an index of one of the four radios; a stored 5
    // becomes 1, which is 90 degrees.
    m_rotateValue = m_config.BitmapRotate & 3;
    m_sharpenOn = m_config.Sharpen.On;
    m_kernelValue = m_config.Sharpen.Kernel;
    m_strengthValue = m_config.Sharpen.Strength;
    CDataExchange dx(this, false);
    DoDataExchange(&dx);

    FillLutList(m_config.LUT);
    OnSharpenClicked();
}

// Reading checks both number boxes before it changes a member, so refused text leaves the members
// as they were. Showing returns true in every case.
bool CPrintBitmapSetupDlg::DoDataExchange(CDataExchange* dx)
{
    if (!dx->m_bSaveAndValidate) {
        m_dpi->setEditText(QString::number(m_dpiValue));
        DDX_MenuList(dx, 1324, m_formatValue);
        m_rotate[m_rotateValue & 3]->setChecked(true);
        m_sharpen->setChecked(m_sharpenOn);
        DDX_MenuList(dx, 1321, m_kernelValue);
        m_strength->setText(QString::number(m_strengthValue));
        return true;
    }
    int dpi = 0;
    // The whole int range passes here; accept turns away 0 and negative values separately, with a
    // beep and no message.
    if (!ReadWholeNumber(m_dpi->currentText(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), dpi)) {
        MessageBox::Show(QLatin1String(kNotAnInteger), MB_OK | MB_ICONEXCLAMATION, QString(), this);
        m_dpi->setFocus();
        return false;
    }
    // The strength is kept as a 16-bit number.
    int strength = 0;
    // The validator stops letters but lets an empty box and 40000 through. Both are refused here,
    // and the limit of 32767 keeps the later cast to std::int16_t exact.
    if (!ReadWholeNumber(m_strength->text(), 0, std::numeric_limits<std::int16_t>::max(), strength)) {
        MessageBox::Show(QLatin1String(kNotAnInteger), MB_OK | MB_ICONEXCLAMATION, QString(), this);
        m_strength->setFocus();
        return false;
    }
    m_dpiValue = dpi;
    m_strengthValue = strength;
    // A list without a current item (a stored code that it does not offer) keeps the value.
    int format = -1;
    DDX_MenuList(dx, 1324, format);
    if (format != -1)
        m_formatValue = format;
    int kernel = -1;
    DDX_MenuList(dx, 1321, kernel);
    if (kernel != -1)
        m_kernelValue = kernel;
    // Radio buttons under one parent exclude each other, so at most one index is taken.
    for (int i = 0; i < 4; ++i)
        if (m_rotate[i]->isChecked())
            m_rotateValue = i;
    m_sharpenOn = m_sharpen->isChecked();
    return true;
}

void CPrintBitmapSetupDlg::FillLutList(const CString& id)
{
    m_lut->setUpdatesEnabled(false);
    m_lut->clear();
    m_lut->addItem(QLatin1String(kNoLut), QString());
    int selected = 0;
    for (const LutEntry& entry : m_tables.entries) {
        m_lut->addItem(entry.name, QString(entry.id));
        // The entry just added is the last one: with "[none]" at 0, the third table gives 4 - 1 =
        // 3. While selected is 0 nothing has been found, so the first match wins, and an empty id
        // stays at "[none]".
        if (selected == 0 && !id.isEmpty() && entry.id == id)
            selected = m_lut->count() - 1;
    }
    m_lut->setCurrentIndex(selected);
    m_lut->setUpdatesEnabled(true);
}

// Index 0 is "[none]" and -1 is no selection; both give the empty id, which FillLutList shows as
// "[none]" again.
CString CPrintBitmapSetupDlg::SelectedLutId() const
{
    return m_lut->currentIndex() > 0 ? m_lut->currentData().toString() : CString();
}

void CPrintBitmapSetupDlg::OnSharpenClicked()
{
    const bool on = m_sharpen->isChecked();
    m_kernel->setEnabled(on);
    m_strength->setEnabled(on);
}

// Virtual, so a derived class can replace the modal run while OnBnClickedLuts still handles the
// result.
int CPrintBitmapSetupDlg::RunLutEditor(CLUTsDlg& editor)
{
    return editor.DoModal();
}

void CPrintBitmapSetupDlg::OnBnClickedLuts()
{
    CLUTsDlg editor(m_tables, kLutNewTableKind, SelectedLutId(), this);
    // After Cancel the tables are unchanged, so the list and its selection can stay. After OK
    // tables may have been added, removed, renamed or moved, so the whole list is built again.
    if (RunLutEditor(editor) == IDOK)
        FillLutList(editor.GetChosenId());
}

void CPrintBitmapSetupDlg::accept()
{
    CDataExchange dx(this, true);
    if (!DoDataExchange(&dx))
        return;
    // The members have new values by now but m_config has not, so leaving here keeps the
    // configuration as it was.
    if (m_dpiValue <= 0) {
        m_dpi->setFocus();
        MessageBeep(MB_OK);
        return;
    }
    m_config.BitmapDPI = m_dpiValue;
    m_config.BitmapFormat = m_formatValue;
    m_config.BitmapRotate = m_rotateValue;
    // The table takes no part in the data exchange; its id comes straight from the list.
    m_config.LUT = SelectedLutId();
    m_config.Sharpen.On = m_sharpenOn;
    // The kernel is 3, 5 or 7 from the list, or the value the configuration already had.
    m_config.Sharpen.Kernel = static_cast<std::int16_t>(m_kernelValue);
    m_config.Sharpen.Strength = static_cast<std::int16_t>(m_strengthValue);
    QDialog::accept();
}
