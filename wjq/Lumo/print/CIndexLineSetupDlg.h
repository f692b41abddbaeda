#pragma once
// The "Index Line" dialog: height, gap, position, alignment and text of the index line of one
// IndexLineSettings record. The button beside the text offers the field codes in a menu; a chosen
// code replaces the text's selection (and can be undone). OK writes the dialog into the record,
// unless the height or the gap is no whole number: then it says so and stays open on that edit.
// Cancel leaves the record alone. No range is put on height and gap.

#include "Lumo/print/IndexLineSettings.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QToolButton;

class CIndexLineSetupDlg : public QDialog
{
    Q_OBJECT

public:
    CIndexLineSetupDlg(IndexLineSettings& settings, QWidget* parent = nullptr);

    // Runs the dialog modally; QDialog::Accepted after OK.
    int DoModal() { return exec(); }

    void accept() override;

    // The code of menu item (1 to 7, in the order of the field-code table) replaces the text's
    // selection; nothing for another number (the menu dismissed).
    void InsertCode(int item);

private:
    void OnCodeButton();
    // The edit's whole number, or false after telling the operator and focusing the edit.
    bool ReadNumber(QLineEdit* edit, int& value);

    IndexLineSettings& m_settings;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_gap = nullptr;
    QComboBox* m_position = nullptr;
    QComboBox* m_align = nullptr;
    QLineEdit* m_text = nullptr;
    QToolButton* m_codes = nullptr;
};
