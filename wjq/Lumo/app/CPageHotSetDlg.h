#pragma once
// The editor panel of the Automatic Settings tab: four pages ("General", "Batch",
// "Pre-Processing", "Post-Processing") over the record of the selected hot folder. The panel holds
// the record as last loaded or applied; edits stay in the controls until they are applied, and
// "Revert" brings the controls back to the held record. With no folder selected the panel shows a
// default record and is disabled.

#include "Lumo/jobs/HotFolder.h"

#include <QList>
#include <QWidget>

class CPacks;
class CPageHotDlg;
class CPageHotSetAfterDlg;
class CPageHotSetAttributeDlg;
class CPageHotSetBatchDlg;
class CPageHotSetBeforeDlg;
class CPageHotSetGeneralDlg;
class QPushButton;
class QTabWidget;

class CPageHotSetDlg : public QWidget
{
    Q_OBJECT

public:
    CPageHotSetDlg(CPageHotDlg& owner, const CPacks& packs, QWidget* parent = nullptr);

    // Holds a copy of the record, enables the pages and shows the record; nothing is modified.
    void Load(const HotFolder& folder);
    // Holds a default record, shows it and disables the pages.
    void Clear();
    // Reads the four pages into the record, in page order. When a page refuses an entry it is
    // shown, the record is left as it was and the call returns false.
    bool SaveTo(HotFolder& folder);
    // Enables "Apply" and "Revert"; every change on a page calls it.
    void SetModified();
    // The held record becomes a copy of folder (after it was applied); "Apply" and "Revert" go off.
    void SetApplied(const HotFolder& folder);
    // Shows the held record again.
    void OnRevert();

    bool HasRecord() const { return m_hasRecord; }
    const HotFolder& HeldRecord() const { return m_record; }
    bool IsModified() const;

    CPageHotSetGeneralDlg& General() { return *m_general; }
    CPageHotSetBatchDlg& Batch() { return *m_batch; }
    CPageHotSetBeforeDlg& Before() { return *m_before; }
    CPageHotSetAfterDlg& After() { return *m_after; }
    QTabWidget* Tabs() const { return m_tabs; }

private:
    void ShowRecord();
    void SetButtons(bool enable);

    CPageHotDlg& m_owner;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_revert = nullptr;
    CPageHotSetGeneralDlg* m_general = nullptr;
    CPageHotSetBatchDlg* m_batch = nullptr;
    CPageHotSetBeforeDlg* m_before = nullptr;
    CPageHotSetAfterDlg* m_after = nullptr;
    QList<CPageHotSetAttributeDlg*> m_pages; // in tab order
    HotFolder m_record;
    bool m_hasRecord = false;
    bool m_initialised = false;
};
