/*
 * Offers a "no source space" entry, the built-in spaces, the matching installed profiles and a
 * load entry, and reduces the choice to a code with a path. Code -1 stands for none, 1 and up for
 * a built-in space, and -2 for a profile, which the path then identifies. OnApply leaves 0 when
 * nothing usable is selected, and the sheet then keeps the bitmap space it already had. The base
 * class runs the list and calls back for the information text and the check of a loaded file.
 */
#include "Lumo/colour/CColorManagementBitmapsPpg.h"

#include "Lumo/colour/CColorManagementDlg.h"
#include "Lumo/colour/ColourStrings.h"
#include "Ostra/IccReadDesc.h"
#include "Ostra/StandardColorSpaces.h"
#include "platform/ColorDirectory.h"

#include <QLabel>
#include <QVBoxLayout>

CColorManagementBitmapsPpg::CColorManagementBitmapsPpg(QWidget* parent)
    : CColorProfilePpg("224", QStringLiteral("Bitmaps"), 1308,
                       QStringLiteral("Use the following color space for bitmap files:"), parent)
{
    auto* note = new QLabel(
        QStringLiteral("This setting does not apply to Brackenly print job files, except those sent from an old version "
                       "of a Yxo application. The latest versions of the Brackenly Yxo applications send the color "
                       "space information through in the print job (.zqm) files."),
        this);
    note->setWordWrap(true);
    PageLayout()->addWidget(note);
    PageLayout()->addStretch();
}

void CColorManagementBitmapsPpg::OnInitDialog()
{
    // The entries are gathered first and put in the list by FillList. Select has to follow,
    // because FillList resets the selection to none.
    ClearEntries();
    ColorProfileEntry none;
    none.kind = ColorProfileEntry::None;
    none.code = -1;
    none.name = LoadColourString(IDS_NO_SOURCE_SPACE);
    AddEntry(none);
    for (int code = 1; code <= StandardColorSpaces::Count; ++code)
    {
        ColorProfileEntry builtIn;
        builtIn.kind = ColorProfileEntry::BuiltIn;
        builtIn.code = code;
        builtIn.name = QString::fromLatin1(StandardColorSpaces::Row(code).displayName);
        AddEntry(builtIn);
    }
    AddEntry(ColorProfileEntry::MakeSeparator());
    AddProfiles(InstalledColorProfiles(), iccReadDesc::SourceClasses, iccReadDesc::SourceColorSpaces);
    FillList();

    int selected = -1;
    // All profile entries share code -2, so the code cannot tell them apart and the search goes by
    // the profile's path instead.
    if (m_code == -2)
    {
        if (!m_path.isEmpty())
        {
            selected = FindProfile(m_path);
            // A stored profile stays listed even when its file has gone.
            if (selected < 0)
                selected = InsertBeforeLoad(StoredEntry(m_path));
        }
    }
    else
    {
        // Stops at the first match: code -1 is found at index 0 and code 1 at index 1. The load
        // entry is passed over because it is an action and not a colour space. Code 0 belongs to
        // no entry that can be matched, so nothing is selected.
        for (int i = 0; i < Entries().size() && selected < 0; ++i)
            if (Entries()[i].Selectable() && Entries()[i].kind != ColorProfileEntry::Load && Entries()[i].code == m_code)
                selected = i;
    }
    Select(selected);
}

CString CColorManagementBitmapsPpg::InfoText(const ColorProfileEntry& entry) const
{
    switch (entry.kind)
    {
    case ColorProfileEntry::None: return LoadColourString(IDS_NONE_EXPLAINED);
    case ColorProfileEntry::BuiltIn: return LoadColourString(IDS_BUILT_IN_EXPLAINED);
    default: return entry.texts.copyright;
    }
}

ProfileCheck CColorManagementBitmapsPpg::CheckLoaded(const CString& path, ColorProfileEntry& entry) const
{
    // A loaded source profile may be of any class, as long as it holds RGB data.
    return ReadColorProfileEntry(path, nullptr, iccReadDesc::SourceColorSpaces, entry);
}

UINT CColorManagementBitmapsPpg::WrongKindMessage() const
{
    return IDS_NOT_RGB_PROFILE;
}

bool CColorManagementBitmapsPpg::OnApply()
{
    // Cleared first, so that an empty selection leaves code 0 and no path from an earlier choice.
    m_code = 0;
    m_path.clear();
    if (const ColorProfileEntry* entry = SelectedEntry(); entry && entry->kind != ColorProfileEntry::Load)
    {
        m_code = entry->code;
        if (entry->kind == ColorProfileEntry::Profile)
            m_path = entry->path;
    }
    return m_sheet ? m_sheet->ApplyChanges(m_index) : true;
}
