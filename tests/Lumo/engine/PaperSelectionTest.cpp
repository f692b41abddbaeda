// Paper selection on the fake print system: the picker's table of papers, refusals by the cutter,
// custom sizes within the driver's limits, the room of the index line and the default paper.

#include "EngineFakes.h"

#include "Lumo/engine/CCustomSizerPgContext.h"
#include "Lumo/engine/CDefaultPgContext.h"
#include "Lumo/engine/CPaperPickerPgContext.h"
#include "Lumo/print/CutList.h"
#include "platform/FakePrintSystem.h"
#include "support/QtPrinters.h"
#include "support/TestDriver.h"

#include <gtest/gtest.h>

namespace
{

const QString kPrinter = QStringLiteral("Lab");

class PaperSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        caps = FakePrintSystem::PhotoPrinter();
        // 4x6, 5x7 and 8x10 inches, portrait.
        caps.papers = {TestPaper(300, 1016, 1524), TestPaper(301, 1270, 1778), TestPaper(302, 2032, 2540)};
        caps.defaultPaper = 0;
        settings.Printer = PrinterRecord(kPrinter);
        settings.IndexLineBitmap.On = false;
        fake.driverEscape = driver.Handler(kPrinter);
    }

    template <class Context>
    std::unique_ptr<Context> Open()
    {
        fake.AddPrinter(kPrinter, caps);
        auto context = std::make_unique<Context>(settings);
        EXPECT_TRUE(context->Open()) << context->GetErrorText().toStdString();
        return context;
    }

    FakePrintSystem fake;
    ScopedPrintSystem installed{fake};
    TestDriver driver;
    PrinterCapabilities caps;
    DestinationSettings settings;
};

} // namespace

TEST_F(PaperSelectionTest, PickerTakesTheSmallestFittingPaper)
{
    struct Case
    {
        float width, height;
        int id;
        short orientation;
        bool landscapeSheet;
    };
    const Case cases[] = {
        {5, 3.5f, 300, DMORIENT_LANDSCAPE, true},  // 4x6 turned is the smallest that fits
        {3.5f, 5, 300, DMORIENT_PORTRAIT, false},
        {4.5f, 6.5f, 301, DMORIENT_PORTRAIT, false},
        {9, 12, 302, DMORIENT_PORTRAIT, false},   // nothing fits: the largest, unturned for a portrait item
        {12, 9, 302, DMORIENT_LANDSCAPE, true},   // and turned for a landscape one
    };
    auto context = Open<CPaperPickerPgContext>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        PrinterDC* dc = context->SelectPaper(false, 0, c.width, c.height, 2, CutList());
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(context->GetDevMode().paperSize, c.id);
        EXPECT_EQ(context->GetDevMode().orientation, c.orientation);
        EXPECT_EQ(context->GetDevMode().copies, 2);
        EXPECT_EQ(dc->DeviceCaps(PHYSICALWIDTH) > dc->DeviceCaps(PHYSICALHEIGHT), c.landscapeSheet);
        EXPECT_EQ(dc->SheetJobOptions().first(), qMakePair(QStringLiteral("media"), QStringLiteral("paper%1").arg(c.id)));
    }
}

TEST_F(PaperSelectionTest, PickerEdgeCases)
{
    // Equal areas: the sheet with the smaller height wins.
    caps.papers = {TestPaper(300, 1016, 1524), TestPaper(301, 1524, 1016)};
    {
        auto context = Open<CPaperPickerPgContext>();
        DevMode dm = context->GetDevMode();
        const auto* paper = context->PickBestPaper(false, 0, 3, 3, dm, 0);
        ASSERT_NE(paper, nullptr);
        EXPECT_FLOAT_EQ(dm.orientation == DMORIENT_LANDSCAPE ? paper->width : paper->height, 4.0f);
    }

    // Only standard papers and custom sizes only: no paper, the driver's default.
    caps.papers = {TestPaper(1, 2159, 2794), TestPaper(9, 2100, 2970)};
    settings.UseCustomSizesOnly = true;
    auto context = Open<CPaperPickerPgContext>();
    DevMode dm = context->GetDevMode();
    EXPECT_EQ(context->PickBestPaper(false, 0, 4, 6, dm, 0), nullptr);
    EXPECT_EQ(dm.fields & (DM_ORIENTATION | DM_PAPERSIZE), 0u);
    EXPECT_EQ(dm.orientation, 0);
    EXPECT_EQ(dm.paperSize, 0);
    EXPECT_NE(context->SelectPaper(false, 0, 4, 6, 1, CutList()), nullptr);
}

TEST_F(PaperSelectionTest, PickerSkipsWhatTheCutterRefuses)
{
    auto context = Open<CPaperPickerPgContext>();
    // No cuts across x on 4x6 turned: 4x6 unturned does not fit 5x3.5, so 5x7 turned (its
    // sheet is lower than 5x7 unturned) is next.
    driver.refuseCuts = [&](int direction) {
        const DevMode& dm = context->GetDevMode();
        return direction == 1 && dm.paperSize == 300 && dm.orientation == DMORIENT_LANDSCAPE;
    };
    CutList cuts;
    cuts.direction = CutList::DirectionAcrossX;
    cuts.positions = {1};
    ASSERT_NE(context->SelectPaper(false, 0, 5, 3.5f, 1, cuts), nullptr);
    EXPECT_EQ(context->GetDevMode().paperSize, 301);
    EXPECT_EQ(context->GetDevMode().orientation, DMORIENT_LANDSCAPE);
}

TEST_F(PaperSelectionTest, IndexLineRoom)
{
    settings.IndexLineBitmap = IndexLineRoom{true, 1, 12, 50, 2}; // room (12 + 6) / 72 = 0.25 in, below
    fake.AddPrinter(kPrinter, caps);
    CDefaultPgContext context(settings);
    struct Case
    {
        int alignment;
        float height;
        bool fits;
    };
    // On a 4x6 sheet: code 2 takes the room once, code 1 (and 0, which means AlignBitmap 1) twice.
    for (const Case& c : {Case{2, 5.75f, true}, Case{2, 5.76f, false}, Case{1, 5.5f, true}, Case{0, 5.51f, false}}) {
        SCOPED_TRACE(c.alignment);
        EXPECT_EQ(context.IndexLineFits(false, c.alignment, 4, c.height, 4, 6), c.fits);
    }
    float w = 4, h = 5;
    EXPECT_TRUE(context.AddIndexLineRoom(false, 1, w, h, 0, 0));
    EXPECT_FLOAT_EQ(h, 5.5f);
    EXPECT_FALSE(context.AddIndexLineRoom(false, 2, w, h, 0, 5.6f)) << "the room does not fit the limit";
    settings.IndexLineBitmap.On = false;
    EXPECT_FALSE(context.IndexLineFits(false, 1, 4.1f, 5, 4, 6));
}

TEST_F(PaperSelectionTest, CustomSizesStayWithinTheLimits)
{
    struct Case
    {
        bool customSizes;
        short length;
    };
    // 200 inches: capped at 129 inches (32766 tenths), then at the driver's maximum length.
    for (const Case& c : {Case{false, 32766}, Case{true, 6096}}) {
        caps.customSizes = c.customSizes;
        auto context = Open<CCustomSizerPgContext>();
        ASSERT_NE(context->SelectPaper(false, 0, 10, 200, 1, CutList()), nullptr);
        const DevMode& dm = context->GetDevMode();
        EXPECT_EQ(std::max(dm.paperWidth, dm.paperLength), c.length);
        EXPECT_EQ(dm.fields & (DM_PAPERSIZE | DM_FORMNAME), 0u);
        EXPECT_TRUE(dm.fields & DM_PAPERWIDTH && dm.fields & DM_PAPERLENGTH);
    }

    // A roll: code 2 fixes the width across the roll (extent A), the item's height is the length.
    auto context = Open<CCustomSizerPgContext>();
    ASSERT_TRUE(context->FixDimension(5, 8, 2));
    EXPECT_FLOAT_EQ(context->GetFixedA(), 5);
    ASSERT_NE(context->SelectPaper(false, 0, 5, 3, 1, CutList()), nullptr);
    EXPECT_EQ(context->GetDevMode().paperWidth, 1270);
    EXPECT_EQ(context->GetDevMode().paperLength, 762);
    EXPECT_FLOAT_EQ(context->GetRotation(), 0);
    ASSERT_TRUE(context->FixDimension(5, 8, 0));
    EXPECT_FLOAT_EQ(context->GetFixedA() + context->GetFixedB(), 0);
}

TEST_F(PaperSelectionTest, DefaultPaperTurnsToTheItem)
{
    auto context = Open<CDefaultPgContext>();
    PrinterDC* dc = context->SelectPaper(false, 0, 6, 4, 1, CutList());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(context->GetDevMode().orientation, DMORIENT_LANDSCAPE);
    EXPECT_GT(dc->DeviceCaps(PHYSICALWIDTH), dc->DeviceCaps(PHYSICALHEIGHT));
    EXPECT_EQ(dc->DeviceCaps(PHYSICALWIDTH), 1800);
    EXPECT_EQ(context->GetDevMode().paperSize, 300);
    dc = context->SelectPaper(false, 0, 4, 6, 1, CutList());
    EXPECT_EQ(context->GetDevMode().orientation, DMORIENT_PORTRAIT);
}

TEST_F(PaperSelectionTest, OpenWithoutDeviceModeSaysWhy)
{
    fake.AddPrinter(kPrinter, caps);
    fake.forcedAnswer = [](DWORD) { return -1; };
    CDefaultPgContext context(settings);
    EXPECT_FALSE(context.Open());
    EXPECT_TRUE(context.GetErrorText().contains(kPrinter)) << context.GetErrorText().toStdString();

    settings.Printer = PrinterRecord(QStringLiteral("Gone"));
    CPaperPickerPgContext gone(settings);
    EXPECT_FALSE(gone.Open());
    EXPECT_FALSE(gone.GetErrorText().isEmpty());
}
