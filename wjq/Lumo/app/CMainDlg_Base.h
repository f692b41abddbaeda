#pragma once
// The base of the main window: the pack collection that the window edits and hands to the
// hot-folder passes (loaded from the settings when the window is made), the window's icon, and
// whether the print task is busy.

#include "Lumo/print/CPacks.h"

#include <QDialog>

class CMainDlg_Base : public QDialog
{
    Q_OBJECT

public:
    explicit CMainDlg_Base(QWidget* parent = nullptr);

    // True while the print task runs.
    virtual bool IsBusy() const = 0;

    CPacks& Packs() { return m_packs; }
    const CPacks& Packs() const { return m_packs; }

protected:
    CPacks m_packs;
};
