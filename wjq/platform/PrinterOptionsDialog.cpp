/*
 * Builds a form from a printer's capabilities, fills it from a device mode, and writes the choices
 * back when the dialog is accepted. The constructor creates the controls first and sets their
 * values afterwards, since the values are looked up among the entries. PaperChanged keeps the size
 * boxes in step with the paper list, and accept is the one place that changes the device mode. Run
 * shows the dialog modally, or hands it to an installed hook, and turns the result into IDOK or
 * IDCANCEL.
 */
#include "platform/PrinterOptionsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A static inside a function is constructed on first use, so SetHook works even during the
// start-up of other static objects.
PrinterOptionsDialog::Hook& TheHook()
{
    static PrinterOptionsDialog::Hook hook;
    return hook;
}

// Stands in the paper list where a paper id would; the ids described in PrintSystem.h are
// positive, so it matches none of them.
constexpr int kCustomPaper = -1;

} // namespace

// The capabilities and the device mode are kept by reference, so both must outlive the dialog.
PrinterOptionsDialog::PrinterOptionsDialog(const QString& printer, const PrinterCapabilities& caps, DevMode& dm,
                                           QWidget* parent)
    : QDialog(parent), m_caps(caps), m_dm(dm)
{
    setWindowTitle(tr("%1 Options").arg(printer));
    auto* form = new QFormLayout;

    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("paper"));
    for (const PrinterPaper& paper : caps.papers)
        m_paper->addItem(paper.name, paper.id);
    if (caps.customSizes)
        m_paper->addItem(tr("Custom size"), kCustomPaper);
    form->addRow(tr("&Paper:"), m_paper);

    m_customWidth = new QDoubleSpinBox(this);
    m_customWidth->setObjectName(QStringLiteral("customWidth"));
    m_customLength = new QDoubleSpinBox(this);
    m_customLength->setObjectName(QStringLiteral("customLength"));
    for (QDoubleSpinBox* box : {m_customWidth, m_customLength})
    {
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" mm"));
    }
    // Capabilities count tenths of a millimetre and the boxes show millimetres: 2159 becomes
    // 215.9.
    m_customWidth->setRange(caps.customMinWidth / 10.0, caps.customMaxWidth / 10.0);
    m_customLength->setRange(caps.customMinLength / 10.0, caps.customMaxLength / 10.0);
    if (caps.customSizes)
    {
        form->addRow(tr("&Width:"), m_customWidth);
        form->addRow(tr("&Length:"), m_customLength);
    }
    else
    {
        m_customWidth->hide();
        m_customLength->hide();
    }

    m_orientation = new QComboBox(this);
    m_orientation->setObjectName(QStringLiteral("orientation"));
    for (const short o : caps.orientations)
        m_orientation->addItem(o == DMORIENT_LANDSCAPE ? tr("Landscape") : tr("Portrait"), int(o));
    form->addRow(tr("&Orientation:"), m_orientation);

    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("copies"));
    // A maxCopies of 0 or less would turn the range upside down, so the upper end is at least 1.
    m_copies->setRange(1, std::max(1, caps.maxCopies));
    form->addRow(tr("&Copies:"), m_copies);

    for (const PrinterOption& option : caps.options)
    {
        auto* box = new QComboBox(this);
        // The object name doubles as the key under which accept stores the choice.
        box->setObjectName(option.name);
        for (const PrinterOption::Choice& choice : option.choices)
            box->addItem(choice.label.isEmpty() ? choice.value : choice.label, choice.value);
        // An option that the device mode does not set shows the printer's default. A value that is
        // not among the choices gives -1, and the first choice is selected instead.
        const int at = box->findData(dm.Option(option.name).isEmpty() ? option.defaultValue : dm.Option(option.name));
        box->setCurrentIndex(std::max(at, 0));
        form->addRow(option.label.isEmpty() ? option.name : option.label, box);
        m_options.append(box);
    }

    // The device mode into the controls.
    int paperAt = -1;
    if (dm.fields & DM_PAPERSIZE)
        paperAt = m_paper->findData(int(dm.paperSize));
    else if (caps.customSizes && (dm.fields & DM_PAPERWIDTH) && (dm.fields & DM_PAPERLENGTH))
        paperAt = m_paper->findData(kCustomPaper);
    // Papers were added first and in list order, so the index of the default paper is also its
    // index in the box.
    if (paperAt < 0 && caps.defaultPaper >= 0)
        paperAt = caps.defaultPaper;
    m_paper->setCurrentIndex(std::max(paperAt, 0));
    // The box holds the value within its range, so a size outside the printer's limits shows as
    // the nearest limit.
    m_customWidth->setValue(dm.paperWidth / 10.0);
    m_customLength->setValue(dm.paperLength / 10.0);
    m_orientation->setCurrentIndex(std::max(m_orientation->findData(int(dm.orientation)), 0));
    m_copies->setValue(dm.copies);
    connect(m_paper, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { PaperChanged(); });
    // The signal was connected after the paper was selected, so the first enabling of the size
    // boxes needs this direct call.
    PaperChanged();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void PrinterOptionsDialog::PaperChanged()
{
    const bool custom = m_paper->currentData().toInt() == kCustomPaper;
    m_customWidth->setEnabled(custom);
    m_customLength->setEnabled(custom);
}

void PrinterOptionsDialog::accept()
{
    const int paperId = m_paper->currentData().toInt();
    if (paperId == kCustomPaper)
    {
        // The paper id flag has to go: FitDevMode and JobOptions look at it first and would not
        // reach the custom size.
        m_dm.fields = (m_dm.fields & ~(DM_PAPERSIZE | DM_FORMNAME)) | DM_PAPERWIDTH | DM_PAPERLENGTH;
        m_dm.paperSize = 0;
        m_dm.formName.clear();
        // Millimetres go back to tenths, rounded to the nearest before narrowing: 101.6 becomes
        // 1016.
        m_dm.paperWidth = static_cast<short>(std::lround(m_customWidth->value() * 10));
        m_dm.paperLength = static_cast<short>(std::lround(m_customLength->value() * 10));
    }
    else if (const PrinterPaper* paper = m_caps.PaperById(paperId))
    {
        m_dm.fields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_FORMNAME;
        m_dm.paperSize = static_cast<short>(paper->id);
        // Width and length are shorts in the device mode, so they are held within 1..32767.
        m_dm.paperWidth = static_cast<short>(std::clamp(paper->width, 1, 0x7FFF));
        m_dm.paperLength = static_cast<short>(std::clamp(paper->length, 1, 0x7FFF));
        m_dm.formName = paper->name.left(DevMode::kFormNameUnits - 1);
    }
    // An empty list has no current data and would store 0 as the orientation, so the field is then
    // left as it was.
    if (m_orientation->count() > 0)
    {
        m_dm.fields |= DM_ORIENTATION;
        m_dm.orientation = static_cast<short>(m_orientation->currentData().toInt());
    }
    m_dm.fields |= DM_COPIES;
    m_dm.copies = static_cast<short>(m_copies->value());
    for (QComboBox* box : m_options)
        m_dm.SetOption(box->objectName(), box->currentData().toString());
    // Comes last, so the device mode is complete when the dialog closes and reports its result.
    QDialog::accept();
}

int PrinterOptionsDialog::Run()
{
    int answer = 0;
    // Works on a copy, so a hook that calls SetHook does not destroy the function that is running.
    if (const Hook hook = TheHook())
    {
        show();
        answer = hook(*this);
        // A hook may return Accepted without pressing OK; accept then runs here so that the device
        // mode is still written. If it did press OK, the result is already Accepted and nothing is
        // written twice.
        if (answer == QDialog::Accepted && result() != QDialog::Accepted)
            accept();
        hide();
        // The dialog's own result decides: a hook that presses OK but returns Rejected still ends
        // in IDOK.
        answer = result();
    }
    else
    {
        answer = exec();
    }
    return answer == QDialog::Accepted ? IDOK : IDCANCEL;
}

PrinterOptionsDialog::Hook PrinterOptionsDialog::SetHook(Hook hook)
{
    // Passing an empty hook makes Run go back to the modal dialog.
    Hook previous = std::move(TheHook());
    TheHook() = std::move(hook);
    return previous;
}
