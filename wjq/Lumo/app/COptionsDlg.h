#pragma once
// The "Options" dialog: edits the view options (units, the size at which packs are viewed, how
// bitmaps print at same size). The view size is edited in the unit chosen on the dialog; switching
// the unit rewrites the edits in the new one. OK stores into Options::Instance(); Cancel changes
// nothing.

#include <QDialog>

class QLineEdit;
class QRadioButton;

class COptionsDlg : public QDialog
{
    Q_OBJECT

public:
    explicit COptionsDlg(QWidget* parent = nullptr);

    // Runs the dialog modally; QDialog::Accepted after OK.
    int DoModal() { return exec(); }

    // OK: stores the dialog's values and closes.
    void accept() override;

    // The edits read back in the unit they are written in, as inches: millimetres are read as
    // whole numbers and kept to two decimals of an inch; an edit without a number reads as 0.
    double ReadWidth() const;
    double ReadHeight() const;

private:
    // Writes both sizes into the edits, in millimetres (whole numbers) or inches (one decimal).
    void FillEdits(double width, double height, bool metric);
    double ReadEdit(const QLineEdit* edit) const;
    void OnUnitClicked();

    QRadioButton* m_inch = nullptr;
    QRadioButton* m_metric = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QRadioButton* m_pixelToPixel = nullptr;
    QRadioButton* m_sizeFromFile = nullptr;
    // The unit the edits are written in now.
    bool m_editsMetric = false;
};
