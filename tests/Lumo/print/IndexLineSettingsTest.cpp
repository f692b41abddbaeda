/*
 * Checks how the two index-line records, one for bitmaps and one for scripts, are saved to and
 * loaded from their own registry sections. BitmapIndexLine and ScriptIndexLine give access to
 * records that outlive a single test, so the fixture resets both before and after each one.
 * Loading changes only what it finds with the right type, so what a record holds before Load is
 * part of the expected result.
 */
#include "Lumo/print/IndexLineSettings.h"

#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace
{

class IndexLineSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetRecords(); }
    void TearDown() override { ResetRecords(); }
    static void ResetRecords()
    {
        BitmapIndexLine() = DefaultBitmapIndexLine();
        ScriptIndexLine() = DefaultScriptIndexLine();
    }

    // Has to stand before the registry: members are built in this order and destroyed in reverse,
    // so the path exists when the registry takes it and the folder outlives the registry.
    QTemporaryDir dir;
    Registry registry{dir.filePath(QStringLiteral("settings.reg"))};
};

TEST_F(IndexLineSettingsTest, FreshRegistryGivesTheDefaultsOfEachKind)
{
    LoadIndexLineSettings(registry);
    for (const IndexLineSettings* s : {&BitmapIndexLine(), &ScriptIndexLine()}) {
        EXPECT_EQ(s->Height, 12);
        EXPECT_EQ(s->Gap, 50);
        EXPECT_EQ(s->Position, 0);
        EXPECT_EQ(s->Align, 0);
    }
    EXPECT_EQ(BitmapIndexLine().Text, QStringLiteral("@F @D @T"));
    EXPECT_EQ(ScriptIndexLine().Text, QStringLiteral("@!"));
}

TEST_F(IndexLineSettingsTest, SavedRecordsReadBackIntoTheirOwnSections)
{
    BitmapIndexLine() = {20, 0, 2, 1, QStringLiteral("@f")};
    ScriptIndexLine() = {8, 200, 1, 2, QString()};
    SaveIndexLineSettings(registry);
    EXPECT_EQ(registry.GetProfileInt(QStringLiteral("Index Line - Bitmaps"), QStringLiteral("Height"), 0), 20);
    // The fallback x would come back if Text were missing, so an empty result proves that the
    // empty text was really written.
    EXPECT_EQ(registry.GetProfileString(QStringLiteral("Index Line - Scripts"), QStringLiteral("Text"), QStringLiteral("x")), QString());

    // Without this reset the records would still hold the saved values, and the checks would pass
    // even if nothing were loaded.
    ResetRecords();
    LoadIndexLineSettings(registry);
    EXPECT_EQ(BitmapIndexLine(), (IndexLineSettings{20, 0, 2, 1, QStringLiteral("@f")}));
    // An empty stored text stays empty rather than falling back to the default.
    EXPECT_EQ(ScriptIndexLine(), (IndexLineSettings{8, 200, 1, 2, QString()}));
}

TEST_F(IndexLineSettingsTest, PositionAndAlignOutsideTheirChoicesBecomeZero)
{
    struct Case
    {
        int stored;
        int loaded;
    };
    // 0 and 2 are kept, while 3 and above or anything negative loads as 0; the value is replaced,
    // not clamped to 2.
    const Case cases[] = {{0, 0}, {2, 2}, {3, 0}, {5, 0}, {-1, 0}, {INT_MIN, 0}};
    const QString section = IndexLineBitmapSection();
    for (const Case& c : cases) {
        registry.WriteProfileInt(section, QStringLiteral("Position"), c.stored);
        registry.WriteProfileInt(section, QStringLiteral("Align"), c.stored);
        // Height and gap are taken as they are.
        registry.WriteProfileInt(section, QStringLiteral("Height"), c.stored);
        IndexLineSettings s = DefaultBitmapIndexLine();
        // Starts from 1, which no case expects, so a 0 afterwards comes from Load and not from the
        // defaults.
        s.Position = s.Align = 1;
        s.Load(registry, section);
        EXPECT_EQ(s.Position, c.loaded) << c.stored;
        EXPECT_EQ(s.Align, c.loaded) << c.stored;
        EXPECT_EQ(s.Height, c.stored);
    }
}

TEST_F(IndexLineSettingsTest, MissingOrMistypedValuesKeepTheCurrentValues)
{
    const QString section = IndexLineScriptSection();
    // Height is stored as text and Text as a number, while the other three values are absent. The
    // text 30 is not converted, so Height stays 15.
    registry.WriteProfileString(section, QStringLiteral("Height"), QStringLiteral("30"));
    registry.WriteProfileInt(section, QStringLiteral("Text"), 7);
    IndexLineSettings s{15, 25, 1, 2, QStringLiteral("@c")};
    s.Load(registry, section);
    EXPECT_EQ(s, (IndexLineSettings{15, 25, 1, 2, QStringLiteral("@c")}));
}

} // namespace
