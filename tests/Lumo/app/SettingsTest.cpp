// The view options, the general settings of the "General" section and the Options dialog.
#include "Lumo/app/COptionsDlg.h"
#include "Lumo/app/GeneralSettings.h"
#include "Lumo/app/Options.h"
#include "platform/Registry.h"

#include "support/QtPrinters.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// The tests read and write the profile directly under this section, so they check the stored names
// and formats as well as the loaded values.
const QString kGeneral = QStringLiteral("General");

// Gives each test its own registry file in a temporary directory. The settings are globals shared
// by the whole test program, so SetUp() puts them back to known values before every test.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_registry = std::make_unique<Registry>(m_dir.filePath("Quillmark.reg"));
        // A fresh Options has view sizes of zero; the usable sizes arrive with Options::Load().
        Options::Instance() = Options();
        LastDirectory.clear();
        RecentPaths = {};
        FilesSortBy = 1;
        FilesSortNumerically = false;
        FilesSortReverse = false;
        FilesAfterAction = 0;
        PrintedToList = true;
        PrintedMayReprint = true;
    }

    Registry& registry() { return *m_registry; }

    // Declared before the registry so that it is destroyed after it: the directory still exists
    // while the registry goes away.
    QTemporaryDir m_dir;
    // Held by pointer so that a test can replace it with a second registry on the same file and
    // see what was really written.
    std::unique_ptr<Registry> m_registry;
};

TEST_F(SettingsTest, AProfileWithoutTheSectionGivesTheDefaults)
{
    EXPECT_EQ(Options::Instance().viewSizeWidth, 0.0f) << "zero until loaded";
    Options::Load(registry());
    LoadGeneralSettings(registry());
    const Options& o = Options::Instance();
    EXPECT_FALSE(o.useMetricUnits);
    EXPECT_FLOAT_EQ(o.viewSizeWidth, 11.0f);
    EXPECT_FLOAT_EQ(o.viewSizeHeight, 11.0f);
    EXPECT_FALSE(o.bmpSizeHeader);
    EXPECT_EQ(FilesSortBy, 1);
    EXPECT_FALSE(FilesSortNumerically);
    EXPECT_FALSE(FilesSortReverse);
    EXPECT_EQ(FilesAfterAction, 0);
    EXPECT_TRUE(PrintedToList);
    EXPECT_TRUE(PrintedMayReprint);
    EXPECT_TRUE(LastDirectory.isEmpty());
    for (const CString& path : RecentPaths)
        EXPECT_TRUE(path.isEmpty());
}

TEST_F(SettingsTest, StoredValuesLoadByTheirRules)
{
    // Sort keys 0 to 2 load as stored, while 7 and -1 load as 0, which is not the 1 of an empty
    // profile. After-actions 0 to 3 load as stored, while 4, 9 and -1 all become 3.
    const struct
    {
        int sortBy, afterAction;
        int sortByLoaded, afterActionLoaded;
    } cases[] = {
        {2, 3, 2, 3}, {0, 0, 0, 0}, {7, 9, 0, 3}, {-1, -1, 0, 3}, {1, 4, 1, 3},
    };
    for (const auto& c : cases) {
        registry().WriteProfileInt(kGeneral, "FilesSortBy", c.sortBy);
        registry().WriteProfileInt(kGeneral, "FilesAfterAction", c.afterAction);
        LoadGeneralSettings(registry());
        EXPECT_EQ(FilesSortBy, c.sortByLoaded) << c.sortBy;
        EXPECT_EQ(FilesAfterAction, c.afterActionLoaded) << c.afterAction;
    }

    registry().WriteProfileInt(kGeneral, "FilesSortNumerically", 5);
    registry().WriteProfileInt(kGeneral, "PrintedToList", 0);
    registry().WriteProfileInt(kGeneral, "PrintedMayReprint", 0);
    registry().WriteProfileString(kGeneral, "LastDirectory", "/photos/in");
    registry().WriteProfileString(kGeneral, "Path3", "/photos/old");
    LoadGeneralSettings(registry());
    EXPECT_TRUE(FilesSortNumerically) << "non-zero is true";
    EXPECT_FALSE(PrintedToList);
    EXPECT_FALSE(PrintedMayReprint);
    EXPECT_EQ(LastDirectory, "/photos/in");
    // The stored names count from 1 and the array from 0, so "Path3" lands in place 2. The gaps
    // before it stay empty; later paths do not move up.
    EXPECT_EQ(RecentPaths[2], "/photos/old");
    EXPECT_TRUE(RecentPaths[0].isEmpty());
}

TEST_F(SettingsTest, ViewSizesThatCannotBeUsedCountAsTheDefault)
{
    // The leading number counts and trailing text is ignored, so "12.25in" gives 12.25. Zero,
    // negative numbers, text without a number, an empty string and 1e300, which is too large for a
    // float, all give 11.
    const struct
    {
        const char* stored;
        float loaded;
    } cases[] = {
        {"8.5", 8.5f}, {"12.25in", 12.25f}, {"0", 11.0f}, {"-4", 11.0f}, {"abc", 11.0f}, {"", 11.0f}, {"1e300", 11.0f},
    };
    for (const auto& c : cases) {
        registry().WriteProfileString(kGeneral, "ViewSizeWidth", c.stored);
        Options::Load(registry());
        EXPECT_FLOAT_EQ(Options::Instance().viewSizeWidth, c.loaded) << c.stored;
    }
    registry().WriteProfileInt(kGeneral, "ViewSizeHeight", 5);
    Options::Load(registry());
    EXPECT_FLOAT_EQ(Options::Instance().viewSizeHeight, 11.0f) << "an integer where a string belongs";
}

TEST_F(SettingsTest, SavingAndLoadingKeepsOneDecimalAndEveryValue)
{
    Options& o = Options::Instance();
    o.useMetricUnits = true;
    // Neither size has a single decimal, so the rounding shows: 8.47 is written as "8.5" and 10.98
    // as "11.0", with the zero kept.
    o.viewSizeWidth = 8.47f;
    o.viewSizeHeight = 10.98f;
    o.bmpSizeHeader = true;
    LastDirectory = "/in";
    RecentPaths[0] = "/in";
    RecentPaths[1] = "/older";
    FilesSortBy = 2;
    FilesSortReverse = true;
    FilesAfterAction = 1;
    PrintedMayReprint = false;
    // Place 4 of RecentPaths is empty, so saving has to remove this older value. Left alone, it
    // would come back at the next load.
    registry().WriteProfileString(kGeneral, "Path5", "/stale");
    Options::Save(registry());
    SaveGeneralSettings(registry());

    EXPECT_EQ(registry().GetProfileString(kGeneral, "ViewSizeWidth"), "8.5");
    EXPECT_EQ(registry().GetProfileString(kGeneral, "ViewSizeHeight"), "11.0");
    // The default of -1 tells a missing value from a stored 0 or 1.
    EXPECT_EQ(registry().GetProfileInt(kGeneral, "UseMetricUnits", -1), 1);
    EXPECT_EQ(registry().GetProfileInt(kGeneral, "PrintedMayReprint", -1), 0);
    EXPECT_FALSE(registry().SectionKey(kGeneral, false).HasValue("Path5")) << "an empty place has no value";
    EXPECT_FALSE(registry().SectionKey(kGeneral, false).HasValue("Path3"));

    SetUp();
    registry().WriteProfileString(kGeneral, "ViewSizeWidth", "8.5");
    // The file must be written before the next line, because make_unique builds the new registry
    // while the old one still exists, and the new one can see only what is in the file.
    ASSERT_TRUE(m_registry->Flush());
    m_registry = std::make_unique<Registry>(m_dir.filePath("Quillmark.reg"));
    Options::Load(registry());
    EXPECT_FLOAT_EQ(Options::Instance().viewSizeWidth, 8.5f);
}

TEST_F(SettingsTest, SavedSettingsReadBackAfterTheFileIsWritten)
{
    // Apart from PrintedMayReprint, the values checked below differ from those SetUp() assigns, so
    // they can only come from the file.
    RecentPaths[9] = "/last place";
    FilesSortBy = 0;
    FilesSortNumerically = true;
    FilesAfterAction = 3;
    PrintedToList = false;
    SaveGeneralSettings(registry());
    ASSERT_TRUE(registry().Flush());

    // Clears the globals and opens the flushed file again, as a new start of the program would.
    SetUp();
    LoadGeneralSettings(registry());
    EXPECT_EQ(RecentPaths[9], "/last place");
    EXPECT_EQ(FilesSortBy, 0);
    EXPECT_TRUE(FilesSortNumerically);
    EXPECT_EQ(FilesAfterAction, 3);
    EXPECT_FALSE(PrintedToList);
    EXPECT_TRUE(PrintedMayReprint);
}

// ---- The dialog ----

class OptionsDialogTest : public ::testing::Test
{
protected:
    // No registry is involved here, so the sizes are set by hand; a fresh Options would show
    // zeros.
    void SetUp() override
    {
        Options& o = Options::Instance();
        o = Options();
        o.viewSizeWidth = 8.5f;
        o.viewSizeHeight = 11.0f;
    }
    // Controls carry their numeric ids as object names. EXPECT is used because the fatal ASSERT
    // macros work only in functions returning void, so an unknown id is reported and null goes
    // back to the caller.
    template <typename T> static T* Control(QWidget& dialog, const char* id)
    {
        T* control = dialog.findChild<T*>(QLatin1String(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
};

TEST_F(OptionsDialogTest, UnitsSwitchAndOkStoresTheEditsInInches)
{
    Options::Instance().useMetricUnits = true;
    COptionsDlg dialog;
    auto* width = Control<QLineEdit>(dialog, "1158");
    auto* height = Control<QLineEdit>(dialog, "1159");
    EXPECT_TRUE(Control<QRadioButton>(dialog, "1117")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(dialog, "1163")->isChecked());
    // Millimetres are shown without decimals: 8.5 * 25.4 = 215.9 gives 216, and 11 * 25.4 = 279.4
    // gives 279.
    EXPECT_EQ(width->text(), "216");
    EXPECT_EQ(height->text(), "279");

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Switching units converts the text in the edits at once, before anything is stored: 279 /
    // 25.4 = 10.98 shows as "11.0" in inches.
    Control<QRadioButton>(dialog, "1116")->click();
    EXPECT_EQ(width->text(), "8.5");
    EXPECT_EQ(height->text(), "11.0");
    Control<QRadioButton>(dialog, "1117")->click();
    EXPECT_EQ(width->text(), "216");

    Control<QRadioButton>(dialog, "1164")->click();
    QTest::mouseClick(Control<QPushButton>(dialog, "1"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const Options& o = Options::Instance();
    EXPECT_FLOAT_EQ(o.viewSizeWidth, 8.5f) << "216 / 25.4 = 8.503... kept to two decimals";
    // The height comes from the rounded 279 in the edit, so 11 inches turn into 279 / 25.4 = 10.98
    // after OK in metric units.
    EXPECT_FLOAT_EQ(o.viewSizeHeight, 10.98f);
    EXPECT_TRUE(o.useMetricUnits);
    EXPECT_TRUE(o.bmpSizeHeader);
}

TEST_F(OptionsDialogTest, OkInInchesKeepsTheSizeAndCancelChangesNothing)
{
    {
        COptionsDlg dialog;
        EXPECT_TRUE(Control<QRadioButton>(dialog, "1116")->isChecked());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(Control<QPushButton>(dialog, "1"), Qt::LeftButton);
        // Inches need no conversion, so OK without an edit gives back exactly the sizes it started
        // with.
        EXPECT_FLOAT_EQ(Options::Instance().viewSizeWidth, 8.5f);
        EXPECT_FLOAT_EQ(Options::Instance().viewSizeHeight, 11.0f);
    }
    {
        COptionsDlg dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        Control<QRadioButton>(dialog, "1117")->click();
        // Stored, this would be 500 / 25.4 = 19.69 inches, far enough from 8.5 to show if Cancel
        // let it through.
        Control<QLineEdit>(dialog, "1158")->setText("500");
        Control<QRadioButton>(dialog, "1164")->click();
        QTest::mouseClick(Control<QPushButton>(dialog, "2"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        const Options& o = Options::Instance();
        EXPECT_FLOAT_EQ(o.viewSizeWidth, 8.5f);
        EXPECT_FALSE(o.useMetricUnits);
        EXPECT_FALSE(o.bmpSizeHeader);
    }
}

TEST_F(OptionsDialogTest, AnEditWithoutANumberStoresTheDefaultSize)
{
    COptionsDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* width = Control<QLineEdit>(dialog, "1158");
    width->clear();
    // Typed as key events, which pass through any input check of the edit, whereas setText() below
    // puts "-3" in directly. Both ways must end in the default size.
    QTest::keyClicks(width, "wide");
    Control<QLineEdit>(dialog, "1159")->setText("-3");
    QTest::mouseClick(Control<QPushButton>(dialog, "1"), Qt::LeftButton);
    EXPECT_FLOAT_EQ(Options::Instance().viewSizeWidth, Options::kDefaultViewSize);
    EXPECT_FLOAT_EQ(Options::Instance().viewSizeHeight, Options::kDefaultViewSize);
}
} // namespace
