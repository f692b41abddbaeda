#pragma once
// What the Bitmaps and Printer pages share: a drop-down list of profile entries (ending in
// "Load..."), the information line under it and the selected profile's full path. Separators are
// passed over in the direction the selection moved; "Load..." lets the operator pick a file,
// which joins the list when the page takes it.

#include "Lumo/colour/CColorManagementPpg.h"
#include "Lumo/colour/ColorProfileEntry.h"

#include <QList>

class ElidedLabel;
class QComboBox;
class QVBoxLayout;

class CColorProfilePpg : public CColorManagementPpg
{
    Q_OBJECT

public:
    const QList<ColorProfileEntry>& Entries() const { return m_entries; }
    // The selected entry; -1 for none.
    int GetSelectedIndex() const { return m_selected; }
    const ColorProfileEntry* SelectedEntry() const;

    QComboBox* List() const { return m_list; }
    ElidedLabel* InfoLine() const { return m_info; }
    ElidedLabel* PathLine() const { return m_path; }

protected:
    // listId: the control id of the list, under the caption text.
    CColorProfilePpg(const char* dialogId, const QString& title, int listId, const QString& caption, QWidget* parent);

    // The information line for an entry.
    virtual CString InfoText(const ColorProfileEntry& entry) const = 0;
    // Reads a file the operator loaded (a full path) into entry; Accepted when the page takes it.
    virtual ProfileCheck CheckLoaded(const CString& path, ColorProfileEntry& entry) const = 0;
    // The message for a loaded file of the wrong kind.
    virtual UINT WrongKindMessage() const = 0;

    // Building the list: entries are appended, and the list shows them all once filled.
    void ClearEntries();
    void AddEntry(const ColorProfileEntry& entry);
    // Adds every profile in paths that passes the lists' check, then a separator when one was
    // added, then "Load...".
    void AddProfiles(const QStringList& paths, const std::uint32_t* classes, const std::uint32_t* colorSpaces);
    void FillList();
    // The profile entry for a name or path (compared in name form, ignoring case); -1 when none.
    int FindProfile(const CString& nameOrPath) const;
    // Inserts a profile entry just before "Load..." (at the end when there is none), reading its
    // texts when the file can be read; its index.
    int InsertBeforeLoad(ColorProfileEntry entry);
    // An entry for a stored profile, listed without a check; its texts are read when the file
    // can be, else it is marked unreadable.
    static ColorProfileEntry StoredEntry(const CString& nameOrPath);
    // Selects an entry without the checks of a selection change.
    void Select(int index);

    QVBoxLayout* PageLayout() const { return m_layout; }

private:
    void OnSelChange(int index);
    void RefreshLines();

    QList<ColorProfileEntry> m_entries;
    int m_selected = -1;
    bool m_changing = false;
    // The list shows the entries (FillList has run).
    bool m_filled = false;
    QComboBox* m_list = nullptr;
    ElidedLabel* m_info = nullptr;
    ElidedLabel* m_path = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
