// The print task's snapshot over the process-wide configuration: the copy a run starts from,
// the destination it makes, and the spool run's cut marks.

#include "Lumo/engine/CPrintToBitmap.h"
#include "Lumo/engine/CPrintToBmpDump.h"
#include "Lumo/engine/PrintingSnapshot.h"
#include "Lumo/colour/LutCollection.h"
#include "Lumo/print/IndexLineSettings.h"
#include "Lumo/print/PrintConfig.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Both configurations are process-wide, so what a test sets would otherwise reach the tests after
// it. googletest builds a fresh fixture for each test: the edited configuration is copied before
// the test body and written back afterwards, to the edited and the printing configuration alike.
struct PrintingSnapshotTest : ::testing::Test
{
    PrintingSnapshotTest() : saved(EditedPrintConfig()) {}
    ~PrintingSnapshotTest() override
    {
        SetEditedPrintConfig(saved);
        SetPrintingPrintConfig(saved);
    }
    PrintConfig saved;
};

TEST_F(PrintingSnapshotTest, DestinationByToWhat)
{
    struct Case
    {
        int toWhat;
        const char* kind;
    };
    // A ToWhat of 0 names no destination, and CreateDestination then gives back an empty pointer.
    const Case cases[] = {{1, "bitmap"}, {2, "plug-in"}, {0, "none"}};
    // One snapshot serves all three cases, so each taking has to replace what the one before it
    // left.
    PrintingSnapshot snapshot;
    for (const Case& c : cases) {
        PrintConfig config;
        config.ToWhat = c.toWhat;
        SetEditedPrintConfig(config);
        snapshot.TakeEditedConfiguration();
        std::unique_ptr<CPrintTo> destination = snapshot.CreateDestination();
        // A null pointer passes both casts as null and ends at "none". The "other" branch keeps a
        // destination of an unexpected class apart from no destination at all.
        const char* kind = dynamic_cast<CPrintToBitmap*>(destination.get())    ? "bitmap"
                           : dynamic_cast<CPrintToBmpDump*>(destination.get()) ? "plug-in"
                           : destination                                       ? "other"
                                                                               : "none";
        EXPECT_STREQ(kind, c.kind) << c.toWhat;
    }
}

TEST_F(PrintingSnapshotTest, TheLookUpTableAndIndexLinesComeFromTheirSettings)
{
    LutEntry entry;
    entry.id = NewObjectID();
    entry.SetPrintKind();
    // The table turns values round: 0 becomes 255, 1 becomes 254 and 255 becomes 0.
    LutTable inverted{256, 1, QByteArray(256, '\0')};
    for (int j = 0; j < 256; ++j)
        inverted.bytes[j] = static_cast<char>(255 - j);
    ASSERT_EQ(entry.GetObject()->SetTable(inverted), S_OK);
    // This entry can be found by its id but was given no table, which is a different case from an
    // id that is not in the collection.
    LutEntry bare;
    bare.id = NewObjectID();
    LutCollection::Instance().Print().entries = {bare, entry};
    // The two index lines differ in every field, so values taken from the wrong one would be
    // noticed.
    BitmapIndexLine() = {18, 25, 2, 1, QStringLiteral("@f")};
    ScriptIndexLine() = {9, 100, 1, 2, QStringLiteral("@!")};

    struct Case
    {
        CString lut;
        bool hasTable;
    };
    // Only the first id leads to a table. An entry without one, an id the collection does not hold
    // and an empty id all have to leave the setting empty rather than fail.
    const Case cases[] = {{entry.id, true}, {bare.id, false}, {NewObjectID(), false}, {CString(), false}};
    for (const Case& c : cases) {
        PrintConfig config;
        config.ToWhat = 1;
        config.LUT = c.lut;
        config.IndexLineOnBitmap = true;
        config.AlignBitmap = 4;
        config.IndexLineOnScript = false;
        config.AlignScript = 7;
        SetEditedPrintConfig(config);
        PrintingSnapshot snapshot;
        snapshot.TakeEditedConfiguration();
        const DestinationSettings& s = snapshot.Settings();
        if (c.hasTable) {
            // The expected value comes from the entry itself, so the test does not depend on how a
            // table is laid out inside a Variant.
            Variant expected;
            entry.GetTable(expected);
            ASSERT_FALSE(s.LutTable.IsEmpty());
            EXPECT_EQ(s.LutTable.Array(), expected.Array());
        } else {
            EXPECT_TRUE(s.LutTable.IsEmpty()) << c.lut.toStdString();
        }
        const IndexLineRoom& b = s.IndexLineBitmap;
        EXPECT_TRUE(b.On);
        EXPECT_EQ(b.Align, 4);
        // Height, gap and position come from the process-wide index line, while On and Align come
        // from the print configuration.
        EXPECT_EQ(std::tie(b.Height, b.Gap, b.Position), std::make_tuple(18, 25, 2));
        const IndexLineRoom& j = s.IndexLineScript;
        EXPECT_FALSE(j.On);
        EXPECT_EQ(j.Align, 7);
        EXPECT_EQ(std::tie(j.Height, j.Gap, j.Position), std::make_tuple(9, 100, 1));
    }
    // The fixture restores only the print configurations, so the collection and the index lines
    // are put back here.
    LutCollection::Instance().Clear();
    BitmapIndexLine() = DefaultBitmapIndexLine();
    ScriptIndexLine() = DefaultScriptIndexLine();
}

TEST_F(PrintingSnapshotTest, ARunReadsTheCopyTakenAtItsStart)
{
    PrintConfig config;
    config.ToWhat = 1;
    // The two paths differ so that OutputPath shows which one was chosen: a ToWhat of 1 takes the
    // bitmap path.
    config.FilenamePathBitmap = "/out/bitmaps";
    config.FilenamePathPrinter = "/out/printer";
    config.FilenamePre = "pre";
    config.FilenameUse = 0;
    config.BitmapDPI = 240;
    config.BitmapRotate = 3;
    config.BreakupJob = true;
    config.BreakupJobInto = 4;
    config.CutMarksOn = false;
    config.Sharpen = SharpenValues{true, 5, 80};
    SetEditedPrintConfig(config);
    PrintingSnapshot snapshot;
    snapshot.TakeEditedConfiguration();
    EditedPrintConfig().BitmapDPI = 72; // an edit after the start does not reach the run

    const DestinationSettings& s = snapshot.Settings();
    EXPECT_EQ(s.OutputPath, "/out/bitmaps");
    EXPECT_EQ(s.FilenamePre, "pre");
    EXPECT_EQ(s.FilenameUse, 0);
    EXPECT_EQ(s.BitmapDPI, 240);
    EXPECT_EQ(s.BitmapRotate, 3);
    EXPECT_EQ(s.Sharpen, (SharpenValues{true, 5, 80}));
    // The addresses are compared, not the numbers. The settings point at the process-wide counter
    // instead of holding a copy of it, unlike the values checked above.
    EXPECT_EQ(s.FilenameNextNo, &FilenameNextNo);
    EXPECT_TRUE(snapshot.GetBreakupJob());
    EXPECT_EQ(snapshot.GetBreakupJobInto(), 4);
    EXPECT_EQ(snapshot.GetDestinationNameUnc(), "Bitmap (JPEG)");

    // The reference s was taken before this call, so it shows that the settings are changed in
    // place and not replaced by a new object.
    snapshot.ForceCutMarks();
    EXPECT_TRUE(PrintingPrintConfig().CutMarksOn);
    EXPECT_TRUE(s.CutMarksOn) << "a destination made before sees it";
    EXPECT_FALSE(EditedPrintConfig().CutMarksOn) << "only the snapshot";
}

} // namespace
