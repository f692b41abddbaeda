/*
 * Lays out five labelled number edits in a grid beside a reset button and translates their
 * contents to and from a Corrections record. The rows run brightness, contrast, red, green, blue,
 * while Values runs red, green, blue, brightness, contrast, so a row number must not be used as an
 * index into Values. Exchange bridges the two orders by control id, and Edit finds a widget
 * through its object name, which holds that id as decimal text.
 */
#include "Lumo/app/CorrectionEdits.h"

#include "Lumo/controls/CUpDownEdit.h"
#include "Lumo/controls/DDX_TextWithDefault.h"

#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace
{
struct CorrectionField
{
    int id;
    const char* label;
    int minimum;
    int maximum;
};

// Entry i supplies grid row i and m_edits[i]. The constructor's loop bound and the size of m_edits
// are both 5, so a new entry needs all three changed together.
constexpr CorrectionField kEdits[] = {
    {CorrectionEdits::IDC_BRIGHTNESS, "Brightness", Corrections::BalanceMin, Corrections::BalanceMax},
    {CorrectionEdits::IDC_CONTRAST, "Contrast", Corrections::ContrastMin, Corrections::ContrastMax},
    {CorrectionEdits::IDC_RED, "Red", Corrections::BalanceMin, Corrections::BalanceMax},
    {CorrectionEdits::IDC_GREEN, "Green", Corrections::BalanceMin, Corrections::BalanceMax},
    {CorrectionEdits::IDC_BLUE, "Blue", Corrections::BalanceMin, Corrections::BalanceMax},
};
} // namespace

CorrectionEdits::CorrectionEdits(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 5; ++i) {
        const CorrectionField& field = kEdits[i];
        auto* edit = new CUpDownEdit(field.minimum, field.maximum, 1, this);
        edit->setObjectName(QString::number(field.id));
        // Set before OnChanged can have connected anything, so this first text runs no callback.
        edit->setText(QStringLiteral("0"));
        edit->setMaximumWidth(48);
        auto* label = new QLabel(QString::fromLatin1(field.label), this);
        layout->addWidget(label, i, 0);
        layout->addWidget(edit, i, 1);
        m_edits[i] = edit;
    }
    m_reset = new QToolButton(this);
    m_reset->setObjectName(QString::number(IDC_RESET));
    m_reset->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    m_reset->setToolTip(QStringLiteral("Reset the corrections"));
    layout->addWidget(m_reset, 0, 2);
}

void CorrectionEdits::Exchange(CDataExchange* dx, Values& values)
{
    // values[0] belongs to the red edit although red stands in the third row.
    DDX_TextWithDefault(dx, IDC_RED, values[0], 0);
    DDX_TextWithDefault(dx, IDC_GREEN, values[1], 0);
    DDX_TextWithDefault(dx, IDC_BLUE, values[2], 0);
    DDX_TextWithDefault(dx, IDC_BRIGHTNESS, values[3], 0);
    DDX_TextWithDefault(dx, IDC_CONTRAST, values[4], 0);
}

Corrections CorrectionEdits::ToCorrections(const Values& values)
{
    Corrections corrections;
    corrections.Set(values[0], values[1], values[2], values[3], values[4], 0);
    return corrections;
}

CorrectionEdits::Values CorrectionEdits::FromCorrections(const Corrections& corrections)
{
    return {corrections.Red(), corrections.Green(), corrections.Blue(), corrections.Brightness(), corrections.Contrast()};
}

void CorrectionEdits::OnChanged(std::function<void()> changed)
{
    // Connections add up: a second call makes both callbacks run on each change. textChanged also
    // fires when code sets a different text, so a callback that writes to the edits is entered
    // again. The function must not be empty, since calling an empty std::function throws.
    for (CUpDownEdit* edit : m_edits)
        connect(edit, &QLineEdit::textChanged, this, [changed] { changed(); });
}

void CorrectionEdits::OnReset(std::function<void()> reset)
{
    connect(m_reset, &QToolButton::clicked, this, [reset] { reset(); });
}

CUpDownEdit* CorrectionEdits::Edit(int controlId) const
{
    // Searches the five edits alone, so IDC_RESET gives null; the button is reached through
    // ResetButton.
    for (CUpDownEdit* edit : m_edits)
        if (edit->objectName().toInt() == controlId)
            return edit;
    return nullptr;
}
