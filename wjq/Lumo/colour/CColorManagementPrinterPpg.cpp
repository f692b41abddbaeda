/*
 * Offers output profiles for one print destination and keeps the name of the chosen one. SetTarget
 * must run before the first showing, since OnInitDialog reads the target and runs only once. A
 * printer gets the single profile associated with it, other destinations the installed profiles
 * that pass the class filter. Inside a sheet OnApply passes the decision on; alone, it refuses an
 * empty choice itself.
 */
#include "Lumo/colour/CColorManagementPrinterPpg.h"

#include "Lumo/colour/CColorManagementDlg.h"
#include "Lumo/colour/ColourStrings.h"
#include "Ostra/IccReadDesc.h"
#include "platform/ColorDirectory.h"
#include "platform/MessageBox.h"
#include "platform/PrintSystem.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CColorManagementPrinterPpg::CColorManagementPrinterPpg(QWidget* parent)
    : CColorProfilePpg("225", QStringLiteral("Printer"), 1311,
                       QStringLiteral("Use the following color profile for this printer:"), parent)
{
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("1305"));
    // Keeps a target name that contains markup characters from being read as rich text.
    m_heading->setTextFormat(Qt::PlainText);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("1306"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(1);
    headingRow->addWidget(m_heading);
    headingRow->addWidget(line, 1);
    // The base constructor has already laid out the caption and list, so the heading is inserted
    // at position 0 to stand above them.
    PageLayout()->insertLayout(0, headingRow);
    m_explanation = new QLabel(this);
    m_explanation->setObjectName(QStringLiteral("1307"));
    m_explanation->setWordWrap(true);
    PageLayout()->addWidget(m_explanation);
    PageLayout()->addStretch();
}

void CColorManagementPrinterPpg::SetTarget(int kind, const CString& targetName, const QByteArray& devMode,
                                           const CString& profile)
{
    m_kind = kind;
    m_target = targetName;
    // Options are kept for a real printer only; TargetNone takes the printer branch in
    // OnInitDialog but with empty options.
    m_devMode = kind == TargetPrinter ? devMode : QByteArray();
    m_profile = profile;
}

void CColorManagementPrinterPpg::OnInitDialog()
{
    const bool bitmap = m_kind == TargetBitmap;
    // The heading runs into the etched line one pixel after its text.
    m_heading->setText((bitmap ? LoadColourString(IDS_PRINTING_TO_BITMAP) : PrintingToText(m_target)) +
                       QStringLiteral("  "));
    // Measured with the two trailing spaces included, so the line, which takes the rest of the
    // row, starts just after them.
    m_heading->setFixedWidth(m_heading->fontMetrics().horizontalAdvance(m_heading->text()));
    m_explanation->setText(LoadColourString(bitmap ? IDS_SELECT_BITMAP_PROFILE : IDS_SELECT_PRINTER_PROFILE));

    // The cursor override is a stack: a return added before restoreOverrideCursor would leave the
    // wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList profiles;
    if (m_kind == TargetPrinter || m_kind == TargetNone)
    {
        // Without a target name the printer is not asked. If no profile comes back, the list
        // starts with the load entry alone.
        const QString associated = m_target.isEmpty() ? QString() : PrintSystem::Global().DeviceIcmProfile(m_target, m_devMode);
        if (!associated.isEmpty())
            profiles << associated;
    }
    else
        profiles = InstalledColorProfiles();
    ClearEntries();
    AddProfiles(profiles, iccReadDesc::PrinterClasses, nullptr);
    FillList();
    int selected = -1;
    if (!m_profile.isEmpty())
    {
        // A printer's list holds at most its associated profile, so a different current profile is
        // added here to remain visible and selected.
        selected = FindProfile(m_profile);
        if (selected < 0)
            selected = InsertBeforeLoad(StoredEntry(m_profile));
    }
    Select(selected);
    QApplication::restoreOverrideCursor();
}

CString CColorManagementPrinterPpg::InfoText(const ColorProfileEntry& entry) const
{
    return entry.texts.copyright;
}

ProfileCheck CColorManagementPrinterPpg::CheckLoaded(const CString& path, ColorProfileEntry& entry) const
{
    // Any valid profile may be loaded for output.
    return ReadColorProfileEntry(path, nullptr, nullptr, entry);
}

UINT CColorManagementPrinterPpg::WrongKindMessage() const
{
    // The same message as for a file that is no profile at all, since CheckLoaded sets no limit on
    // class or colour space.
    return IDS_NOT_ICC_PROFILE;
}

bool CColorManagementPrinterPpg::OnApply()
{
    // An empty name is the result for no selection and for an entry that is not a profile.
    m_profile.clear();
    if (const ColorProfileEntry* entry = SelectedEntry(); entry && entry->kind == ColorProfileEntry::Profile)
        m_profile = entry->name;
    // The sheet accepts an empty profile while colour management is off, so the refusal below is
    // for the lone page.
    if (m_sheet)
        return m_sheet->ApplyChanges(m_index);
    if (m_profile.isEmpty())
    {
        MessageBox::Show(LoadColourString(IDS_PRINTER_PROFILE_REQUIRED), MB_OK | MB_ICONWARNING, QString(), this);
        return false;
    }
    return true;
}
