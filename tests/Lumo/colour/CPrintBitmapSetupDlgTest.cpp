/*
 * Drives the bitmap setup dialog with simulated mouse and keyboard input and checks what it writes
 * into the caller's PrintConfig. The dialog gets the configuration and the table list by
 * reference, so tests read the outcome from the fixture after OK or Cancel. A test changes the
 * configuration first and then calls Open(), since the controls show the values found at that
 * point. The nested table editor is answered by a callback instead of an operator, and hooks catch
 * beeps and message boxes.
 */
#include "Lumo/colour/CPrintBitmapSetupDlg.h"

#include "Lumo/colour/CLUTsDlg.h"
#include "Lumo/colour/LutList.h"
#include "Lumo/controls/CGridCtrl.h"
#include "Lumo/controls/CMenuList.h"
#include "Lumo/print/PrintConfig.h"
#include "platform/MessageBeep.h"
#include "platform/MessageBox.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Leaves the curves as SetPrintKind() makes them, since these tests compare ids, names and kinds
// but no curve values.
LutEntry Table(const char* id, const char* name)
{
    LutEntry entry;
    entry.id = QString::fromLatin1(id);
    entry.name = QString::fromLatin1(name);
    entry.SetPrintKind();
    return entry;
}

// The setup dialog whose look-up-table editor is answered by a step of the test.
class SetupDialog : public CPrintBitmapSetupDlg
{
public:
    SetupDialog(PrintConfig& config, LutList& tables) : CPrintBitmapSetupDlg(config, tables) {}

    // Must be set before button 1157 is clicked, because calling an empty std::function throws.
    std::function<int(CLUTsDlg&)> answerEditor;
    // The grid row focused when the editor opened, such as "row 2", or empty if there was none;
    // the header, row 0, counts as none.
    CString editorStartedOn;

protected:
    // Replaces the modal run. The starting row is noted before the step can move the focus, and
    // the answer is applied to the editor with accept() or reject(), so its own closing work is
    // done before the setup dialog goes on.
    int RunLutEditor(CLUTsDlg& editor) override
    {
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editorStartedOn = editor.Grid()->GetFocusCell().first > 0 ? CString(QStringLiteral("row %1").arg(editor.Grid()->GetFocusCell().first)) : CString();
        const int answer = answerEditor(editor);
        if (answer == IDOK)
            editor.accept();
        else
            editor.reject();
        return answer;
    }
};

// A working copy, two print tables and the dialog on them, shown.
struct SetupFixture
{
    SetupFixture()
    {
        config.BitmapDPI = 150;
        config.BitmapFormat = kBitmapFormatTiff;
        config.BitmapRotate = 2;
        config.LUT = QStringLiteral("idWarm");
        config.Sharpen = SharpenValues{true, 5, 80};
        // Warm comes second, so it sits at index 2 of the list box behind "[none]", and one press
        // of Up reaches Cool.
        tables.entries = {Table("idCool", "Cool"), Table("idWarm", "Warm")};
        // The hook set before is kept for the destructor to put back. The lambda captures this and
        // must not outlive the fixture; two fixtures in one test unwind in reverse order, so the
        // first gets its own hook back.
        beeps = SetMessageBeepHook([this](UINT) { ++beepCount; });
    }
    ~SetupFixture() { SetMessageBeepHook(beeps); }

    // Makes and shows the dialog (after the test has set up the configuration).
    SetupDialog& Open()
    {
        dlg = std::make_unique<SetupDialog>(config, tables);
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        // Keyboard focus, and with it focusWidget(), depends on the window being active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        return *dlg;
    }

    // Controls are found by their number as object name; the result is null if no child has both
    // that name and the type T.
    template <class T> T* Control(const char* id) const { return dlg->findChild<T*>(QLatin1String(id)); }
    QComboBox* Dpi() const { return Control<QComboBox>("1323"); }
    QComboBox* Lut() const { return Control<QComboBox>("1156"); }
    QStringList LutItems() const
    {
        QStringList items;
        for (int i = 0; i < Lut()->count(); ++i)
            items << Lut()->itemText(i);
        return items;
    }
    void Type(QLineEdit* edit, const QString& text) const
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Needed for an empty text, which types no keys and would otherwise leave the old number
        // standing.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Clicks the menu list and picks the entry at index from the menu that drops.
    void Choose(const char* id, int index) const
    {
        // Queued before the click, because the menu has to be answered while it is up. The index
        // counts the menu's actions, separators included.
        QTimer::singleShot(0, [index] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            menu->setActiveAction(menu->actions().at(index));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(Control<CMenuList>(id), Qt::LeftButton);
    }
    void Ok() const { QTest::mouseClick(Control<QPushButton>("1"), Qt::LeftButton); }

    PrintConfig config;
    LutList tables;
    std::unique_ptr<SetupDialog> dlg;
    MessageBeepHook beeps;
    int beepCount = 0;
};

TEST(CPrintBitmapSetupDlg, ShowsTheConfiguration)
{
    SetupFixture s;
    s.Open();
    EXPECT_EQ(s.Dpi()->currentText(), QStringLiteral("150"));
    EXPECT_EQ(s.Dpi()->count(), 5);
    EXPECT_EQ(s.Control<CMenuList>("1324")->GetCurText(), QStringLiteral("TIFF"));
    EXPECT_TRUE(s.Control<QRadioButton>("1327")->isChecked());
    EXPECT_EQ(s.LutItems(), (QStringList{"[none]", "Cool", "Warm"}));
    EXPECT_EQ(s.Lut()->currentText(), QStringLiteral("Warm"));
    EXPECT_TRUE(s.Control<QCheckBox>("1320")->isChecked());
    EXPECT_EQ(s.Control<CMenuList>("1321")->GetCurValue(), 5);
    EXPECT_EQ(s.Control<QLineEdit>("1322")->text(), QStringLiteral("80"));
    EXPECT_TRUE(s.Control<CMenuList>("1321")->isEnabled());

    // Sharpening off greys kernel and strength.
    QCheckBox* sharpen = s.Control<QCheckBox>("1320");
    // Clicks near the left edge, on the box itself, as the middle of a wide check box may lie
    // beyond its text.
    QTest::mouseClick(sharpen, Qt::LeftButton, Qt::NoModifier, QPoint(6, sharpen->height() / 2));
    EXPECT_FALSE(s.Control<CMenuList>("1321")->isEnabled());
    EXPECT_FALSE(s.Control<QLineEdit>("1322")->isEnabled());
}

TEST(CPrintBitmapSetupDlg, OkStoresEveryFieldIntoTheWorkingCopy)
{
    // Format menu entries: JPEG, TIFF, TARGA, PNG, Windows bitmap (BMP).
    const struct
    {
        // Radio buttons 1325 to 1328 stand for rotations 0 to 3. TIFF, index 1, has no row; it is
        // the format the fixture starts with.
        int formatIndex;
        int format;
        const char* rotate;
        int rotation;
    } cases[] = {
        {0, kBitmapFormatJpeg, "1325", 0},
        {2, kBitmapFormatTarga, "1326", 1},
        {3, kBitmapFormatPng, "1327", 2},
        {4, kBitmapFormatBmp, "1328", 3},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.format);
        SetupFixture s;
        s.Open();
        s.Type(s.Dpi()->lineEdit(), QStringLiteral("600"));
        s.Choose("1324", test.formatIndex);
        QTest::mouseClick(s.Control<QRadioButton>(test.rotate), Qt::LeftButton);
        s.Lut()->setFocus();
        QTest::keyClick(s.Lut(), Qt::Key_Up);
        // Index 2 is a position in the menu, not the kernel: the entry there has the value 7,
        // which is what gets stored.
        s.Choose("1321", 2);
        s.Type(s.Control<QLineEdit>("1322"), QStringLiteral("120"));
        s.Ok();
        EXPECT_EQ(s.dlg->result(), QDialog::Accepted);
        EXPECT_EQ(s.config.BitmapDPI, 600);
        EXPECT_EQ(s.config.BitmapFormat, test.format);
        EXPECT_EQ(s.config.BitmapRotate, test.rotation);
        EXPECT_EQ(s.config.LUT, QStringLiteral("idCool"));
        EXPECT_EQ(s.config.Sharpen, (SharpenValues{true, 7, 120}));
    }
}

TEST(CPrintBitmapSetupDlg, GreyedSharpeningIsStillStoredAsShown)
{
    SetupFixture s;
    // Differs from the fixture's 5 and 80 and is set before Open(), so the check after OK shows
    // that the greyed controls are read and not skipped.
    s.config.Sharpen = SharpenValues{false, 7, 33};
    s.config.LUT = QStringLiteral("gone");
    s.Open();
    EXPECT_FALSE(s.Control<QLineEdit>("1322")->isEnabled());
    // A table that is no longer there shows as "[none]" and is dropped on OK.
    EXPECT_EQ(s.Lut()->currentIndex(), 0);
    s.Ok();
    EXPECT_EQ(s.config.Sharpen, (SharpenValues{false, 7, 33}));
    EXPECT_TRUE(s.config.LUT.isEmpty());
}

TEST(CPrintBitmapSetupDlg, BadNumbersKeepTheDialogOpen)
{
    // A whole number of zero or less beeps, while text that is empty, no whole number or too large
    // brings up the message. Each row has one bad field, so the box left with the focus tells
    // which one was refused.
    const struct
    {
        const char* dpi;
        const char* strength;
        bool beep;       // else the whole-number message
        const char* box; // that has the focus afterwards
    } cases[] = {
        {"0", "80", true, "1323"},        {"-75", "80", true, "1323"},
        {"abc", "80", false, "1323"},     {"12.5", "80", false, "1323"},
        {"99999999999", "80", false, "1323"}, {"", "80", false, "1323"},
        {"300", "", false, "1322"},       {"300", "40000", false, "1322"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.dpi) + " / " + test.strength);
        SetupFixture s;
        s.Open();
        QStringList boxes;
        // Ends with the row, before the list of texts that it fills by reference.
        MessageBox::ScopedHook hook([&boxes](const MessageBox::Request& request) {
            boxes << request.text;
            return IDOK;
        });
        s.Type(s.Dpi()->lineEdit(), QLatin1String(test.dpi));
        s.Type(s.Control<QLineEdit>("1322"), QLatin1String(test.strength));
        s.Ok();
        EXPECT_TRUE(s.dlg->isVisible());
        EXPECT_EQ(s.beepCount, test.beep ? 1 : 0);
        EXPECT_EQ(boxes, test.beep ? QStringList() : QStringList{"Please enter an integer."});
        QWidget* focus = QApplication::focusWidget();
        // The focus may rest on the line edit inside the combo box, so the parent's number counts
        // too.
        EXPECT_TRUE(focus && (focus->objectName() == QLatin1String(test.box) ||
                              focus->parentWidget()->objectName() == QLatin1String(test.box)));
        // Nothing is stored in part: in the rows with a bad strength the valid 300 does not
        // replace 150 either.
        EXPECT_EQ(s.config.BitmapDPI, 150);
        EXPECT_EQ(s.config.Sharpen.Strength, 80);
    }
}

TEST(CPrintBitmapSetupDlg, ACodeTheListsDoNotOfferIsKept)
{
    SetupFixture s;
    s.config.BitmapFormat = 11;
    s.config.Sharpen.Kernel = 9;
    s.Open();
    // With no entry for 11 the list reports -1. OK must then leave the old code alone and not
    // store the -1.
    EXPECT_EQ(s.Control<CMenuList>("1324")->GetCurValue(), -1);
    s.Ok();
    EXPECT_EQ(s.config.BitmapFormat, 11);
    EXPECT_EQ(s.config.Sharpen.Kernel, 9);
}

TEST(CPrintBitmapSetupDlg, TheTableEditorRefillsTheListWithItsChoice)
{
    SetupFixture s;
    SetupDialog& dlg = s.Open();
    // Cancel in the editor changes nothing.
    dlg.answerEditor = [](CLUTsDlg& editor) {
        // Adds a table in the editor, so that Cancel has a change to drop.
        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("1152")), Qt::LeftButton);
        return IDCANCEL;
    };
    QTest::mouseClick(s.Control<QPushButton>("1157"), Qt::LeftButton);
    // The grid counts its header as row 0, so Warm, the second table, is in row 2.
    EXPECT_EQ(dlg.editorStartedOn, QStringLiteral("row 2"));
    EXPECT_EQ(s.LutItems(), (QStringList{"[none]", "Cool", "Warm"}));
    EXPECT_EQ(s.Lut()->currentText(), QStringLiteral("Warm"));

    // A new table named in the editor comes back selected.
    dlg.answerEditor = [](CLUTsDlg& editor) {
        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("1152")), Qt::LeftButton);
        // The new row opens with its name ready for typing, so the keys go straight to it and
        // Return closes it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sepia"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return IDOK;
    };
    QTest::mouseClick(s.Control<QPushButton>("1157"), Qt::LeftButton);
    EXPECT_EQ(s.LutItems(), (QStringList{"[none]", "Cool", "Warm", "Sepia"}));
    EXPECT_EQ(s.Lut()->currentText(), QStringLiteral("Sepia"));
    ASSERT_EQ(s.tables.Count(), 3);
    EXPECT_EQ(s.tables.entries[2].kind, LutEntry::PrintKind);
    s.Ok();
    // The id is made while the editor runs, so it is taken from the list for the comparison.
    EXPECT_EQ(s.config.LUT, s.tables.entries[2].id);

    // Starting from "[none]" the editor opens with no table selected.
    SetupFixture none;
    none.config.LUT.clear();
    SetupDialog& second = none.Open();
    // OK with no row selected must leave the list on "[none]" and not fall to some table.
    second.answerEditor = [](CLUTsDlg&) { return IDOK; };
    QTest::mouseClick(none.Control<QPushButton>("1157"), Qt::LeftButton);
    EXPECT_TRUE(second.editorStartedOn.isEmpty());
    EXPECT_EQ(none.Lut()->currentIndex(), 0);
}

TEST(CPrintBitmapSetupDlg, CancelLeavesTheWorkingCopyAlone)
{
    SetupFixture s;
    s.Open();
    // Both edits are valid and OK would store them, so the old values below come from Cancel and
    // not from a refused entry.
    s.Type(s.Dpi()->lineEdit(), QStringLiteral("72"));
    QTest::mouseClick(s.Control<QRadioButton>("1325"), Qt::LeftButton);
    QTest::mouseClick(s.Control<QPushButton>("2"), Qt::LeftButton);
    EXPECT_EQ(s.dlg->result(), QDialog::Rejected);
    EXPECT_EQ(s.config.BitmapDPI, 150);
    EXPECT_EQ(s.config.BitmapRotate, 2);
    EXPECT_EQ(s.config.LUT, QStringLiteral("idWarm"));
}

} // namespace
