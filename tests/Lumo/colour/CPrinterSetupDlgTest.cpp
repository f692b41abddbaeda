/*
 * Checks the printer setup dialog from the outside: which destinations it lists, which controls it
 * enables, which colour profile it shows and what it stores. The dialog edits a copy of the shared
 * EditedPrintConfig(), so a test prepares that, calls Open(), works the controls and reads it back
 * after button 1 (OK) or 2 (Cancel). The base fixture supplies the print system, the test plug-in,
 * the message texts collected in boxes and OnNextModal(), whose step must be set before the click
 * that opens a nested dialog. The last tab, the next file number and the index line settings live
 * outside that copy.
 */
#include "ColourDialogFixture.h"

#include "Lumo/colour/CColorManagementDlg.h"
#include "Lumo/colour/CColorManagementPrinterPpg.h"
#include "Lumo/colour/CPrintBitmapSetupDlg.h"
#include "Lumo/colour/CPrinterSetupDlg.h"
#include "Lumo/controls/CMenuList.h"
#include "Lumo/print/CIndexLineSetupDlg.h"
#include "platform/PrinterOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

namespace
{

class PrinterSetupDlgTest : public ColourDialogTest
{
protected:
    // Puts the shared state back to one starting point: first tab, fresh configuration, colour
    // management off. Without this, whatever one test stored with OK or the tab it left open would
    // reach the next one in the same process.
    PrinterSetupDlgTest()
    {
        CPrinterSetupDlg::RememberedTab() = 0;
        PrintConfig& config = EditedPrintConfig();
        config = PrintConfig();
        PrinterRecord photo("Photo");
        // Reads the options before the record goes into the configuration; later checks expect the
        // configured printer to have them.
        photo.FetchDevMode();
        config.SetPrinter(photo);
        config.PlugIn = ComponentInfo(TestPlugIn::kClsid);
        // 0 selects the printer, so Photo is the current entry although a plug-in is configured as
        // well.
        config.ToWhat = 0;
        SetSettings(false);
    }

    // The configuration must be ready before this call. A second call builds the new dialog and
    // then destroys the old one, so control pointers taken earlier are stale and have to be looked
    // up again.
    CPrinterSetupDlg& Open()
    {
        dlg = std::make_unique<CPrinterSetupDlg>();
        dlg->show();
        return *dlg;
    }

    template <class T = QWidget>
    T* Control(const char* id)
    {
        T* control = dlg->findChild<T*>(QLatin1String(id));
        // Reports a wrong number or type by its id before the null pointer goes back to the
        // caller.
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    void Click(const char* id)
    {
        QAbstractButton* button = Control<QAbstractButton>(id);
        // On the box or dot of check boxes and radios, whose text may end before their middle.
        QTest::mouseClick(button, Qt::LeftButton, {},
                          qobject_cast<QPushButton*>(button) ? button->rect().center() : QPoint(4, button->height() / 2));
    }

    void Choose(const QString& destination)
    {
        QComboBox* list = Control<QComboBox>("1130");
        // findText() gives -1 for a text that is not listed, which clears the selection; the check
        // below turns that into a failure. The assertion leaves this helper, not the test that
        // called it.
        list->setCurrentIndex(list->findText(destination));
        ASSERT_EQ(list->currentText(), destination);
    }

    void Type(const char* id, const QString& text)
    {
        QLineEdit* edit = Control<QLineEdit>(id);
        // The first key replaces the selected text. An empty text would type nothing and leave the
        // box as it was.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    std::unique_ptr<CPrinterSetupDlg> dlg;
};

TEST_F(PrinterSetupDlgTest, TheListHoldsPrintersAndPlugInsInOrder)
{
    Open();
    QComboBox* list = Control<QComboBox>("1130");
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    // Plug-ins installed on the machine may be listed too.
    for (const char* text : {"Alpha", "Photo", "Test plug-in"})
        EXPECT_TRUE(texts.contains(text)) << text;
    // The expected order is made from the list itself, since its full contents depend on the
    // machine.
    QStringList sorted = texts;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(texts, sorted);
    EXPECT_EQ(list->currentText(), "Photo");
    EXPECT_TRUE(Control<QRadioButton>("1317")->isChecked());
    // The entry of the configured printer carries its options.
    EXPECT_TRUE(dlg->Destinations()[dlg->SelectedDestination()].printer.HasDevMode());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrinterSetupDlgTest, EnablingFollowsTheDestination)
{
    // Also sets the order for comparing: enabled ids are collected in this sequence and the
    // expected ones are sorted to match it.
    const QStringList ids{"1130", "properties", "setup", "1168", "1134", "1166", "1146", "1047", "1147",
                          "1139", "1140",       "1136",  "1138", "1135", "1137", "1132", "1329", "1162"};
    // The file naming controls, which are enabled and greyed as one group.
    const QStringList naming{"1139", "1140", "1136", "1138", "1135", "1137"};
    // For a printer, naming follows toFile, 1146 needs toFile and pickBest together, and 1162
    // needs toFile off. 1132 needs the naming group and sequential: the first row is sequential
    // but has no file, so it stays grey. A plug-in leaves the list and its properties, no entry
    // leaves the list alone. Bitmap output greys even the list and enables naming whatever toFile
    // says.
    const struct
    {
        bool bitmap;
        QString entry;
        bool toFile, pickBest, sequential;
        QStringList enabled;
    } cases[] = {
        {false, "Photo", false, false, true, {"1130", "properties", "1168", "1134", "1166", "1047", "1147", "1162"}},
        {false, "Photo", true, true, true,
         QStringList{"1130", "properties", "1168", "1134", "1166", "1146", "1047", "1147", "1132"} + naming},
        {false, "Photo", true, false, false,
         QStringList{"1130", "properties", "1168", "1134", "1166", "1047", "1147"} + naming},
        {false, "Test plug-in", true, true, true, {"1130", "properties"}},
        {false, QString(), true, true, true, {"1130"}},
        {true, "Photo", true, true, false, QStringList{"setup", "1329"} + naming},
        {true, "Photo", false, false, true, QStringList{"setup", "1329", "1132"} + naming},
    };
    for (const auto& c : cases)
    {
        EditedPrintConfig().ToFile = c.toFile;
        EditedPrintConfig().PickBestSize = c.pickBest ? 1 : 0;
        EditedPrintConfig().FilenameUse = c.sequential ? 1 : 0;
        Open();
        if (c.entry.isEmpty())
            Control<QComboBox>("1130")->setCurrentIndex(-1);
        else
            Choose(c.entry);
        // Comes after the choice of an entry, because bitmap output greys the list.
        if (c.bitmap)
            Click("1318");
        QStringList enabled;
        for (const QString& id : ids)
            if (Control(id.toLatin1().constData())->isEnabled())
                enabled << id;
        QStringList expected = c.enabled;
        std::sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) {
            return ids.indexOf(a) < ids.indexOf(b);
        });
        EXPECT_EQ(enabled, expected) << (c.bitmap ? "bitmap " : "printer ") << c.entry.toStdString() << " file "
                                     << c.toFile << " best " << c.pickBest << " sequential " << c.sequential;
    }

    // Ticking and unticking options applies the rules at once.
    EditedPrintConfig().ToFile = false;
    // Both options start unticked, so the clicks below tick them: 1047 turns on output to a file
    // and 1134 the best size, and 1146 needs both.
    EditedPrintConfig().PickBestSize = 0;
    Open();
    Click("1047");
    EXPECT_TRUE(Control("1139")->isEnabled());
    EXPECT_FALSE(Control("1162")->isEnabled());
    Click("1134");
    EXPECT_TRUE(Control("1146")->isEnabled());
}

TEST_F(PrinterSetupDlgTest, OkStoresTheCopyWholeAndCancelDropsIt)
{
    // The number is kept outside the configuration but follows the same rule: 7 survives Cancel,
    // and OK replaces it with 42.
    FilenameNextNo = 7;
    // Cancel goes first because it leaves the configuration unchanged, so the OK round starts from
    // the same values.
    for (bool ok : {false, true})
    {
        Open();
        Click("1166");
        // Has to come before 1047, which greys this box; a click on a greyed box does nothing. The
        // tick made here is still stored.
        Click("1162");
        Click("1167");
        Click("1047");
        Type("1139", "/srv/out");
        Type("1136", "pre");
        Type("1138", "tif");
        // Selects sequential numbering, which enables 1132 for the number typed next.
        Click("1137");
        Type("1132", "42");
        Control<QComboBox>("1147")->setCurrentIndex(4);
        Choose("Alpha");
        EXPECT_EQ(dlg->WorkingCopy().PickBestSize, 0) << "the copy changes only on OK";
        Click(ok ? "1" : "2");
        EXPECT_FALSE(dlg->isVisible());
        const PrintConfig& stored = EditedPrintConfig();
        if (!ok)
        {
            EXPECT_EQ(stored.PickBestSize, 0);
            EXPECT_FALSE(stored.SendSeparatePages);
            EXPECT_TRUE(stored.CutMarksOn);
            EXPECT_FALSE(stored.ToFile);
            EXPECT_TRUE(stored.FilenamePathPrinter.isEmpty());
            EXPECT_EQ(stored.Printer.name, "Photo");
            EXPECT_EQ(FilenameNextNo.load(), 7);
            continue;
        }
        EXPECT_EQ(stored.PickBestSize, 2);
        EXPECT_TRUE(stored.SendSeparatePages);
        EXPECT_FALSE(stored.CutMarksOn);
        EXPECT_TRUE(stored.ToFile);
        EXPECT_EQ(stored.FilenamePathPrinter, "/srv/out");
        EXPECT_TRUE(stored.FilenamePathBitmap.isEmpty());
        EXPECT_EQ(stored.FilenamePre, "pre");
        EXPECT_EQ(stored.FilenameExt, "tif");
        EXPECT_EQ(stored.FilenameUse, 1);
        EXPECT_EQ(stored.AlignScript, 4);
        // The alignment was changed on the first tab, which belongs to AlignScript, so this one
        // keeps its value.
        EXPECT_EQ(stored.AlignBitmap, 1);
        EXPECT_EQ(stored.Printer.name, "Alpha");
        EXPECT_EQ(FilenameNextNo.load(), 42);
    }
}

TEST_F(PrinterSetupDlgTest, ThePrinterAndBitmapPathsAreKeptApart)
{
    // With printer output the path box is greyed unless output goes to a file, and keys typed into
    // it would be lost.
    EditedPrintConfig().ToFile = true;
    EditedPrintConfig().FilenamePathBitmap = "/srv/bitmaps";
    Open();
    QLineEdit* path = Control<QLineEdit>("1139");
    EXPECT_TRUE(path->text().isEmpty());
    Type("1139", "/srv/prints");
    // One box serves two stored paths. Switching keeps the text under the target being left and
    // shows the other one: "/srv/prints" is put away here, "/srv/bitmaps" appears and is
    // overwritten with "/srv/files", and going back brings "/srv/prints" again.
    Click("1318");
    EXPECT_EQ(path->text(), "/srv/bitmaps");
    Type("1139", "/srv/files");
    Click("1317");
    EXPECT_EQ(path->text(), "/srv/prints");
    Click("1");
    EXPECT_EQ(EditedPrintConfig().FilenamePathPrinter, "/srv/prints");
    EXPECT_EQ(EditedPrintConfig().FilenamePathBitmap, "/srv/files");
}

TEST_F(PrinterSetupDlgTest, TheDestinationChosenSetsWhereOutputGoes)
{
    // ToWhat is 0 for a printer, 1 for a bitmap and 2 for a plug-in. Bitmap output decides the
    // code, yet the chosen entry is stored beside it: the second row gives 1 with the plug-in
    // valid and the printer name empty. Storing a printer clears the plug-in and the other way
    // round.
    const struct
    {
        bool bitmap;
        QString entry;
        int toWhat;
        QString printer;
        bool plugIn;
    } cases[] = {
        {true, "Photo", 1, "Photo", false},
        {true, "Test plug-in", 1, "", true},
        {false, "Test plug-in", 2, "", true},
        {false, "Alpha", 0, "Alpha", false},
    };
    for (const auto& c : cases)
    {
        // OK in the row before has replaced these values, so each row sets them again.
        EditedPrintConfig().ToWhat = 0;
        EditedPrintConfig().SetPrinter(PrinterRecord("Photo"));
        EditedPrintConfig().Printer.FetchDevMode();
        EditedPrintConfig().PlugIn = ComponentInfo(TestPlugIn::kClsid);
        Open();
        Choose(c.entry);
        if (c.bitmap)
            Click("1318");
        Click("1");
        const PrintConfig& stored = EditedPrintConfig();
        EXPECT_EQ(stored.ToWhat, c.toWhat) << c.entry.toStdString();
        EXPECT_EQ(stored.Printer.name, c.printer) << c.entry.toStdString();
        // Photo had its options read above. Alpha is chosen without opening its properties and is
        // stored without options.
        EXPECT_EQ(stored.Printer.HasDevMode(), !c.printer.isEmpty() && c.printer == "Photo") << c.entry.toStdString();
        EXPECT_EQ(stored.PlugIn.valid, c.plugIn) << c.entry.toStdString();
    }
}

TEST_F(PrinterSetupDlgTest, APrinterThatHasGoneIsNamedAndKept)
{
    EditedPrintConfig().SetPrinter(PrinterRecord("Gone"));
    Open();
    EXPECT_EQ(boxes, QStringList{"The printer \"Gone\" is no longer installed. Choose where to print."});
    EXPECT_EQ(dlg->SelectedDestination(), -1);
    EXPECT_FALSE(Control("properties")->isEnabled());
    // With no entry selected, OK keeps the old destination, so a printer that comes back later is
    // still configured.
    Click("1");
    EXPECT_EQ(EditedPrintConfig().ToWhat, 0);
    EXPECT_EQ(EditedPrintConfig().Printer.name, "Gone");

    // A printer that goes while the dialog is open cannot show its options.
    boxes.clear();
    EditedPrintConfig().SetPrinter(PrinterRecord("Photo"));
    Open();
    Choose("Alpha");
    // Removed after it was chosen, so the failure arises when its options are asked for and not
    // while the list is filled.
    printSystem.RemovePrinter("Alpha");
    Click("properties");
    EXPECT_EQ(boxes, QStringList{"The options of the printer \"Alpha\" cannot be read. It may no longer be installed."});
}

TEST_F(PrinterSetupDlgTest, TheProfileBoxFollowsColourManagement)
{
    Open();
    EXPECT_EQ(Control<QLineEdit>("1315")->text(), "Color Management is not enabled");
    EXPECT_FALSE(Control("1315")->isEnabled());
    EXPECT_FALSE(Control("1219")->isEnabled());
    // With colour management off, OK goes through without a profile; the end of this test shows
    // the opposite case.
    Click("1");
    EXPECT_TRUE(boxes.isEmpty());

    SetSettings(true);
    // The one profile box has three sources: this value for bitmap output, the plug-in's
    // outputProfile, and for Photo the driver's profile. Alpha has none, so the box goes empty and
    // OK is refused with the dialog left open.
    EditedPrintConfig().IcmProfileBitmap = "scanner-rgb.icc";
    plugIn.outputProfile = "display-rgb.icc";
    Open();
    QLineEdit* profile = Control<QLineEdit>("1315");
    EXPECT_EQ(profile->text(), "printer-rgb.icc") << "the driver's profile of the printer";
    Choose("Test plug-in");
    EXPECT_EQ(profile->text(), "display-rgb.icc");
    Click("1318");
    EXPECT_EQ(profile->text(), "scanner-rgb.icc");
    Click("1317");
    Choose("Alpha");
    EXPECT_TRUE(profile->text().isEmpty());
    Click("1");
    EXPECT_EQ(boxes, QStringList{"Color management is currently enabled, which requires that an ICM profile be selected."});
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(PrinterSetupDlgTest, TheProfileButtonStoresTheChoiceOfItsTarget)
{
    SetSettings(true);
    // Picks the profile with that text on the Printer page that opens alone, and confirms it.
    auto pick = [this](const QString& text) {
        // Set ahead of each click on 1219, since the page has to be answered while it is open. The
        // text is captured by value because the step runs after pick() has returned. It is the
        // name shown in the list, whereas the file name is stored: "Test RGB Display" gives
        // display-rgb.icc.
        OnNextModal([text](QWidget* modal) {
            auto* sheet = qobject_cast<CColorManagementDlg*>(modal);
            ASSERT_NE(sheet, nullptr);
            QComboBox* list = sheet->Printer()->List();
            list->setCurrentIndex(list->findText(text));
            sheet->accept();
        });
    };
    Open();
    // All three targets get a profile in one session, so the bitmap's choice must outlast the
    // switches to the plug-in and the printer that follow.
    Click("1318");
    pick("Test RGB Display");
    Click("1219");
    EXPECT_EQ(Control<QLineEdit>("1315")->text(), "display-rgb.icc");

    Click("1317");
    Choose("Test plug-in");
    pick("Test CMYK Printer");
    Click("1219");
    // Read while the dialog is still open; the other two choices are read from the configuration
    // after OK.
    EXPECT_EQ(plugIn.outputProfile, "printer-cmyk.icc") << "the plug-in keeps it at once";

    Choose("Photo");
    pick("Test RGB Printer");
    Click("1219");
    Click("1");
    ASSERT_FALSE(dlg->isVisible());
    EXPECT_EQ(EditedPrintConfig().IcmProfileBitmap, "display-rgb.icc");
    // The printer's profile is stored twice, in its record and in the configuration, and the two
    // must agree.
    EXPECT_EQ(EditedPrintConfig().Printer.icmProfile, "printer-rgb.icc");
    EXPECT_EQ(EditedPrintConfig().PrinterIcmProfile, "printer-rgb.icc");
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrinterSetupDlgTest, PropertiesOfPrintersAndPlugIns)
{
    SetSettings(true);
    // A profile set on the printer itself is shown in place of the driver's printer-rgb.icc.
    EditedPrintConfig().Printer.SetIcmProfile("display-rgb.icc");
    int answer = QDialog::Rejected;
    // The answer is captured by reference, so this one hook first cancels and later accepts, once
    // the variable is changed below.
    const auto hook = PrinterOptionsDialog::SetHook([&answer](PrinterOptionsDialog& options) {
        QComboBox* orientation = options.findChild<QComboBox*>("orientation");
        // Flips between entries 0 and 1, so that accepting really brings in different options.
        orientation->setCurrentIndex(1 - orientation->currentIndex());
        return answer;
    });
    Open();
    EXPECT_EQ(Control<QLineEdit>("1315")->text(), "display-rgb.icc");
    Click("properties");
    EXPECT_EQ(Control<QLineEdit>("1315")->text(), "display-rgb.icc") << "cancelled: the chosen profile stays";
    EXPECT_TRUE(boxes.isEmpty());
    answer = QDialog::Accepted;
    Click("properties");
    // New options: the printer's own profile gives way to the driver's.
    EXPECT_EQ(Control<QLineEdit>("1315")->text(), "printer-rgb.icc");

    Choose("Test plug-in");
    Click("properties");
    EXPECT_EQ(plugIn.propertiesShown, 1);
    // A plug-in whose settings fail is reported, and the dialog goes on.
    plugIn.settingsBroken = true;
    // Leaves the plug-in and comes back, so that it is selected afresh with its settings broken.
    // The selection and the click on properties together are expected to give two messages.
    Choose("Alpha");
    Choose("Test plug-in");
    Click("properties");
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(Control<QLineEdit>("1315")->text().isEmpty());
    boxes.clear();
    // The entry stays selected from before, so the click gets as far as creating the plug-in and
    // has to report that it cannot.
    PlugInLoader::Global().UnregisterClass(TestPlugIn::kClsid);
    Click("properties");
    EXPECT_EQ(boxes, QStringList{"Cannot create printer plug-in."});
    // The hook refers to the local answer and must not stay set after this test.
    PrinterOptionsDialog::SetHook(hook);
}

TEST_F(PrinterSetupDlgTest, EachTabKeepsItsAlignment)
{
    EditedPrintConfig().AlignScript = 3;
    EditedPrintConfig().AlignBitmap = 12; // a code the list does not hold stays as it was
    Open();
    QTabBar* tabs = Control<QTabBar>("tabs");
    EXPECT_EQ(tabs->tabText(0), " For Jobs ");
    EXPECT_EQ(tabs->tabText(1), " For Bitmaps ");
    QComboBox* align = Control<QComboBox>("1147");
    EXPECT_EQ(align->currentIndex(), 3);
    // 1148 and configure belong to the bitmaps tab and 1167 to the jobs tab, so switching tabs
    // swaps which of them show.
    EXPECT_FALSE(Control("1148")->isVisible());
    EXPECT_FALSE(Control("configure")->isVisible());
    EXPECT_TRUE(Control("1167")->isVisible());
    align->setCurrentIndex(6);
    tabs->setCurrentIndex(1);
    // 12 has no entry and shows as index 0. Storing the shown index would turn it into 0, so the
    // old code has to be kept as long as nothing is picked.
    EXPECT_EQ(align->currentIndex(), 0);
    EXPECT_TRUE(Control("1148")->isVisible());
    EXPECT_TRUE(Control("configure")->isVisible());
    EXPECT_FALSE(Control("1167")->isVisible());
    Click("1148");
    // The single alignment list serves both tabs: the 6 picked for jobs was put away on leaving
    // the tab and is shown again here.
    tabs->setCurrentIndex(0);
    EXPECT_EQ(align->currentIndex(), 6);
    Click("1");
    EXPECT_EQ(EditedPrintConfig().AlignScript, 6);
    EXPECT_EQ(EditedPrintConfig().AlignBitmap, 12);
    EXPECT_FALSE(EditedPrintConfig().IndexLineOnBitmap);
    EXPECT_FALSE(EditedPrintConfig().IndexLineOnScript);

    // The tab last shown opens again.
    Open();
    Control<QTabBar>("tabs")->setCurrentIndex(1);
    // Leaves without OK, so the tab is remembered even when the dialog is cancelled.
    dlg->reject();
    Open();
    EXPECT_EQ(Control<QTabBar>("tabs")->currentIndex(), 1);
}

TEST_F(PrinterSetupDlgTest, BitmapSetupWorksOnTheCopyAndSetsTheExtension)
{
    // Two confirmations are needed. OK in the set-up changes the working copy and the extension
    // box, and OK in the outer dialog stores the copy. In the second row the box already shows
    // "png" while the stored format stays JPEG.
    const struct
    {
        bool setupOk, dialogOk;
        QString ext;
        int stored;
    } cases[] = {
        {true, true, "png", kBitmapFormatPng},
        {true, false, "png", kBitmapFormatJpeg}, // Cancel drops what the set-up changed
        {false, true, "jpg", kBitmapFormatJpeg},
    };
    for (const auto& c : cases)
    {
        // The first row stores PNG, so the starting format and extension are set again for each
        // row.
        EditedPrintConfig().BitmapFormat = kBitmapFormatJpeg;
        EditedPrintConfig().FilenameExt = "jpg";
        Open();
        Click("1318");
        OnNextModal([ok = c.setupOk](QWidget* modal) {
            auto* setup = qobject_cast<CPrintBitmapSetupDlg*>(modal);
            ASSERT_NE(setup, nullptr);
            // Changes the format before either answer, so the row that cancels has something to
            // drop.
            setup->findChild<CMenuList*>("1324")->SetCurValue(kBitmapFormatPng);
            if (ok)
                setup->accept();
            else
                setup->reject();
        });
        Click("setup");
        EXPECT_EQ(Control<QLineEdit>("1138")->text(), c.ext);
        Click(c.dialogOk ? "1" : "2");
        EXPECT_EQ(EditedPrintConfig().BitmapFormat, c.stored);
    }
}

TEST_F(PrinterSetupDlgTest, ConfigureEditsTheBitmapIndexLine)
{
    // These settings are shared by the process, so they are copied here and put back at the end.
    const IndexLineSettings before = BitmapIndexLine();
    Open();
    // The configure button is hidden on the first tab and could not be clicked there.
    Control<QTabBar>("tabs")->setCurrentIndex(1);
    for (bool ok : {false, true})
    {
        OnNextModal([ok](QWidget* modal) {
            auto* dialog = qobject_cast<CIndexLineSetupDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            // Counts from the height in force when the step runs. The cancelled round stores
            // nothing, so the OK round also starts from the old height and ends 3 above it.
            dialog->findChild<QLineEdit*>("1142")->setText(QString::number(BitmapIndexLine().Height + 3));
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
        Click("configure");
        // Checked with the outer dialog still open: OK in the index line dialog takes effect
        // without OK in the printer setup.
        EXPECT_EQ(BitmapIndexLine().Height, before.Height + (ok ? 3 : 0)) << ok;
    }
    BitmapIndexLine() = before;
}

} // namespace
