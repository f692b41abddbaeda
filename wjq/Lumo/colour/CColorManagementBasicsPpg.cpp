/*
 * Three public integers carry the page's state: the controls are filled from them on the first
 * showing and read back into them by OnApply. The sheet reads the integers and not the controls,
 * so OnApply stores them before it calls ApplyChanges. The two intent converters translate between
 * ICC numbers and rows of the list.
 */
#include "Lumo/colour/CColorManagementBasicsPpg.h"

#include "Lumo/colour/CColorManagementDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CColorManagementBasicsPpg::CColorManagementBasicsPpg(QWidget* parent)
    : CColorManagementPpg("223", QStringLiteral("Basics"), parent)
{
    m_enable = new QCheckBox(QStringLiteral("&Enable Color Management"), this);
    m_enable->setObjectName(QStringLiteral("1301"));
    m_faithful = new QRadioButton(
        QStringLiteral("&View the most faithful image reproduction possible on the monitor, without regard to the printer"),
        this);
    m_faithful->setObjectName(QStringLiteral("1302"));
    m_proof = new QRadioButton(QStringLiteral("View images on the monitor as they will appear when printed ('soft &proofing')"),
                               this);
    m_proof->setObjectName(QStringLiteral("1303"));
    m_intentList = new QComboBox(this);
    m_intentList->setObjectName(QStringLiteral("1304"));
    // The order of these rows is tied to IntentToItem; moving one means changing that table too.
    m_intentList->addItems({QStringLiteral("Perceptual (recommended)"), QStringLiteral("Saturation"),
                            QStringLiteral("Relative Colorimetric"), QStringLiteral("Absolute Colorimetric")});
    auto* intentLabel = new QLabel(QStringLiteral("Rendering &intent:"), this);
    intentLabel->setBuddy(m_intentList);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enable);
    layout->addWidget(m_faithful);
    layout->addWidget(m_proof);
    layout->addWidget(intentLabel);
    layout->addWidget(m_intentList);
    layout->addStretch();
    connect(m_enable, &QCheckBox::clicked, this, &CColorManagementBasicsPpg::OnBnClickedEnable);
}

int CColorManagementBasicsPpg::IntentToItem(int intent)
{
    // The list's order swaps relative colorimetric and saturation against ICC numbering.
    switch (intent)
    {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    // Takes intent 0 and also a number outside 0 to 3, which then shows as perceptual and is
    // stored as 0 on apply.
    default: return 0;
    }
}

int CColorManagementBasicsPpg::ItemToIntent(int item)
{
    // Swapping 1 and 2 is its own inverse, so one table serves both ways: intent 1 goes to row 2,
    // and row 2 comes back as intent 1. An empty selection, -1, gives intent 0.
    return IntentToItem(item);
}

void CColorManagementBasicsPpg::OnInitDialog()
{
    m_enable->setChecked(m_enabled != 0);
    (m_softProofing ? m_proof : m_faithful)->setChecked(true);
    m_intentList->setCurrentIndex(IntentToItem(m_intent));
    // setChecked does not emit clicked, so the enabled state has to be set by hand here.
    OnBnClickedEnable();
}

void CColorManagementBasicsPpg::OnBnClickedEnable()
{
    const bool on = m_enable->isChecked();
    m_faithful->setEnabled(on);
    m_proof->setEnabled(on);
    m_intentList->setEnabled(on);
}

bool CColorManagementBasicsPpg::OnApply()
{
    m_enabled = m_enable->isChecked() ? 1 : 0;
    // The radio button and the list are read even while disabled, so these choices survive
    // switching colour management off.
    m_softProofing = m_proof->isChecked() ? 1 : 0;
    m_intent = ItemToIntent(m_intentList->currentIndex());
    return m_sheet ? m_sheet->ApplyChanges(m_index) : true;
}
