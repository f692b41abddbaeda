/*
 * Drives the colour management sheet through its controls and checks what reaches the shared
 * settings. A test first seeds ColorManagement through SetSettings() and the output destination
 * through EditedPrintConfig(), then calls Open(), which builds and fills the sheet from them.
 * Changes stay in the pages until OK ("1") or Apply ("12321") stores them, and Cancel ("2") drops
 * them. Three fixture members replace the user's side: boxes collects the message texts, beeps
 * counts the sounds, and browseTo names the file that a "Load..." entry receives, so it must be
 * set before that entry is chosen.
 */
#include "ColourDialogFixture.h"

#include "Lumo/colour/CColorManagementBasicsPpg.h"
#include "Lumo/colour/CColorManagementBitmapsPpg.h"
#include "Lumo/colour/CColorManagementDlg.h"
#include "Lumo/colour/CColorManagementPrinterPpg.h"
#include "Lumo/controls/ElidedLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace
{

class ColorManagementDlgTest : public ColourDialogTest
{
protected:
    // The whole sheet, filled and shown on its Basics page.
    CColorManagementDlg& Open()
    {
        // The assignment destroys the sheet of an earlier call, so references and page pointers
        // from that sheet must not be used after Open() runs again. The sheet is shown without
        // exec(), which would block the test, and it stays alive after it closes so that its state
        // can still be read.
        sheet = std::make_unique<CColorManagementDlg>();
        sheet->Fill();
        sheet->show();
        return *sheet;
    }

    // The default type suits checks that need only QWidget, such as isEnabled() over a mix of
    // buttons and lists. The search is recursive, so the sheet itself can be passed to reach its
    // buttons.
    template <class T = QWidget>
    T* Control(QWidget* page, const char* id)
    {
        T* control = page->findChild<T*>(QLatin1String(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    // Shows the page and picks the entry with that text in its list.
    void Pick(CColorManagementDlg& dlg, CColorProfilePpg* page, const QString& text)
    {
        // The text must match exactly, including case. A failed ASSERT leaves only this function,
        // and the calling test goes on. Picking the entry that is already current sends no change
        // signal.
        dlg.Tabs()->setCurrentWidget(page);
        const int index = page->List()->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        page->List()->setCurrentIndex(index);
    }

    // Clicks a check box on its box (its text may end well before the middle of the control).
    static void Tick(QCheckBox* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }

    void Press(CColorManagementDlg& dlg, const char* button)
    {
        QTest::mouseClick(Control<QPushButton>(&dlg, button), Qt::LeftButton);
    }

    std::unique_ptr<CColorManagementDlg> sheet;
};

TEST_F(ColorManagementDlgTest, BasicsShowAndStoreEachSetting)
{
    // With bitmap output and a profile named for it, the enabled cases can be stored. Without a
    // profile, OK would show a message and leave the sheet open.
    EditedPrintConfig().ToWhat = 1;
    EditedPrintConfig().IcmProfileBitmap = "printer-rgb.icc";
    // The list does not follow the numbers of the intents: 1 and 2 change places, while 0 and 3
    // keep theirs. Intent 1 is therefore shown as item 2, and OK has to turn item 2 back into
    // intent 1.
    const struct
    {
        bool enabled, softProofing;
        int intent, item;
    } cases[] = {{false, false, 0, 0}, {true, true, 1, 2}, {true, false, 2, 1}, {true, true, 3, 3}};
    for (const auto& c : cases)
    {
        SetSettings(c.enabled, c.softProofing, c.intent);
        CColorManagementDlg& dlg = Open();
        QWidget* basics = dlg.Basics();
        EXPECT_EQ(Control<QCheckBox>(basics, "1301")->isChecked(), c.enabled);
        EXPECT_EQ(Control<QRadioButton>(basics, "1303")->isChecked(), c.softProofing);
        EXPECT_EQ(Control<QRadioButton>(basics, "1302")->isChecked(), !c.softProofing);
        EXPECT_EQ(Control<QComboBox>(basics, "1304")->currentIndex(), c.item) << c.intent;
        for (const char* id : {"1302", "1303", "1304"})
            EXPECT_EQ(Control(basics, id)->isEnabled(), c.enabled) << id;
        Press(dlg, "1");
        EXPECT_FALSE(dlg.isVisible());
        const auto stored = ColorManagement.GetSettings();
        EXPECT_EQ(stored->Enabled, c.enabled);
        EXPECT_EQ(stored->SoftProofing, c.softProofing);
        EXPECT_EQ(stored->Intent, c.intent);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ColorManagementDlgTest, TickingColourManagementEnablesItsChoices)
{
    SetSettings(false);
    CColorManagementDlg& dlg = Open();
    QCheckBox* enable = Control<QCheckBox>(dlg.Basics(), "1301");
    // Each Tick() toggles the box, so the second one switches management off again. The dependent
    // controls follow at once, without OK or Apply.
    Tick(enable);
    for (const char* id : {"1302", "1303", "1304"})
        EXPECT_TRUE(Control(dlg.Basics(), id)->isEnabled()) << id;
    Control<QComboBox>(dlg.Basics(), "1304")->setCurrentIndex(1);
    Tick(enable);
    EXPECT_FALSE(Control(dlg.Basics(), "1304")->isEnabled());
}

TEST_F(ColorManagementDlgTest, EnablingWithoutAPrinterProfileKeepsTheSheetOpen)
{
    SetSettings(false);
    EditedPrintConfig().ToWhat = 0;
    EditedPrintConfig().SetPrinter(PrinterRecord("Alpha")); // its driver names no profile
    const auto before = ColorManagement.GetSettings();
    CColorManagementDlg& dlg = Open();
    int applied = 0;
    // The hook runs when settings are stored, not when a button is pressed: the refused OK leaves
    // the count at 0 and the accepted one brings it to 1.
    dlg.SetAppliedHook([&] { ++applied; });
    Tick(Control<QCheckBox>(dlg.Basics(), "1301"));
    Press(dlg, "1");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "A printer profile is required when color management is enabled.");
    EXPECT_TRUE(dlg.isVisible());
    // The profile is checked before anything is stored, so a refused OK leaves the earlier
    // settings in force.
    EXPECT_EQ(ColorManagement.GetSettings(), before);
    EXPECT_EQ(applied, 0);

    // With a profile loaded on the Printer page (the printer's driver offers none), OK stores both.
    dlg.Tabs()->setCurrentWidget(dlg.Printer());
    // The only entry is "Load...", so choosing index 0 asks for a file. The loaded profile then
    // takes that index and becomes the current entry.
    ASSERT_EQ(dlg.Printer()->List()->count(), 1);
    browseTo = Icc() + "/printer-rgb.icc";
    dlg.Printer()->List()->setCurrentIndex(0);
    EXPECT_EQ(dlg.Printer()->List()->currentText(), "Test RGB Printer");
    Press(dlg, "1");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(ColorManagement.GetSettings()->Enabled);
    // The name goes to both the print configuration and its printer record, as a bare file name
    // although the file was chosen by its full path.
    EXPECT_EQ(EditedPrintConfig().PrinterIcmProfile, "printer-rgb.icc");
    EXPECT_EQ(EditedPrintConfig().Printer.icmProfile, "printer-rgb.icc");
    EXPECT_EQ(applied, 1);
}

TEST_F(ColorManagementDlgTest, PrinterPageOffersWhatSuitsTheDestination)
{
    // Of the four test profiles, printing to the printer "Photo" lists only the RGB printer
    // profile. Bitmap files and the plug-in list everything but the scanner profile. The two
    // spaces at the end of each heading are part of the expected text.
    const struct
    {
        int toWhat;
        const char* heading;
        const char* explanation;
        QStringList listed, left;
    } cases[] = {
        {0, "Printing to Photo  ", "Select the color profile to use for output to the selected printer.",
         {"Test RGB Printer"}, {"Test RGB Display", "Test CMYK Printer", "Test RGB Scanner"}},
        {1, "Printing to bitmap file  ", "Select the color profile to use for output to bitmap files.",
         {"Test RGB Printer", "Test RGB Display", "Test CMYK Printer"}, {"Test RGB Scanner"}},
        {2, "Printing to Test plug-in  ", "Select the color profile to use for output to the selected printer.",
         {"Test RGB Printer", "Test RGB Display", "Test CMYK Printer"}, {"Test RGB Scanner"}},
    };
    for (const auto& c : cases)
    {
        EditedPrintConfig().ToWhat = c.toWhat;
        // Printer and plug-in are set in every case, so the heading shows that ToWhat alone
        // decides which of them is named.
        EditedPrintConfig().SetPrinter(PrinterRecord("Photo"));
        EditedPrintConfig().PlugIn = ComponentInfo(TestPlugIn::kClsid);
        CColorManagementDlg& dlg = Open();
        dlg.Tabs()->setCurrentWidget(dlg.Printer());
        EXPECT_EQ(dlg.Printer()->Heading()->text(), c.heading);
        EXPECT_EQ(Control<QLabel>(dlg.Printer(), "1307")->text(), c.explanation);
        for (const QString& text : c.listed)
            EXPECT_GE(dlg.Printer()->List()->findText(text), 0) << c.toWhat << text.toStdString();
        for (const QString& text : c.left)
            EXPECT_LT(dlg.Printer()->List()->findText(text), 0) << c.toWhat << text.toStdString();
        EXPECT_EQ(dlg.Printer()->List()->itemText(dlg.Printer()->List()->count() - 1), "Load...");
    }
}

TEST_F(ColorManagementDlgTest, OkAndApplyReplaceTheSettingsAndTheOutputProfile)
{
    SetSettings(true, false, 0, 1);
    EditedPrintConfig().ToWhat = 1;
    EditedPrintConfig().IcmProfileBitmap = "printer-cmyk.icc";
    CColorManagementDlg& dlg = Open();
    Control<QRadioButton>(dlg.Basics(), "1303")->click();
    // Item 3 is one of the places where list position and intent number agree, so 3 is also the
    // stored intent checked below.
    Control<QComboBox>(dlg.Basics(), "1304")->setCurrentIndex(3);
    Pick(dlg, dlg.Bitmaps(), "Test RGB Display");
    EXPECT_EQ(dlg.Bitmaps()->InfoLine()->text(), "Display rights");
    EXPECT_EQ(dlg.Bitmaps()->PathLine()->text(), Icc() + "/display-rgb.icc");
    Pick(dlg, dlg.Printer(), "Test RGB Printer");
    EXPECT_EQ(dlg.Printer()->InfoLine()->text(), "Printer rights");

    Press(dlg, "12321");
    EXPECT_TRUE(dlg.isVisible());
    auto stored = ColorManagement.GetSettings();
    EXPECT_TRUE(stored->SoftProofing);
    EXPECT_EQ(stored->Intent, 3);
    // A space of -2 means that the source is a profile file, kept with its full path in
    // BitmapSpaceIccFile. The output profile below is kept as a bare file name instead.
    EXPECT_EQ(stored->BitmapSpace, -2);
    EXPECT_EQ(stored->BitmapSpaceIccFile, Icc() + "/display-rgb.icc");
    EXPECT_EQ(EditedPrintConfig().IcmProfileBitmap, "printer-rgb.icc");

    Pick(dlg, dlg.Bitmaps(), "Adobe RGB (1998)");
    EXPECT_EQ(dlg.Bitmaps()->InfoLine()->text(),
              "This is a built-in color space. It does not require an ICC profile.");
    Press(dlg, "1");
    // A built-in space is stored by its own number, which replaces the -2 from Apply. The sheet
    // remains usable after Apply, and a later OK stores again.
    EXPECT_EQ(ColorManagement.GetSettings()->BitmapSpace, 2);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ColorManagementDlgTest, CancelChangesNothing)
{
    SetSettings(true, false, 2, 3);
    EditedPrintConfig().ToWhat = 1;
    EditedPrintConfig().IcmProfileBitmap = "printer-cmyk.icc";
    const auto before = ColorManagement.GetSettings();
    CColorManagementDlg& dlg = Open();
    // All three pages are changed, so Cancel has something to drop on each: this tick switches
    // management off, and the two picks replace the source and output profiles.
    Tick(Control<QCheckBox>(dlg.Basics(), "1301"));
    Pick(dlg, dlg.Bitmaps(), "None");
    EXPECT_EQ(dlg.Bitmaps()->InfoLine()->text(), "Assume bitmaps are in the printer's color space.");
    Pick(dlg, dlg.Printer(), "Test RGB Printer");
    Press(dlg, "2");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ColorManagement.GetSettings(), before);
    EXPECT_EQ(EditedPrintConfig().IcmProfileBitmap, "printer-cmyk.icc");
}

TEST_F(ColorManagementDlgTest, AStoredSourceProfileThatHasGoneStaysListed)
{
    const QString gone = Icc() + "/gone.icc";
    SetSettings(false, false, 0, -2, gone);
    CColorManagementDlg& dlg = Open();
    CColorProfilePpg* page = dlg.Bitmaps();
    dlg.Tabs()->setCurrentWidget(page);
    // A stored file that cannot be read still gets an entry, placed just before "Load..." and
    // labelled with its file name. The info line reports the problem without a message box.
    const int stored = page->GetSelectedIndex();
    ASSERT_GE(stored, 0);
    EXPECT_EQ(page->List()->currentText(), "gone.icc");
    EXPECT_EQ(page->List()->itemText(stored + 1), "Load...");
    EXPECT_EQ(page->InfoLine()->text(), "Sorry, a problem occured accessing that file.");
    const int count = page->List()->count();

    // Leaving the entry and coming back must find the same one; an unchanged count shows that it
    // was neither removed nor added twice.
    Pick(dlg, page, "sRGB");
    page->List()->setCurrentIndex(stored);
    EXPECT_EQ(page->GetSelectedIndex(), stored);
    EXPECT_EQ(page->List()->count(), count);
    // Management is off here, so no printer profile is needed, and the unreadable source does not
    // hold up OK: its path is stored again unchanged.
    Press(dlg, "1");
    EXPECT_EQ(ColorManagement.GetSettings()->BitmapSpace, -2);
    EXPECT_EQ(ColorManagement.GetSettings()->BitmapSpaceIccFile, gone);
}

TEST_F(ColorManagementDlgTest, SeparatorsArePassedInTheDirectionOfTravel)
{
    SetSettings(false, false, 0, 9);
    CColorManagementDlg& dlg = Open();
    CColorProfilePpg* page = dlg.Bitmaps();
    dlg.Tabs()->setCurrentWidget(page);
    // "None", the nine built-in spaces, then the separator before the installed profiles.
    ASSERT_EQ(page->GetSelectedIndex(), 9);
    ASSERT_EQ(page->Entries()[10].kind, ColorProfileEntry::Separator);
    // A separator cannot stay selected, so the page moves on in the direction it came from. From
    // 9, index 10 leads to 11; from 11, the same index leads back to 9. The list and
    // GetSelectedIndex() must agree after each move.
    page->List()->setCurrentIndex(10);
    EXPECT_EQ(page->GetSelectedIndex(), 11);
    EXPECT_EQ(page->List()->currentIndex(), 11);
    page->List()->setCurrentIndex(10);
    EXPECT_EQ(page->GetSelectedIndex(), 9);
    EXPECT_EQ(page->List()->currentIndex(), 9);
}

TEST_F(ColorManagementDlgTest, LoadingAProfileChecksIt)
{
    // This file can be read but is no profile, so it has to give a different message from the
    // missing one.
    Write(Icc() + "/notes.icc", "These are not the bytes of a colour profile, just some text.\n");
    // An empty message means that the profile is accepted. The CMYK profile is refused as a
    // source, which has to be RGB, but accepted on the Printer page.
    const struct
    {
        const char* file;
        bool bitmaps;
        QString message;
    } cases[] = {
        {"printer-cmyk.icc", true, "Sorry, that is not a valid profile for use as an RGB source color space."},
        {"notes.icc", true, "Sorry, that is not a valid ICC color profile."},
        {"missing.icc", true, "Sorry, a problem occured accessing that file."},
        {"notes.icc", false, "Sorry, that is not a valid ICC color profile."},
        {"missing.icc", false, "Sorry, a problem occured accessing that file."},
        {"printer-cmyk.icc", false, QString()},
        {"printer-rgb.icc", true, QString()}, // a source profile may be of any class
    };
    for (const auto& c : cases)
    {
        SetSettings(false, false, 0, 1);
        EditedPrintConfig().ToWhat = 0;
        EditedPrintConfig().SetPrinter(PrinterRecord("Alpha"));
        // One test runs all the cases, so messages and beeps from the case before have to be
        // cleared for the exact comparisons below.
        boxes.clear();
        beeps = 0;
        CColorManagementDlg& dlg = Open();
        // The two pages have different types, and the conditional operator needs a common one.
        // Casting one side to the base class lets the other convert by itself.
        CColorProfilePpg* page = c.bitmaps ? static_cast<CColorProfilePpg*>(dlg.Bitmaps()) : dlg.Printer();
        dlg.Tabs()->setCurrentWidget(page);
        const int before = page->GetSelectedIndex();
        const int count = page->List()->count();
        browseTo = Icc() + '/' + c.file;
        page->List()->setCurrentIndex(count - 1);
        // An accepted profile takes the index of "Load...", which moves down by one. On the
        // Printer page for "Alpha" the list grows from 1 entry to 2, with the new profile at 0 and
        // "Load..." at 1.
        if (c.message.isEmpty())
        {
            EXPECT_TRUE(boxes.isEmpty()) << c.file;
            EXPECT_EQ(page->List()->count(), count + 1) << c.file;
            EXPECT_EQ(page->GetSelectedIndex(), count - 1) << c.file;
            EXPECT_EQ(page->List()->itemText(count), "Load...");
            EXPECT_EQ(page->PathLine()->text(), browseTo);
        }
        else
        {
            EXPECT_EQ(boxes, QStringList{c.message}) << c.file << " on " << (c.bitmaps ? "Bitmaps" : "Printer");
            EXPECT_EQ(beeps, 1);
            // After a refusal the selection returns to the entry held before, so "Load..." never
            // stays current.
            EXPECT_EQ(page->GetSelectedIndex(), before);
            EXPECT_EQ(page->List()->count(), count);
        }
    }

    // Cancelling the file dialog keeps the selection; loading a listed profile selects its entry.
    SetSettings(false, false, 0, 4);
    CColorManagementDlg& dlg = Open();
    CColorProfilePpg* page = dlg.Bitmaps();
    dlg.Tabs()->setCurrentWidget(page);
    const int count = page->List()->count();
    browseTo.clear();
    page->List()->setCurrentIndex(count - 1);
    EXPECT_EQ(page->GetSelectedIndex(), 4);
    browseTo = Icc() + "/display-rgb.icc";
    // This file is already among the installed profiles, so its entry is selected and the count
    // stays the same.
    page->List()->setCurrentIndex(count - 1);
    EXPECT_EQ(page->List()->currentText(), "Test RGB Display");
    EXPECT_EQ(page->List()->count(), count);
}

TEST_F(ColorManagementDlgTest, ThePrinterPageAloneNeedsAProfile)
{
    // The second argument gives a sheet with the Printer page alone. Fill() is not called here;
    // SetTarget() prepares the page instead.
    CColorManagementDlg dlg(nullptr, true);
    EXPECT_EQ(dlg.Tabs()->count(), 1);
    dlg.Printer()->SetTarget(CColorManagementPrinterPpg::TargetBitmap, CString(), QByteArray(), CString());
    dlg.show();
    EXPECT_EQ(dlg.Printer()->GetSelectedIndex(), -1);
    // There is no Basics page to switch management on, yet OK still insists on a profile while
    // nothing is selected.
    Press(dlg, "1");
    EXPECT_EQ(boxes, QStringList{"A printer profile is required when color management is enabled."});
    EXPECT_TRUE(dlg.isVisible());
    Pick(dlg, dlg.Printer(), "Test CMYK Printer");
    Press(dlg, "1");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The page still answers after the sheet has closed, and it gives the choice as a bare file
    // name.
    EXPECT_EQ(dlg.Printer()->GetProfileName(), "printer-cmyk.icc");
}

} // namespace
