#pragma once
// The "Printing setup" dialog. It works on a private copy of the edited print configuration and
// stores the copy back whole on OK; Cancel drops it (what a plug-in's properties or profile saved
// into the plug-in's own settings stays saved). The operator chooses where output goes (a printer
// or printer plug-in from one list, or bitmap files), the destination's options and colour
// profile, paper selection, alignment, index line and cut marks per kind of page, and how output
// files are named.
//
// Controls by objectName: radios "1317" printer / "1318" bitmap file, list "1130", buttons
// "properties", "setup", "1219" ("..." for the profile) and "configure", profile box "1315",
// paper radios "1168" / "1134" / "1166", checks "1146", "1162", "1047", "1329", "1148", "1167",
// align list "1147", the tab bar "tabs", path "1139" with "1140", prefix "1136", extension
// "1138", name-use radios "1135" / "1137", next number "1132", OK "1" and Cancel "2".

#include "Lumo/print/PrintConfig.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

class CPrinterSetupDlg : public QDialog
{
    Q_OBJECT

public:
    // One entry of the destination list.
    struct Destination
    {
        int kind = 0; // 0 printer, 1 plug-in
        PrinterRecord printer;
        ComponentInfo plugIn;
        CString text;
    };
    // What the enabling rules go by.
    enum Kind
    {
        KindNone = -1,
        KindPrinter = 0,
        KindBitmap = 1,
        KindPlugIn = 2,
    };

    explicit CPrinterSetupDlg(QWidget* parent = nullptr);
    ~CPrinterSetupDlg() override;

    // Runs the dialog modally; QDialog::Accepted after OK.
    int DoModal() { return exec(); }

    // Copies the edited configuration, fills the list and the controls. Runs when the dialog is
    // first shown.
    void OnInitDialog();
    // OK: refuses an empty profile while colour management is on, else stores the copy.
    void accept() override;

    const PrintConfig& WorkingCopy() const { return m_config; }
    const QList<Destination>& Destinations() const { return m_destinations; }
    int SelectedDestination() const;
    Kind DestinationKind() const;

    // The tab shown when the dialog opens; kept while the program runs.
    static int& RememberedTab();

    // The extension of a bitmap format's files ("tif", "tga", "bmp", "jpg", "png"); empty for
    // another code.
    static CString ExtensionOfFormat(int format);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillDestinations();
    void UpdateEnabling();
    void RefreshProfile();
    void OnDestinationRadio();
    void OnSelChange();
    void OnTabChanged(int tab);
    void ShowTab(int tab);
    void OnBrowse();
    void OnProperties();
    void OnSetup();
    void OnProfile();
    void OnConfigure();
    CString& CurrentPath();

    PrintConfig m_config;
    QList<Destination> m_destinations;
    bool m_initialised = false;
    bool m_colorManagement = false;
    CString m_bitmapProfile;
    CString m_printerPath;
    CString m_bitmapPath;
    int m_align[2] = {0, 0};
    bool m_indexLine[2] = {false, false};
    int m_tab = 0;

    QRadioButton* m_toPrinter = nullptr;
    QRadioButton* m_toBitmap = nullptr;
    QComboBox* m_list = nullptr;
    QPushButton* m_properties = nullptr;
    QPushButton* m_setup = nullptr;
    QLineEdit* m_profile = nullptr;
    QPushButton* m_profileButton = nullptr;
    QRadioButton* m_paper[3] = {};
    QCheckBox* m_customOnly = nullptr;
    QCheckBox* m_separatePages = nullptr;
    QTabBar* m_tabs = nullptr;
    QComboBox* m_alignList = nullptr;
    QCheckBox* m_indexLineOn = nullptr;
    QPushButton* m_configure = nullptr;
    QCheckBox* m_cutMarks = nullptr;
    QCheckBox* m_toFile = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_copies = nullptr;
    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_ext = nullptr;
    QRadioButton* m_useOriginal = nullptr;
    QRadioButton* m_useSequential = nullptr;
    QLineEdit* m_nextNumber = nullptr;
};

// The bitmap output set-up over the working copy; true when it was closed with OK.
bool RunBitmapOutputSetup(PrintConfig& config, QWidget* parent);
// The index-line dialog over the bitmap pages' index-line settings, which its OK changes at once.
void RunBitmapIndexLineSetup(QWidget* parent);
