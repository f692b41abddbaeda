#pragma once
// The "Print Bitmap Setup" dialog: how pages are written as bitmap files (resolution, file format,
// rotation, the look-up table applied to the output, sharpening). It edits a working copy of the
// print configuration (the printing setup's): OK writes into that copy, Cancel leaves it alone;
// whoever owns the copy decides whether it becomes the edited configuration.
//
// Controls (objectName = control id): 1323 "&DPI:" (editable list of resolutions), 1324
// "&Format:" (menu list), 1325-1328 rotation radios, 1156 "Apply &LUT" (the print tables, with
// "[none]" first), 1157 the button that opens the look-up-table editor, 1320 "&Sharpen", 1321
// "&Kernel" (menu list), 1322 "S&trength"; 1 OK, 2 Cancel.

#include "Lumo/controls/CDataExchange.h"
#include "platform/WinTypes.h"

#include <QDialog>

class CLUTsDlg;
class CMenuList;
class LutList;
class PrintConfig;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CPrintBitmapSetupDlg : public QDialog
{
    Q_OBJECT

public:
    // Edits config; the look-up tables offered are the print list of the process-wide collection.
    explicit CPrintBitmapSetupDlg(PrintConfig& config, QWidget* parent = nullptr);
    // The same over another list of tables (what the look-up-table editor then edits).
    CPrintBitmapSetupDlg(PrintConfig& config, LutList& tables, QWidget* parent = nullptr);

    // Runs the dialog modally; IDOK after OK, IDCANCEL otherwise.
    int DoModal();

    // OK: a resolution that is not a whole number, or a strength that is not one of 0 to 32767,
    // says so and keeps the dialog open on that box; a resolution not above 0 beeps and keeps it
    // open. Otherwise the values go into the configuration and the dialog closes.
    void accept() override;

    // The button beside "Apply &LUT": runs the look-up-table editor on the tables, starting at the
    // selected one; after its OK the list is filled again and shows the table chosen there.
    void OnBnClickedLuts();

protected:
    // Runs the look-up-table editor modally; its DoModal result (IDOK or IDCANCEL).
    virtual int RunLutEditor(CLUTsDlg& editor);

private:
    void OnInitDialog();
    // Shows (false) or reads (true) the dialog's values. Reading returns false when a box holds no
    // acceptable number (the message has been shown and the box has the focus).
    bool DoDataExchange(CDataExchange* dx);
    // The "[none]" entry, then every table by name; selects the table of id (exact), else "[none]".
    void FillLutList(const CString& id);
    CString SelectedLutId() const;
    void OnSharpenClicked();

    PrintConfig& m_config;
    LutList& m_tables;

    // The values exchanged with the controls.
    int m_dpiValue = 0;
    int m_formatValue = -1;
    int m_rotateValue = 0;
    bool m_sharpenOn = false;
    int m_kernelValue = -1;
    int m_strengthValue = 0;

    QComboBox* m_dpi = nullptr;
    CMenuList* m_format = nullptr;
    QRadioButton* m_rotate[4] = {};
    QComboBox* m_lut = nullptr;
    QPushButton* m_luts = nullptr;
    QCheckBox* m_sharpen = nullptr;
    CMenuList* m_kernel = nullptr;
    QLineEdit* m_strength = nullptr;
};
