#pragma once
// One page of the hot-folder editor: it shows some fields of the edited record and reads them back.
// Every change on a page marks the editor modified, so "Apply" and "Revert" come alive.

#include <QWidget>

class CPageHotSetDlg;
class HotFolder;

class CPageHotSetAttributeDlg : public QWidget
{
    Q_OBJECT

public:
    CPageHotSetAttributeDlg(CPageHotSetDlg& panel, QWidget* parent = nullptr);

    // Puts the record's fields into the controls.
    virtual void LoadFrom(const HotFolder& folder) = 0;
    // Reads the controls into the record's fields. An entry that cannot be taken is named to the
    // operator, gets the focus, and the call returns false; the fields may then be half written,
    // so callers save into a copy.
    virtual bool SaveTo(HotFolder& folder) = 0;
    // Enables or disables every control of the page, then the page itself.
    virtual void EnableAll(bool enable);

protected:
    // Marks the editor modified.
    void Changed();
    // The page's own window is enabled (whatever its parents are).
    bool IsPageEnabled() const { return !testAttribute(Qt::WA_ForceDisabled); }

    CPageHotSetDlg& m_panel;
    bool m_initialised = false;
};
