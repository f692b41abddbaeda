#pragma once
// The "Post-Processing" page of the hot-folder editor: what happens to a file once it has printed
// (deleted, renamed with a prefix, moved into a sub-directory beside it).

#include "Lumo/app/CPageHotSetAttributeDlg.h"

class QLineEdit;
class QRadioButton;

class CPageHotSetAfterDlg : public CPageHotSetAttributeDlg
{
    Q_OBJECT

public:
    explicit CPageHotSetAfterDlg(CPageHotSetDlg& panel, QWidget* parent = nullptr);

    // An action other than the three shows no choice.
    void LoadFrom(const HotFolder& folder) override;
    // No choice stores action 0 (the file stays as it is). The printed file must stay in its folder:
    // the prefix of a rename is part of the file name (no '\' or '/'), and the sub-directory of a
    // move is one folder name beside the file (no '\' or '/', not "." or "..").
    bool SaveTo(HotFolder& folder) override;

private:
    void UpdateEnabling();

    QRadioButton* m_delete = nullptr;
    QRadioButton* m_prefixChoice = nullptr;
    QRadioButton* m_moveChoice = nullptr;
    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_subDirectory = nullptr;
};
