#pragma once
// The options of a printer, edited in a dialog of our own built from what the printer supports:
// paper (with a size of one's own when the printer takes custom sizes), orientation, copies and
// the printer's further options. It stands where a driver's document-properties dialog would.
//
// Controls by objectName: "paper", "customWidth" and "customLength" (millimetres, enabled for the
// custom entry), "orientation", "copies", one list per further option named after it, and the
// dialog's OK and Cancel buttons.

#include "platform/PrintSystem.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

class PrinterOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    // dm is read into the controls now and written back when the dialog is accepted.
    PrinterOptionsDialog(const QString& printer, const PrinterCapabilities& caps, DevMode& dm,
                         QWidget* parent = nullptr);

    // Runs the dialog modally (or through the hook); IDOK when accepted, else IDCANCEL.
    int Run();

    // Answers the dialog in place of the user, for tests: the hook gets the dialog, shown but not
    // modal, may work its controls, and returns QDialog::Accepted or Rejected. Returns the hook it
    // replaces.
    using Hook = std::function<int(PrinterOptionsDialog&)>;
    static Hook SetHook(Hook hook);

    void accept() override;

private:
    void PaperChanged();

    const PrinterCapabilities& m_caps;
    DevMode& m_dm;
    QComboBox* m_paper = nullptr;
    QDoubleSpinBox* m_customWidth = nullptr;
    QDoubleSpinBox* m_customLength = nullptr;
    QComboBox* m_orientation = nullptr;
    QSpinBox* m_copies = nullptr;
    QList<QComboBox*> m_options;
};
