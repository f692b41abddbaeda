// The print task's snapshot over the process-wide configuration: the copy a run starts from,
// the destination it makes, and the spool run's cut marks.

#include "Lumo/engine/CPrintToBitmap.h"
#include "Lumo/engine/CPrintToBmpDump.h"
#include "Lumo/engine/CPrintToPrinter.h"
#include "Lumo/engine/PrintingSnapshot.h"
#include "Lumo/print/PrintConfig.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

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
    const Case cases[] = {{1, "bitmap"}, {2, "plug-in"}, {0, "printer"}, {5, "printer"}};
    PrintingSnapshot snapshot;
    for (const Case& c : cases) {
        PrintConfig config;
        config.ToWhat = c.toWhat;
        SetEditedPrintConfig(config);
        snapshot.TakeEditedConfiguration();
        std::unique_ptr<CPrintTo> destination = snapshot.CreateDestination();
        const char* kind = dynamic_cast<CPrintToBitmap*>(destination.get())    ? "bitmap"
                           : dynamic_cast<CPrintToBmpDump*>(destination.get()) ? "plug-in"
                           : dynamic_cast<CPrintToPrinter*>(destination.get()) ? "printer"
                           : destination                                       ? "other"
                                                                               : "none";
        EXPECT_STREQ(kind, c.kind) << c.toWhat;
    }
}

TEST_F(PrintingSnapshotTest, ARunReadsTheCopyTakenAtItsStart)
{
    PrintConfig config;
    config.ToWhat = 1;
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
    EXPECT_EQ(s.FilenameNextNo, &FilenameNextNo);
    EXPECT_TRUE(snapshot.GetBreakupJob());
    EXPECT_EQ(snapshot.GetBreakupJobInto(), 4);
    EXPECT_EQ(snapshot.GetDestinationNameUnc(), "Bitmap (JPEG)");

    snapshot.ForceCutMarks();
    EXPECT_TRUE(PrintingPrintConfig().CutMarksOn);
    EXPECT_TRUE(s.CutMarksOn) << "a destination made before sees it";
    EXPECT_FALSE(EditedPrintConfig().CutMarksOn) << "only the snapshot";
}

} // namespace
