#pragma once
// The "General" page of the hot-folder editor: the folder's description, its path (typed or picked)
// and whether its sub-directories are scanned too.

#include "Lumo/app/CPageHotSetAttributeDlg.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class CPageHotSetGeneralDlg : public CPageHotSetAttributeDlg
{
    Q_OBJECT

public:
    explicit CPageHotSetGeneralDlg(CPageHotSetDlg& panel, QWidget* parent = nullptr);

    void LoadFrom(const HotFolder& folder) override;
    bool SaveTo(HotFolder& folder) override;

    // "&Browse": the folder picker, starting at the path; a different folder becomes the path.
    void OnBrowse();

private:
    QLineEdit* m_description = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_subDirectories = nullptr;
};
