/*
 * Keeps m_entries and the combo box matched row for row, separators included, so one index serves
 * both. A derived page calls ClearEntries, adds its entries, calls FillList and then Select.
 * m_selected is the last accepted choice; while OnSelChange judges a new row, the combo box may
 * already stand elsewhere. m_changing silences the signals caused by the page's own updates, and
 * RefreshLines shows the details of the accepted entry.
 */
#include "Lumo/colour/CColorProfilePpg.h"

#include "Lumo/colour/BrowseForProfile.h"
#include "Lumo/colour/ColourStrings.h"
#include "Lumo/controls/ElidedLabel.h"
#include "Ostra/ProfilePaths.h"
#include "platform/MessageBeep.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace
{
CString NameForm(const CString& nameOrPath)
{
    // ProfilePathToName changes its argument, so it works on a copy.
    CString name = nameOrPath;
    ProfilePathToName(name);
    return name;
}
} // namespace

CColorProfilePpg::CColorProfilePpg(const char* dialogId, const QString& title, int listId, const QString& caption,
                                   QWidget* parent)
    : CColorManagementPpg(dialogId, title, parent)
{
    m_layout = new QVBoxLayout(this);
    m_list = new QComboBox(this);
    m_list->setObjectName(QString::number(listId));
    // The width follows the minimum length set below and not the longest entry, so a long profile
    // name does not widen the page.
    m_list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_list->setMinimumContentsLength(40);
    auto* label = new QLabel(caption, this);
    label->setBuddy(m_list);
    m_info = new ElidedLabel(ElidedLabel::EndEllipsis, this);
    m_info->setObjectName(QStringLiteral("1309"));
    m_path = new ElidedLabel(ElidedLabel::PathEllipsis, this);
    m_path->setObjectName(QStringLiteral("1310"));
    m_layout->addWidget(label);
    m_layout->addWidget(m_list);
    m_layout->addWidget(m_info);
    m_layout->addWidget(m_path);
    // This signal is also emitted for changes made by code, which is why the methods that alter
    // the list set m_changing around their work.
    connect(m_list, qOverload<int>(&QComboBox::currentIndexChanged), this, &CColorProfilePpg::OnSelChange);
}

const ColorProfileEntry* CColorProfilePpg::SelectedEntry() const
{
    if (m_selected < 0 || m_selected >= m_entries.size())
        return nullptr;
    // Points into m_entries, so it must not be used after entries are added, inserted or cleared.
    return &m_entries[m_selected];
}

void CColorProfilePpg::ClearEntries()
{
    m_changing = true;
    m_entries.clear();
    m_list->clear();
    m_selected = -1;
    // Until FillList runs again, InsertBeforeLoad changes m_entries alone.
    m_filled = false;
    m_changing = false;
    RefreshLines();
}

void CColorProfilePpg::AddEntry(const ColorProfileEntry& entry)
{
    m_entries << entry;
}

void CColorProfilePpg::AddProfiles(const QStringList& paths, const std::uint32_t* classes,
                                   const std::uint32_t* colorSpaces)
{
    bool added = false;
    for (const QString& path : paths)
    {
        ColorProfileEntry entry;
        entry.kind = ColorProfileEntry::Profile;
        entry.code = -2;
        entry.name = NameForm(path);
        entry.path = path;
        // Files that are not profiles of the kind wanted are left out without a word.
        if (ReadColorProfileEntry(path, classes, colorSpaces, entry) != ProfileCheck::Accepted)
            continue;
        AddEntry(entry);
        added = true;
    }
    // The separator depends on something having been added: one accepted profile gives profile,
    // separator, load, while none gives just load, without a stray line above it.
    if (added)
        AddEntry(ColorProfileEntry::MakeSeparator());
    ColorProfileEntry load;
    load.kind = ColorProfileEntry::Load;
    load.name = LoadColourString(IDS_LOAD_PROFILE);
    AddEntry(load);
}

void CColorProfilePpg::FillList()
{
    m_changing = true;
    m_list->clear();
    for (const ColorProfileEntry& entry : m_entries)
    {
        // A separator takes up a row of its own in the combo box, which keeps the indexes equal to
        // those of m_entries.
        if (entry.kind == ColorProfileEntry::Separator)
            m_list->insertSeparator(m_list->count());
        else
            m_list->addItem(entry.DisplayText());
    }
    // A combo box selects its first row by itself when items are added to an empty one; this
    // undoes that.
    m_list->setCurrentIndex(-1);
    m_selected = -1;
    m_filled = true;
    m_changing = false;
    RefreshLines();
}

int CColorProfilePpg::FindProfile(const CString& nameOrPath) const
{
    // Both sides are brought to the same form and compared without regard to case, so a caller may
    // pass a name or a full path.
    const CString name = NameForm(nameOrPath);
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].kind == ColorProfileEntry::Profile &&
            NameForm(m_entries[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int CColorProfilePpg::InsertBeforeLoad(ColorProfileEntry entry)
{
    entry.kind = ColorProfileEntry::Profile;
    entry.code = -2;
    // Falls back on the end of the list when there is no load entry. With profile, separator,
    // load, the new entry goes in at 2 and load moves to 3.
    int at = m_entries.size();
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].kind == ColorProfileEntry::Load)
            at = i;
    m_entries.insert(at, entry);
    if (m_filled)
    {
        m_changing = true;
        m_list->insertItem(at, entry.DisplayText());
        // A selection at or below the insertion point moves down one row with its entry.
        if (m_selected >= at)
            ++m_selected;
        m_changing = false;
    }
    return at;
}

ColorProfileEntry CColorProfilePpg::StoredEntry(const CString& nameOrPath)
{
    ColorProfileEntry entry;
    entry.kind = ColorProfileEntry::Profile;
    entry.code = -2;
    entry.name = NameForm(nameOrPath);
    entry.path = nameOrPath;
    // Listed whatever is found; a file that cannot be read says so on the information line.
    if (!ProfileNameToPath(entry.path) ||
        ReadColorProfileEntry(entry.path, nullptr, nullptr, entry) != ProfileCheck::Accepted)
        entry.unreadable = true;
    return entry;
}

void CColorProfilePpg::Select(int index)
{
    m_changing = true;
    m_list->setCurrentIndex(index);
    m_changing = false;
    // Set by hand because OnSelChange is silenced above; an index outside the entries counts as no
    // selection.
    m_selected = index >= 0 && index < m_entries.size() ? index : -1;
    RefreshLines();
}

// Judges the row the user landed on and finishes by calling Select, with either an accepted row or
// the earlier one. The load entry is never left selected: it opens the file dialog and is replaced
// by the profile found or inserted.
void CColorProfilePpg::OnSelChange(int index)
{
    if (m_changing)
        return;
    const int old = m_selected;
    const int count = m_entries.size();
    if (index < 0 || index >= count)
    {
        Select(-1);
        return;
    }
    if (!m_entries[index].Selectable())
    {
        // Carries on in the direction of travel: from row 0 onto a separator at 1 the choice goes
        // on to 2, and from 2 onto 1 it goes back to 0.
        const int step = index > old ? 1 : -1;
        while (index >= 0 && index < count && !m_entries[index].Selectable())
            index += step;
        // No selectable row lies in that direction, so the earlier choice returns.
        if (index < 0 || index >= count)
        {
            Select(old);
            return;
        }
    }
    if (m_entries[index].kind == ColorProfileEntry::Load)
    {
        CString path;
        // The current profile's name is passed in as the starting value, and the same variable
        // receives the chosen file.
        if (const ColorProfileEntry* current = SelectedEntry(); current && current->kind == ColorProfileEntry::Profile)
            path = current->name;
        if (!BrowseForProfile(path, this))
        {
            Select(old);
            return;
        }
        // A profile that is already listed is selected where it stands, without a second entry or
        // another check.
        int found = FindProfile(path);
        if (found < 0)
        {
            ColorProfileEntry entry;
            entry.kind = ColorProfileEntry::Profile;
            entry.code = -2;
            entry.name = NameForm(path);
            entry.path = path;
            // Stays 0 when the file is accepted; another value names the message to show.
            UINT message = 0;
            switch (CheckLoaded(path, entry))
            {
            case ProfileCheck::Accepted: break;
            case ProfileCheck::WrongKind: message = WrongKindMessage(); break;
            case ProfileCheck::NotProfile: message = IDS_NOT_ICC_PROFILE; break;
            case ProfileCheck::Unreadable: message = IDS_PROFILE_FILE_PROBLEM; break;
            }
            if (message)
            {
                MessageBeep(MB_ICONWARNING);
                // The earlier row is restored before the message appears, so the list does not
                // show the load entry while the box is open.
                Select(old);
                MessageBox::Show(LoadColourString(message), MB_OK | MB_ICONWARNING, QString(), this);
                return;
            }
            found = InsertBeforeLoad(entry);
        }
        index = found;
    }
    Select(index);
}

void CColorProfilePpg::RefreshLines()
{
    const ColorProfileEntry* entry = SelectedEntry();
    if (!entry)
    {
        m_info->clear();
        m_path->clear();
        return;
    }
    // The file problem takes precedence over InfoText, so the derived pages need not test for an
    // unreadable entry.
    m_info->setText(entry->unreadable ? LoadColourString(IDS_PROFILE_FILE_PROBLEM) : InfoText(*entry));
    m_path->setText(entry->kind == ColorProfileEntry::Profile ? entry->path : CString());
}
