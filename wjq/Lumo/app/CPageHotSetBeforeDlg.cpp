/*
 * Edits what is applied to a file before it prints: colour corrections, crop, pack and number of
 * copies. The crop is kept as fractions in the record and shown as whole percentages, with the
 * sign of y reversed, so LoadFrom and SaveTo must convert in opposite ways. SaveTo finds the
 * numeric edits by control id, which has to match the object names given in the constructor. The
 * pack list is filled from the page's own m_packs and refilled when SetPacks replaces it.
 */
#include "Lumo/app/CPageHotSetBeforeDlg.h"

#include "Lumo/controls/CUpDownEdit.h"
#include "Lumo/controls/DDX_TextWithDefault.h"
#include "Lumo/jobs/HotFolder.h"
#include "Lumo/print/CPacksCtl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The percentages the crop edits show: x × 100, -y × 100, scale × 100, to the nearest whole.
int Percent(double value)
{
    // Rounding matters because 0.29 * 100 comes out just below 29 in floating point, and a plain
    // cast would show 28.
    return static_cast<int>(std::lround(value * 100));
}
} // namespace

CPageHotSetBeforeDlg::CPageHotSetBeforeDlg(CPageHotSetDlg& panel, const CPacks& packs, QWidget* parent)
    : CPageHotSetAttributeDlg(panel, parent), m_packs(packs)
{
    setObjectName(QStringLiteral("212"));
    auto* layout = new QGridLayout(this);
    int row = 0;
    // Puts a caption and its edit on the current grid row and moves on by one. The row is captured
    // by reference, so the order of the calls is the order on screen.
    const auto upDown = [this, layout, &row](int id, int bitmapId, const char* caption, int minimum, int maximum) {
        auto* edit = new CUpDownEdit(minimum, maximum, 1, this);
        edit->setObjectName(QString::number(id));
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setObjectName(QString::number(bitmapId));
        label->setBuddy(edit);
        layout->addWidget(label, row, 0);
        layout->addWidget(edit, row, 1);
        ++row;
        connect(edit, &QLineEdit::textChanged, this, [this] { Changed(); });
        return edit;
    };
    const auto resetButton = [this](int id) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::number(id));
        button->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
        button->setAutoRaise(true);
        return button;
    };

    m_brightness = upDown(1088, 121, "Brightness", Corrections::BalanceMin, Corrections::BalanceMax);
    m_contrast = upDown(1089, 122, "Contrast", Corrections::ContrastMin, Corrections::ContrastMax);
    m_red = upDown(1090, 123, "Red", Corrections::BalanceMin, Corrections::BalanceMax);
    m_green = upDown(1091, 124, "Green", Corrections::BalanceMin, Corrections::BalanceMax);
    m_blue = upDown(1092, 125, "Blue", Corrections::BalanceMin, Corrections::BalanceMax);
    m_resetCorrections = resetButton(1096);
    layout->addWidget(m_resetCorrections, 0, 2);

    layout->addWidget(new QLabel(QStringLiteral("for bitmap files only:"), this), row++, 0, 1, 3);
    // Remembered for the reset button: five corrections use rows 0 to 4 and the caption row 5, so
    // the scale lands on row 6.
    const int cropRow = row;
    m_scale = upDown(1093, 118, "Scale %", 15, 500);
    m_x = upDown(1094, 119, "X %", -150, 150);
    m_y = upDown(1095, 120, "Y %", -150, 150);
    m_resetCrop = resetButton(1097);
    layout->addWidget(m_resetCrop, cropRow, 2);

    m_pack = new CPacksCtl(this);
    m_pack->setObjectName(QStringLiteral("1098"));
    auto* packLabel = new QLabel(QStringLiteral("Pac&k:"), this);
    packLabel->setBuddy(m_pack);
    layout->addWidget(packLabel, row, 0);
    layout->addWidget(m_pack, row++, 1, 1, 2);
    m_copies = new QLineEdit(this);
    m_copies->setObjectName(QStringLiteral("1099"));
    auto* copiesLabel = new QLabel(QStringLiteral("&Copies:"), this);
    copiesLabel->setBuddy(m_copies);
    m_copiesFromName = new QCheckBox(QStringLiteral("file(#).xxx"), this);
    m_copiesFromName->setObjectName(QStringLiteral("1122"));
    layout->addWidget(copiesLabel, row, 0);
    layout->addWidget(m_copies, row, 1);
    layout->addWidget(m_copiesFromName, row++, 2);
    // The row after the last control takes the spare height and keeps the controls together at the
    // top.
    layout->setRowStretch(row, 1);

    connect(m_resetCorrections, &QToolButton::clicked, this, [this] { OnResetCorrections(); });
    connect(m_resetCrop, &QToolButton::clicked, this, [this] { OnResetCrop(); });
    // activated is sent when the user picks an entry, not when code changes the current one, so it
    // suits marking the editor modified.
    connect(m_pack, QOverload<int>::of(&QComboBox::activated), this, [this] { Changed(); });
    connect(m_copies, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(m_copiesFromName, &QCheckBox::clicked, this, [this] { Changed(); });
    FillPacks();
    m_initialised = true;
}

void CPageHotSetBeforeDlg::LoadFrom(const HotFolder& folder)
{
    const Corrections& c = folder.corrections;
    m_brightness->SetValue(c.Brightness(), true);
    m_contrast->SetValue(c.Contrast(), true);
    m_red->SetValue(c.Red(), true);
    m_green->SetValue(c.Green(), true);
    m_blue->SetValue(c.Blue(), true);
    m_scale->SetValue(Percent(folder.crop.scale), true);
    m_x->SetValue(Percent(folder.crop.x), true);
    // A stored y of 0.25 is shown as -25, and SaveTo turns -25 back into 0.25.
    m_y->SetValue(Percent(-folder.crop.y), true);
    SelectPack(folder.packId);
    m_copies->setText(QString::number(folder.copies));
    m_copiesFromName->setChecked(folder.copiesFromName);
}

// Refuses nothing, so it always returns true: texts that are no number read as defaults and the
// copies are clamped. Copies of 40000 become 32767 and -3 becomes 0.
bool CPageHotSetBeforeDlg::SaveTo(HotFolder& folder)
{
    CDataExchange dx(this, true);
    // The default is both the starting value and the fallback: 100 for the scale, 1 for the copies
    // and 0 for the others.
    const auto read = [&dx](int id, int defaultValue) {
        int value = defaultValue;
        DDX_TextWithDefault(&dx, id, value, defaultValue);
        return value;
    };
    // In order the ids are red, green, blue, brightness and contrast, which differs from the order
    // on screen.
    folder.corrections.Set(read(1090, 0), read(1091, 0), read(1092, 0), read(1088, 0), read(1089, 0), 0);
    // The fields that the record does not store stay as they were.
    CropScale crop(read(1094, 0) / 100.0, -read(1095, 0) / 100.0, read(1093, 100) / 100.0);
    crop.flag = folder.crop.flag;
    crop.reserved1 = folder.crop.reserved1;
    crop.reserved2 = folder.crop.reserved2;
    // Edits showing x 25, y 10 and scale 150 arrive here as 0.25, -0.1 and 1.5.
    folder.crop = crop;
    folder.packId = SelectedPackId();
    // Stored in 16 bits: a count past them is held at the largest, a negative one counts as 0.
    folder.copies = static_cast<std::int16_t>(std::clamp(read(1099, 1), 0, int(std::numeric_limits<std::int16_t>::max())));
    folder.copiesFromName = m_copiesFromName->isChecked();
    return true;
}

void CPageHotSetBeforeDlg::SetPacks(const CPacks& packs)
{
    // The new collection must be in place first, as FillPacks reads the member.
    m_packs = packs;
    FillPacks();
}

void CPageHotSetBeforeDlg::OnResetCorrections()
{
    for (CUpDownEdit* edit : {m_brightness, m_contrast, m_red, m_green, m_blue})
        edit->SetValue(0, true);
    // Called explicitly because an edit that already showed 0 sends no textChanged.
    Changed();
}

void CPageHotSetBeforeDlg::OnResetCrop()
{
    // The same neutral values that SaveTo falls back to: full size and no shift.
    m_scale->SetValue(100, true);
    m_x->SetValue(0, true);
    m_y->SetValue(0, true);
    Changed();
}

void CPageHotSetBeforeDlg::FillPacks()
{
    m_pack->FillPacks(m_packs);
}

void CPageHotSetBeforeDlg::SelectPack(const CString& id)
{
    // An id that the pack list does not know falls back to the entry with an empty id.
    if (!m_pack->SelectPackById(id))
        m_pack->SelectPackById(CString());
}

CString CPageHotSetBeforeDlg::SelectedPackId() const
{
    return m_pack->GetSelectedPack().GetId();
}
