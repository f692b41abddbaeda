#pragma once
// The "Batch" page of the hot-folder editor: whether loose bitmap files are collected into one
// batch, what closes the batch (a quiet time, a trigger file) and how its pages are sorted.

#include "Lumo/app/CPageHotSetAttributeDlg.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class CPageHotSetBatchDlg : public CPageHotSetAttributeDlg
{
    Q_OBJECT

public:
    explicit CPageHotSetBatchDlg(CPageHotSetDlg& panel, QWidget* parent = nullptr);

    void LoadFrom(const HotFolder& folder) override;
    // The quiet time must be a whole number of minutes from 0 to 32767 while its edit is in use.
    bool SaveTo(HotFolder& folder) override;

private:
    // Everything hangs on batch printing; the quiet time and the trigger pattern on their switches,
    // the numeric sort on sorting by name.
    void UpdateEnabling();

    QCheckBox* m_batchPrinting = nullptr;
    QCheckBox* m_closeAfterInactivity = nullptr;
    QLineEdit* m_minutes = nullptr;
    QCheckBox* m_closeOnTrigger = nullptr;
    QLineEdit* m_triggerPattern = nullptr;
    QRadioButton* m_byName = nullptr;
    QRadioButton* m_byTime = nullptr;
    QCheckBox* m_numerically = nullptr;
    QCheckBox* m_reverse = nullptr;
};
