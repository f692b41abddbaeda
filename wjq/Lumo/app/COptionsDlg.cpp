/*
 * Copies the view options from the shared Options into the controls on opening and back into them
 * on OK. In between, the two size edits are the only store of the size: a unit switch reads them
 * as inches and writes them again in the other unit. That works because m_editsMetric records how
 * the present text was written, apart from which radio button is checked.
 */
#include "Lumo/app/COptionsDlg.h"

#include "Lumo/app/Options.h"
#include "Lumo/foundation/LeadingNumbers.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{
constexpr double kMillimetresPerInch = 25.4;

// The parent decides which buttons exclude one another: Qt lets one radio button be checked among
// those of the same parent. Each pair therefore sits in its own group box.
QRadioButton* Radio(const QString& text, const char* id, QWidget* parent)
{
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(QLatin1String(id));
    return radio;
}
} // namespace

COptionsDlg::COptionsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("215"));
    setWindowTitle(QStringLiteral("Options"));

    auto* units = new QGroupBox(QStringLiteral("Units"), this);
    m_inch = Radio(QStringLiteral("&Imperial (inch)"), "1116", units);
    m_metric = Radio(QStringLiteral("&Metic (mm)"), "1117", units);
    auto* unitsLayout = new QVBoxLayout(units);
    unitsLayout->addWidget(m_inch);
    unitsLayout->addWidget(m_metric);

    auto* viewSize = new QGroupBox(QStringLiteral("View size"), this);
    m_width = new QLineEdit(viewSize);
    m_width->setObjectName(QStringLiteral("1158"));
    m_height = new QLineEdit(viewSize);
    m_height->setObjectName(QStringLiteral("1159"));
    auto* widthLabel = new QLabel(QStringLiteral("&width"), viewSize);
    widthLabel->setBuddy(m_width);
    auto* heightLabel = new QLabel(QStringLiteral("&height"), viewSize);
    heightLabel->setBuddy(m_height);
    auto* sizeLayout = new QGridLayout(viewSize);
    sizeLayout->addWidget(new QLabel(QStringLiteral("Size when viewing packs is"), viewSize), 0, 0, 1, 4);
    sizeLayout->addWidget(widthLabel, 1, 0);
    sizeLayout->addWidget(m_width, 1, 1);
    sizeLayout->addWidget(heightLabel, 1, 2);
    sizeLayout->addWidget(m_height, 1, 3);

    auto* sameSize = new QGroupBox(QStringLiteral("When printing bitmaps as same size"), this);
    m_pixelToPixel = Radio(QStringLiteral("Print &pixel to pixel (ignore size information in the file)"), "1163", sameSize);
    m_sizeFromFile = Radio(QStringLiteral("Print using the &size specified in the file"), "1164", sameSize);
    auto* sameSizeLayout = new QVBoxLayout(sameSize);
    sameSizeLayout->addWidget(m_pixelToPixel);
    sameSizeLayout->addWidget(m_sizeFromFile);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COptionsDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(units);
    layout->addWidget(viewSize);
    layout->addWidget(sameSize);
    layout->addWidget(buttons);

    const Options& options = Options::Instance();
    (options.useMetricUnits ? m_metric : m_inch)->setChecked(true);
    (options.bmpSizeHeader ? m_sizeFromFile : m_pixelToPixel)->setChecked(true);
    FillEdits(options.viewSizeWidth, options.viewSizeHeight, options.useMetricUnits);

    // clicked comes from the operator and not from setChecked, so the initial choice above does
    // not convert the edits.
    connect(m_inch, &QRadioButton::clicked, this, &COptionsDlg::OnUnitClicked);
    connect(m_metric, &QRadioButton::clicked, this, &COptionsDlg::OnUnitClicked);
}

// Converted values survive a switch there and back: 4.0 inches become 102 mm, which read back as
// 4.02 inches and show as 4.0 again.
void COptionsDlg::FillEdits(double width, double height, bool metric)
{
    const auto text = [metric](double inches) {
        // Whole millimetres, rounded as a half-up cast does; + 0.0 keeps "-0" away.
        return metric ? FormatFixed(std::trunc(inches * kMillimetresPerInch + 0.5) + 0.0, 0) : FormatFixed(inches, 1);
    };
    m_width->setText(text(width));
    m_height->setText(text(height));
    m_editsMetric = metric;
}

double COptionsDlg::ReadEdit(const QLineEdit* edit) const
{
    // The radio button has already changed when a unit click arrives, so the unit must come from
    // m_editsMetric. For example, 100 mm is 3.937 inches, kept as 3.94.
    if (m_editsMetric)
        return std::trunc(ParseLeadingInt(edit->text()) / kMillimetresPerInch * 100 + 0.5) / 100;
    return ParseLeadingDouble(edit->text());
}

double COptionsDlg::ReadWidth() const
{
    return ReadEdit(m_width);
}

double COptionsDlg::ReadHeight() const
{
    return ReadEdit(m_height);
}

void COptionsDlg::OnUnitClicked()
{
    // Both edits are read before FillEdits, which overwrites their texts and changes the unit
    // ReadEdit goes by.
    const double width = ReadWidth();
    const double height = ReadHeight();
    FillEdits(width, height, m_metric->isChecked());
}

void COptionsDlg::accept()
{
    Options& options = Options::Instance();
    options.useMetricUnits = m_metric->isChecked();
    options.bmpSizeHeader = m_sizeFromFile->isChecked();
    // The edits accept free text, so the sizes pass through UsableViewSize before they are stored.
    // All values are in place before the base class closes the dialog and signals acceptance.
    options.viewSizeWidth = Options::UsableViewSize(ReadWidth());
    options.viewSizeHeight = Options::UsableViewSize(ReadHeight());
    QDialog::accept();
}
