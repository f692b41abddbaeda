/*
 * Lets the operator choose where output goes (a printer, a printer plug-in or bitmap files), with
 * its colour profile, paper handling, alignment and file naming. The first show loads a working
 * configuration; the controls, the destination entries and a few members hold the edits until
 * accept gathers them for SetEditedPrintConfig. Printers and plug-ins share one list, and
 * m_destinations runs parallel to it, so an index means the same in both. RefreshProfile and
 * UpdateEnabling follow a change of destination. m_initialised keeps signals raised during loading
 * from running handlers on half-set controls.
 */
#include "Lumo/colour/CPrinterSetupDlg.h"

#include "Lumo/colour/CColorManagement.h"
#include "Lumo/colour/CColorManagementDlg.h"
#include "Lumo/colour/CColorManagementPrinterPpg.h"
#include "Lumo/colour/CPrintBitmapSetupDlg.h"
#include "Lumo/colour/ColourStrings.h"
#include "Lumo/controls/DDX_TextWithDefault.h"
#include "Lumo/controls/DialogButtons.h"
#include "Lumo/foundation/FolderPicker.h"
#include "Lumo/foundation/ShowCaughtException.h"
#include "Lumo/print/CIndexLineSetupDlg.h"
#include "Lumo/print/IPrinterPlugIn.h"
#include "Lumo/print/PlugInLoader.h"
#include "platform/MessageBox.h"
#include "platform/PrintSystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Gives the control its id as object name and returns it with its own type, so that creating and
// naming fit in one expression.
template <class T>
T* Control(T* control, const QString& id)
{
    control->setObjectName(id);
    return control;
}

QRadioButton* Radio(const QString& text, const char* id, QWidget* parent)
{
    return Control(new QRadioButton(text, parent), QLatin1String(id));
}

QCheckBox* Check(const QString& text, const char* id, QWidget* parent)
{
    return Control(new QCheckBox(text, parent), QLatin1String(id));
}

QPushButton* Button(const QString& text, const char* id, QWidget* parent)
{
    auto* button = Control(new QPushButton(text, parent), QLatin1String(id));
    // Without this, Enter in an edit box could press this button instead of the dialog's default
    // one.
    button->setAutoDefault(false);
    return button;
}

// A label whose mnemonic moves to the control.
QLabel* LabelFor(const QString& text, QWidget* control)
{
    auto* label = new QLabel(text, control->parentWidget());
    label->setBuddy(control);
    return label;
}

QLineEdit* Edit(const char* id, QWidget* parent)
{
    return Control(new QLineEdit(parent), QLatin1String(id));
}

// The items of the "Align" list, in the order of the align codes.
const char* const kAlignItems[] = {"[default]",    "centered",      "top/left",       "bottom/left",  "top/right",
                                   "bottom/right", "left centered", "right centered", "top centered", "bottom centered"};
constexpr int kAlignCount = int(std::size(kAlignItems));

// There are 10 items, so codes 0 to 9 are their own index, while a code such as 12 or -1 shows as
// item 0, "[default]". Callers that store the list's choice compare it with this result first, so
// an unlisted code is not lost just by being shown.
int AlignItem(int code)
{
    return code >= 0 && code < kAlignCount ? code : 0;
}
} // namespace

// The static outlives the dialog, so the next one opened in the same run starts on the tab used
// last. It is returned by reference because OnTabChanged writes it.
int& CPrinterSetupDlg::RememberedTab()
{
    static int tab = 0;
    return tab;
}

// The extensions carry no dot. An unknown format gives an empty string, which OnSetup would show
// as an empty extension box.
CString CPrinterSetupDlg::ExtensionOfFormat(int format)
{
    switch (format)
    {
    case kBitmapFormatTiff: return QStringLiteral("tif");
    case kBitmapFormatTarga: return QStringLiteral("tga");
    case kBitmapFormatBmp: return QStringLiteral("bmp");
    case kBitmapFormatJpeg: return QStringLiteral("jpg");
    case kBitmapFormatPng: return QStringLiteral("png");
    default: return CString();
    }
}

// Builds the controls and connects them without reading a setting; the values are loaded later, by
// showEvent.
CPrinterSetupDlg::CPrinterSetupDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("218"));
    setWindowTitle(QStringLiteral("Printing setup"));

    auto* destination = new QGroupBox(QStringLiteral("Print to"), this);
    m_toPrinter = Radio(QStringLiteral("&Printer"), "1317", destination);
    m_list = Control(new QComboBox(destination), QStringLiteral("1130"));
    m_list->setMinimumContentsLength(30);
    m_list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_properties = Button(QStringLiteral("Pr&operties"), "properties", destination);
    m_toBitmap = Radio(QStringLiteral("&Bitmap file"), "1318", destination);
    m_setup = Button(QStringLiteral("Set&up"), "setup", destination);
    m_profile = Edit("1315", destination);
    m_profile->setReadOnly(true);
    m_profileButton = Button(QStringLiteral("..."), "1219", destination);
    auto* profileLabel = LabelFor(QStringLiteral("&Color Profile:"), m_profile);
    auto* destinationLayout = new QGridLayout(destination);
    destinationLayout->addWidget(m_toPrinter, 0, 0);
    destinationLayout->addWidget(m_list, 0, 1);
    destinationLayout->addWidget(m_properties, 0, 2);
    destinationLayout->addWidget(m_toBitmap, 1, 0);
    destinationLayout->addWidget(m_setup, 1, 2);
    destinationLayout->addWidget(profileLabel, 2, 0);
    destinationLayout->addWidget(m_profile, 2, 1);
    destinationLayout->addWidget(m_profileButton, 2, 2);

    auto* paper = new QGroupBox(QStringLiteral("Paper"), this);
    m_paper[0] = Radio(QStringLiteral("Use &default size"), "1168", paper);
    m_paper[1] = Radio(QStringLiteral("Pick the best from defined si&zes"), "1134", paper);
    m_paper[2] = Radio(QStringLiteral("Cut to &size"), "1166", paper);
    m_customOnly = Check(QStringLiteral("Use custom paper sizes onl&y"), "1146", paper);
    m_separatePages = Check(QStringLiteral("Separate pages (don't batch)"), "1162", paper);
    auto* paperLayout = new QVBoxLayout(paper);
    for (QRadioButton* radio : m_paper)
        paperLayout->addWidget(radio);
    paperLayout->addWidget(m_customOnly);
    paperLayout->addWidget(m_separatePages);

    auto* layoutBox = new QWidget(this);
    m_tabs = Control(new QTabBar(layoutBox), QStringLiteral("tabs"));
    // The order of the tabs matters: index 0 is for jobs and 1 for bitmaps, and the same index is
    // used for m_align, m_indexLine and ShowTab.
    m_tabs->addTab(QLatin1Char(' ') + LoadColourString(IDS_FOR_JOBS) + QLatin1Char(' '));
    m_tabs->addTab(QLatin1Char(' ') + LoadColourString(IDS_FOR_BITMAPS) + QLatin1Char(' '));
    m_alignList = Control(new QComboBox(layoutBox), QStringLiteral("1147"));
    for (const char* item : kAlignItems)
        m_alignList->addItem(QString::fromLatin1(item));
    auto* alignLabel = LabelFor(QStringLiteral("&Align"), m_alignList);
    m_indexLineOn = Check(QStringLiteral("Index &line on"), "1148", layoutBox);
    m_configure = Button(QStringLiteral("Confi&gure"), "configure", layoutBox);
    m_cutMarks = Check(QStringLiteral("Honour cut &marks (if defined)"), "1167", layoutBox);
    auto* tabLayout = new QGridLayout(layoutBox);
    tabLayout->addWidget(m_tabs, 0, 0, 1, 3);
    tabLayout->addWidget(alignLabel, 1, 0);
    tabLayout->addWidget(m_alignList, 1, 1, 1, 2);
    tabLayout->addWidget(m_indexLineOn, 2, 0, 1, 2);
    tabLayout->addWidget(m_configure, 2, 2);
    tabLayout->addWidget(m_cutMarks, 3, 0, 1, 3);

    auto* files = new QGroupBox(QStringLiteral("Output files"), this);
    m_toFile = Check(QStringLiteral("Print each page to individual &file"), "1047", files);
    m_path = Edit("1139", files);
    auto* pathLabel = LabelFor(QStringLiteral("Pat&h:"), m_path);
    m_browse = Button(QStringLiteral("Bro&wse"), "1140", files);
    m_copies = Check(QStringLiteral("Make copies of file for multiple copies"), "1329", files);
    m_prefix = Edit("1136", files);
    auto* prefixLabel = LabelFor(QStringLiteral("p&refix:"), m_prefix);
    m_ext = Edit("1138", files);
    auto* extLabel = LabelFor(QStringLiteral("e&xt:"), m_ext);
    m_useOriginal = Radio(QStringLiteral("Original file/job reference"), "1135", files);
    m_useSequential = Radio(QStringLiteral("Se&quential number"), "1137", files);
    m_nextNumber = Edit("1132", files);
    // Keeps typing within whole numbers from 0 up to the largest int. The box can still be left
    // empty, which accept provides for.
    m_nextNumber->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), m_nextNumber));
    auto* nextLabel = LabelFor(QStringLiteral("next numb&er:"), m_nextNumber);
    auto* filesLayout = new QGridLayout(files);
    filesLayout->addWidget(m_toFile, 0, 0, 1, 4);
    filesLayout->addWidget(pathLabel, 1, 0);
    filesLayout->addWidget(m_path, 1, 1, 1, 2);
    filesLayout->addWidget(m_browse, 1, 3);
    filesLayout->addWidget(m_copies, 2, 0, 1, 4);
    filesLayout->addWidget(prefixLabel, 3, 0);
    filesLayout->addWidget(m_prefix, 3, 1);
    filesLayout->addWidget(extLabel, 3, 2);
    filesLayout->addWidget(m_ext, 3, 3);
    filesLayout->addWidget(m_useOriginal, 4, 0, 1, 2);
    filesLayout->addWidget(m_useSequential, 5, 0, 1, 2);
    filesLayout->addWidget(nextLabel, 5, 2);
    filesLayout->addWidget(m_nextNumber, 5, 3);

    QDialogButtonBox* buttons = MakeDialogButtons(this);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(destination);
    left->addWidget(paper);
    auto* right = new QVBoxLayout;
    right->addWidget(layoutBox);
    right->addWidget(files);
    columns->addLayout(left);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    // clicked is raised by the operator's action and not by setChecked, so the two destination
    // radios need no m_initialised test.
    connect(m_toPrinter, &QRadioButton::clicked, this, &CPrinterSetupDlg::OnDestinationRadio);
    connect(m_toBitmap, &QRadioButton::clicked, this, &CPrinterSetupDlg::OnDestinationRadio);
    // currentIndexChanged is also raised while FillDestinations clears and refills the list, when
    // m_destinations is not yet in the list's order; the test keeps OnSelChange out then.
    connect(m_list, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (m_initialised)
            OnSelChange();
    });
    // toggled is raised by setChecked too, so it needs the test during loading. One click on a
    // radio also raises it for the radio that goes off, so UpdateEnabling may run twice; each run
    // works out the states afresh.
    for (QAbstractButton* option : {static_cast<QAbstractButton*>(m_paper[0]), static_cast<QAbstractButton*>(m_paper[1]),
                                    static_cast<QAbstractButton*>(m_paper[2]), static_cast<QAbstractButton*>(m_toFile),
                                    static_cast<QAbstractButton*>(m_useOriginal),
                                    static_cast<QAbstractButton*>(m_useSequential)})
        connect(option, &QAbstractButton::toggled, this, [this] {
            if (m_initialised)
                UpdateEnabling();
        });
    // textEdited is raised for typing but not for setText, so showing the other path in
    // OnDestinationRadio does not write anything back.
    connect(m_path, &QLineEdit::textEdited, this, [this](const QString& text) { CurrentPath() = text; });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        if (m_initialised)
            OnTabChanged(tab);
    });
    connect(m_browse, &QPushButton::clicked, this, &CPrinterSetupDlg::OnBrowse);
    connect(m_properties, &QPushButton::clicked, this, &CPrinterSetupDlg::OnProperties);
    connect(m_setup, &QPushButton::clicked, this, &CPrinterSetupDlg::OnSetup);
    connect(m_profileButton, &QPushButton::clicked, this, &CPrinterSetupDlg::OnProfile);
    connect(m_configure, &QPushButton::clicked, this, &CPrinterSetupDlg::OnConfigure);
}

CPrinterSetupDlg::~CPrinterSetupDlg() = default;

// Loads on the first show only; a dialog that is hidden and shown again keeps the operator's
// edits.
void CPrinterSetupDlg::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

// The list index serves directly as index into m_destinations, because FillDestinations fills both
// in the same order. -1 means that nothing is chosen.
int CPrinterSetupDlg::SelectedDestination() const
{
    const int index = m_list->currentIndex();
    return index >= 0 && index < m_destinations.size() ? index : -1;
}

// The bitmap radio is asked first, so a printer still selected in the list does not count while
// output goes to bitmap files.
CPrinterSetupDlg::Kind CPrinterSetupDlg::DestinationKind() const
{
    if (m_toBitmap->isChecked())
        return KindBitmap;
    const int selected = SelectedDestination();
    if (selected < 0)
        return KindNone;
    return m_destinations[selected].kind == 1 ? KindPlugIn : KindPrinter;
}

// One box edits two paths, and the radio decides which of them it stands for. The reference lets
// callers read and write the same one.
CString& CPrinterSetupDlg::CurrentPath()
{
    return m_toBitmap->isChecked() ? m_bitmapPath : m_printerPath;
}

// Collects the printers, then the plug-ins, finds the configured one, sorts them all by text and
// fills the list. ToWhat is 0 for a printer, 1 for bitmap files and 2 for a plug-in. With 1 both
// tests below can mark an entry, so the list still shows what was chosen before the switch to
// files.
void CPrinterSetupDlg::FillDestinations()
{
    m_destinations.clear();
    int selectedPrinter = -1;
    int selectedPlugIn = -1;
    for (const QString& name : PrintSystem::Global().Printers())
    {
        Destination entry;
        entry.kind = 0;
        const bool match = name == m_config.Printer.name;
        // The configured printer keeps its stored record, while the others start from a record
        // made from the name alone.
        entry.printer = match ? m_config.Printer : PrinterRecord(name);
        entry.text = name;
        m_destinations << entry;
        if (match && m_config.ToWhat != 2)
            selectedPrinter = m_destinations.size() - 1;
    }
    for (const PlugInLoader::Entry& plugIn : PlugInLoader::Global().ClassesOfCategory(kCatidPrinterPlugIn))
    {
        Destination entry;
        entry.kind = 1;
        // The class id is compared only when the configuration holds a valid plug-in.
        const bool match = m_config.PlugIn.valid && plugIn.clsid == m_config.PlugIn.clsid;
        entry.plugIn = match ? m_config.PlugIn : ComponentInfo(plugIn.clsid);
        // A plug-in without a name is listed by its progId.
        entry.text = entry.plugIn.name.isEmpty() ? entry.plugIn.progId : entry.plugIn.name;
        m_destinations << entry;
        if (match && m_config.ToWhat != 0)
            selectedPlugIn = m_destinations.size() - 1;
    }
    // A plug-in chosen while printing to bitmap files wins over the printer, as the list is filled.
    const int selected = selectedPlugIn >= 0 ? selectedPlugIn : selectedPrinter;

    // A sorted list, as the operator reads it.
    QList<int> order;
    // Indexes are sorted and not the entries, so the marked one can be followed. With C, A, B and
    // C marked (index 0) the order is 1, 2, 0; C turns up when sorted already holds two entries,
    // so selectedIndex becomes 2.
    for (int i = 0; i < m_destinations.size(); ++i)
        order << i;
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return m_destinations[a].text.compare(m_destinations[b].text, Qt::CaseInsensitive) < 0;
    });
    QList<Destination> sorted;
    m_list->clear();
    int selectedIndex = -1;
    for (int i : order)
    {
        if (i == selected)
            selectedIndex = sorted.size();
        sorted << m_destinations[i];
        m_list->addItem(m_destinations[i].text);
    }
    m_destinations = sorted;
    // QComboBox makes the first item current when an empty list is filled, so -1 has to be set to
    // show that nothing is chosen.
    m_list->setCurrentIndex(selectedIndex);
}

// Loads the values into the controls. The list and the destination radio come before
// RefreshProfile, which asks both, and the enabling is worked out once at the end, when the
// controls hold their values.
void CPrinterSetupDlg::OnInitDialog()
{
    m_initialised = false;
    m_config = EditedPrintConfig();
    FillDestinations();

    (m_config.ToWhat == 1 ? m_toBitmap : m_toPrinter)->setChecked(true);
    m_bitmapProfile = m_config.IcmProfileBitmap;
    // With colour management off, the profile box holds a notice instead of a profile.
    // RefreshProfile then leaves the box alone, and accept does not ask for a profile.
    m_colorManagement = ColorManagement.GetSettings()->Enabled;
    if (!m_colorManagement)
        m_profile->setText(LoadColourString(IDS_CM_NOT_ENABLED));
    m_profile->setEnabled(m_colorManagement);
    m_profileButton->setEnabled(m_colorManagement);

    // A value outside 0 to 2 falls back to the first radio, which also keeps the index inside
    // m_paper; a stored 3 becomes 0.
    const int paper = m_config.PickBestSize >= 0 && m_config.PickBestSize <= 2 ? m_config.PickBestSize : 0;
    m_paper[paper]->setChecked(true);
    m_customOnly->setChecked(m_config.UseCustomSizesOnly);
    m_separatePages->setChecked(m_config.SendSeparatePages);
    m_cutMarks->setChecked(m_config.CutMarksOn);
    m_toFile->setChecked(m_config.ToFile);
    m_printerPath = m_config.FilenamePathPrinter;
    m_bitmapPath = m_config.FilenamePathBitmap;
    m_path->setText(m_config.GetOutputPath());
    m_copies->setChecked(m_config.ToFileCopies);
    m_prefix->setText(m_config.FilenamePre);
    m_ext->setText(m_config.FilenameExt);
    (static_cast<unsigned>(m_config.FilenameUse) == 1 ? m_useSequential : m_useOriginal)->setChecked(true);
    // The next number is not part of m_config: it is read from FilenameNextNo here and written
    // back there in accept.
    m_nextNumber->setText(QString::number(FilenameNextNo.load()));
    // Slot 0 holds the job values and slot 1 the bitmap values, since one align list and one check
    // box serve both tabs.
    m_align[0] = m_config.AlignScript;
    m_align[1] = m_config.AlignBitmap;
    m_indexLine[0] = m_config.IndexLineOnScript;
    m_indexLine[1] = m_config.IndexLineOnBitmap;

    if (m_colorManagement)
        RefreshProfile();

    int tab = RememberedTab();
    if (tab < 0 || tab > 1)
        tab = 0;
    m_tab = tab;
    m_tabs->setCurrentIndex(tab);
    // Called directly, because the tab bar raises no signal when the tab is already current and
    // the connected handler ignores changes until m_initialised is set.
    ShowTab(tab);
    m_initialised = true;
    UpdateEnabling();

    // The configured printer has gone: say so, rather than leave the operator wondering why
    // nothing is chosen.
    if (m_config.ToWhat == 0 && !m_config.Printer.name.isEmpty() && SelectedDestination() < 0)
        MessageBox::Show(PrinterNotInstalledText(m_config.Printer.name), MB_OK | MB_ICONWARNING, QString(), this);
}

// Derives the states from the controls as they stand, so it can be called after any change. With a
// plug-in chosen, printer and bitmap are both false, and the paper, alignment and file naming
// controls are all off.
void CPrinterSetupDlg::UpdateEnabling()
{
    const Kind kind = DestinationKind();
    const bool printerRadio = m_toPrinter->isChecked();
    const bool printer = kind == KindPrinter;
    const bool bitmap = kind == KindBitmap;
    m_list->setEnabled(printerRadio);
    m_properties->setEnabled(printerRadio && SelectedDestination() >= 0);
    m_setup->setEnabled(bitmap);
    for (QRadioButton* radio : m_paper)
        radio->setEnabled(printer);
    m_toFile->setEnabled(printer);
    m_alignList->setEnabled(printer);
    // Custom sizes apply only to the second paper choice, which picks from the defined sizes.
    m_customOnly->setEnabled(printer && m_paper[1]->isChecked());
    // Bitmap output needs file names in any case, a printer only when each page goes to a file.
    // With a printer and m_toFile ticked, the naming controls are on and m_separatePages is off.
    const bool naming = bitmap || (printer && m_toFile->isChecked());
    for (QWidget* control : {static_cast<QWidget*>(m_path), static_cast<QWidget*>(m_browse),
                             static_cast<QWidget*>(m_prefix), static_cast<QWidget*>(m_ext),
                             static_cast<QWidget*>(m_useOriginal), static_cast<QWidget*>(m_useSequential)})
        control->setEnabled(naming);
    m_nextNumber->setEnabled(naming && m_useSequential->isChecked());
    m_copies->setEnabled(m_toBitmap->isChecked());
    m_separatePages->setEnabled(printer && !m_toFile->isChecked());
}

// Shows m_bitmapProfile for bitmap files and otherwise the profile kept by the chosen entry. With
// nothing chosen the box is emptied, and accept then keeps the dialog open.
void CPrinterSetupDlg::RefreshProfile()
{
    if (!m_colorManagement)
        return;
    CString profile;
    if (m_toBitmap->isChecked())
        profile = m_bitmapProfile;
    else if (const int selected = SelectedDestination(); selected >= 0)
    {
        const Destination& entry = m_destinations[selected];
        try
        {
            profile = entry.kind == 1 ? entry.plugIn.GetIcmProfile() : entry.printer.GetIcmProfile();
        }
        catch (...)
        {
            // A plug-in whose settings fail to answer shows no profile, and says why.
            ShowCaughtException();
        }
    }
    m_profile->setText(profile);
}

void CPrinterSetupDlg::OnDestinationRadio()
{
    RefreshProfile();
    UpdateEnabling();
    // The radio has already changed, so CurrentPath names the other path. The one shown before
    // needs no saving, since it was stored as it was typed.
    m_path->setText(CurrentPath());
}

// The path box stays as it is, since the path depends on the radio and not on the list entry.
void CPrinterSetupDlg::OnSelChange()
{
    RefreshProfile();
    UpdateEnabling();
}

void CPrinterSetupDlg::ShowTab(int tab)
{
    m_indexLineOn->setVisible(tab == 1);
    m_configure->setVisible(tab == 1);
    m_cutMarks->setVisible(tab == 0);
    m_alignList->setCurrentIndex(AlignItem(m_align[tab]));
    // Set for the jobs tab as well, although the box is hidden there: OnTabChanged and accept read
    // the box back for whichever tab is current, so it has to carry that tab's value.
    m_indexLineOn->setChecked(m_indexLine[tab]);
}

void CPrinterSetupDlg::OnTabChanged(int tab)
{
    // QTabBar reports -1 when no tab is current; 0 and 1 are the valid indexes of the per-tab
    // arrays.
    if (tab < 0 || tab > 1)
        return;
    // The old tab keeps what it shows; an align code the list does not hold stays as it was.
    if (m_alignList->currentIndex() != AlignItem(m_align[m_tab]))
        m_align[m_tab] = m_alignList->currentIndex();
    m_indexLine[m_tab] = m_indexLineOn->isChecked();
    // Changed only after the old tab's values are stored, as m_tab tells where they go.
    m_tab = tab;
    RememberedTab() = tab;
    ShowTab(tab);
}

void CPrinterSetupDlg::OnBrowse()
{
    const CString folder = BrowseForFolder(this, m_path->text(), LoadColourString(IDS_PRINT_FILES_PATH));
    m_path->setText(folder);
    // setText raises no textEdited, so the path has to be stored here as well.
    CurrentPath() = folder;
}

void CPrinterSetupDlg::OnProperties()
{
    const int selected = SelectedDestination();
    if (selected < 0)
        return;
    // A reference, so that options changed in the properties dialog stay with the list entry until
    // accept stores it.
    Destination& entry = m_destinations[selected];
    if (entry.kind == 1)
    {
        try
        {
            // A false result brings up the message that the plug-in cannot be created; an
            // exception is shown by ShowCaughtException and goes no further.
            if (!entry.plugIn.ShowProperties(this))
                MessageBox::Show(LoadColourString(IDS_CANNOT_CREATE_PLUGIN), MB_OK, QString(), this);
        }
        catch (...)
        {
            ShowCaughtException();
        }
        return;
    }
    // Taken before the options dialog opens, because its success alone does not tell whether
    // anything was changed; comparing the bytes afterwards does.
    const QByteArray before = entry.printer.GetDevMode();
    if (!entry.printer.ShowProperties(this))
    {
        MessageBox::Show(PrinterCannotOpenText(entry.printer.name), MB_OK | MB_ICONWARNING, QString(), this);
        return;
    }
    // New options take the profile the driver gives them; a cancelled options dialog keeps the
    // profile the operator chose.
    if (entry.printer.GetDevMode() == before)
        return;
    entry.printer.ClearIcmProfile();
    RefreshProfile();
}

void CPrinterSetupDlg::OnSetup()
{
    // Kept because the setup dialog writes straight into m_config. Going from JPEG to PNG puts
    // "png" in the box, while a change of resolution alone leaves an extension the operator typed.
    const int format = m_config.BitmapFormat;
    if (RunBitmapOutputSetup(m_config, this) && m_config.BitmapFormat != format)
        m_ext->setText(ExtensionOfFormat(m_config.BitmapFormat));
}

// Opens the colour management sheet with the current destination as the printer page's target,
// then stores the chosen profile where RefreshProfile looks for it: in m_bitmapProfile, the
// plug-in or the printer record. Without the bitmap radio or a list entry there is no target, so
// nothing opens.
void CPrinterSetupDlg::OnProfile()
{
    const int selected = SelectedDestination();
    const bool bitmap = m_toBitmap->isChecked();
    if (!bitmap && selected < 0)
        return;
    CColorManagementDlg sheet(this, true);
    CColorManagementPrinterPpg* page = sheet.Printer();
    if (bitmap)
        page->SetTarget(CColorManagementPrinterPpg::TargetBitmap, CString(), QByteArray(), m_profile->text());
    else if (m_destinations[selected].kind == 1)
        page->SetTarget(CColorManagementPrinterPpg::TargetPlugIn, m_destinations[selected].text, QByteArray(),
                        m_profile->text());
    else
        page->SetTarget(CColorManagementPrinterPpg::TargetPrinter, m_destinations[selected].printer.name,
                        m_destinations[selected].printer.GetDevMode(), m_profile->text());
    if (sheet.DoModal() != QDialog::Accepted)
        return;
    // The page was obtained from the sheet, so its answer is read while the sheet still exists.
    const CString profile = page->GetProfileName();
    m_profile->setText(profile);
    if (bitmap)
        m_bitmapProfile = profile;
    else if (m_destinations[selected].kind == 1)
    {
        try
        {
            m_destinations[selected].plugIn.SetIcmProfile(profile);
        }
        catch (...)
        {
            ShowCaughtException();
        }
    }
    else
        m_destinations[selected].printer.SetIcmProfile(profile);
}

void CPrinterSetupDlg::OnConfigure()
{
    RunBitmapIndexLineSetup(this);
}

// Checks and gathers first and hands over last. Two returns keep the dialog open, one for a
// missing profile and one for a plug-in that fails; both come before SetEditedPrintConfig, so the
// edited configuration has not been replaced then.
void CPrinterSetupDlg::accept()
{
    if (m_colorManagement && m_profile->text().isEmpty())
    {
        MessageBox::Show(LoadColourString(IDS_CM_NEEDS_PROFILE), MB_OK | MB_ICONWARNING, QString(), this);
        return;
    }
    // The tab in view has not been left, so its values are stored here as OnTabChanged would. A
    // stored code 12 shows as item 0: if the list still stands at 0 the 12 is kept, while choosing
    // item 3 stores 3.
    if (m_alignList->currentIndex() != AlignItem(m_align[m_tab]))
        m_align[m_tab] = m_alignList->currentIndex();
    m_indexLine[m_tab] = m_indexLineOn->isChecked();

    const int selected = SelectedDestination();
    // With the printer radio set and nothing chosen, neither branch applies, so ToWhat, the
    // printer and the plug-in in m_config stay as they are.
    if (m_toBitmap->isChecked())
        m_config.ToWhat = 1;
    else if (selected >= 0)
        m_config.ToWhat = m_destinations[selected].kind == 1 ? 2 : 0;
    // Done for bitmap output too, so that FillDestinations can select the same entry the next time
    // the dialog opens.
    if (selected >= 0)
    {
        const Destination& entry = m_destinations[selected];
        if (entry.kind == 1)
        {
            try
            {
                m_config.SetPlugIn(entry.plugIn);
            }
            catch (...)
            {
                // The plug-in's settings failed while its profile was asked for: nothing is stored.
                ShowCaughtException();
                return;
            }
            // Choosing a plug-in empties the printer record and choosing a printer empties the
            // plug-in, so that FillDestinations does not mark a leftover of the other kind.
            m_config.SetPrinter(PrinterRecord());
        }
        else
        {
            m_config.SetPrinter(entry.printer);
            m_config.SetPlugIn(ComponentInfo());
        }
    }
    m_config.IcmProfileBitmap = m_bitmapProfile;
    for (int i = 0; i < 3; ++i)
        if (m_paper[i]->isChecked())
            m_config.PickBestSize = i;
    m_config.UseCustomSizesOnly = m_customOnly->isChecked();
    m_config.SendSeparatePages = m_separatePages->isChecked();
    m_config.AlignScript = m_align[0];
    m_config.AlignBitmap = m_align[1];
    m_config.IndexLineOnScript = m_indexLine[0];
    m_config.IndexLineOnBitmap = m_indexLine[1];
    m_config.CutMarksOn = m_cutMarks->isChecked();
    m_config.ToFile = m_toFile->isChecked();
    // Both paths are stored, whichever is in the box, so each kind of output keeps its own.
    m_config.FilenamePathPrinter = m_printerPath;
    m_config.FilenamePathBitmap = m_bitmapPath;
    m_config.ToFileCopies = m_copies->isChecked();
    m_config.FilenamePre = m_prefix->text();
    m_config.FilenameExt = m_ext->text();
    m_config.FilenameUse = m_useSequential->isChecked() ? 1 : 0;
    // The current number is passed as the default, for text that gives no number, such as an empty
    // box.
    FilenameNextNo = ParseIntWithDefault(m_nextNumber->text(), FilenameNextNo.load());
    // Until this call the configuration changes exist only in m_config and the controls, which is
    // why Cancel has nothing to undo there.
    SetEditedPrintConfig(m_config);
    QDialog::accept();
}

// The dialog writes into config only when its OK succeeds, so false means that config is
// unchanged.
bool RunBitmapOutputSetup(PrintConfig& config, QWidget* parent)
{
    CPrintBitmapSetupDlg dialog(config, parent);
    return dialog.DoModal() == IDOK;
}

// Works on BitmapIndexLine() and not on the printing setup's m_config, so the caller gets no
// result to act on.
void RunBitmapIndexLineSetup(QWidget* parent)
{
    CIndexLineSetupDlg dialog(BitmapIndexLine(), parent);
    dialog.DoModal();
}
