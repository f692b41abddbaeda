// Pages written as bitmap files through the real writer: every format with its resolution, the
// turn, the look-up table, numbered copies, names that are never overwritten, sequential numbers,
// item groups of cut lines, spool data, the index line's room and the failures of each step.

#include "EngineFakes.h"
#include "RecordingDrawer.h"

#include "Lumo/engine/BitmapPageDrawer.h"
#include "Lumo/engine/CPrintToBitmap.h"
#include "Lumo/engine/IndexLineOutputSize.h"
#include "Lumo/engine/PageRaster.h"
#include "Lumo/jobs/CBatch.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageFrame.h"
#include "imaging/ImageSize.h"
#include "imaging/LutTableVariant.h"
#include "platform/DeviceContext.h"
#include <QTemporaryDir>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Both colours have unequal red and blue parts, so a writer that swapped the two would fail the
// pixel checks.
constexpr COLORREF kRed = RGB(200, 30, 30);
constexpr COLORREF kBlue = RGB(20, 40, 220);

// Draws a known picture: white with a red left half and a blue square in the top-left corner,
// and notes what the destination asked for.
class PictureDrawer : public RecordingDrawer
{
protected:
    // The red half goes first because the blue square lies inside it and would be covered in the
    // other order. The right half is left alone, so its white has to come from the bitmap the
    // drawer is given. On a 300x200 area red fills x 0 to 149 and blue x and y 0 to 9, which is
    // where the pixel checks below take their points from.
    void Paint(DeviceContext& dc, const QRect& area) override
    {
        dc.FillRect(QRect(0, 0, area.width() / 2, area.height()), kRed);
        dc.FillRect(QRect(0, 0, 10, 10), kBlue);
    }
};

// COLORREF and QRgb keep their channels in different byte order, so the values can't be compared
// whole; each channel is taken out and may differ by up to the tolerance, inclusive. Lossless
// files are checked with a tolerance of 0.
bool Near(QRgb pixel, COLORREF colour, int tolerance = 12)
{
    return std::abs(qRed(pixel) - int(GetRValue(colour))) <= tolerance &&
           std::abs(qGreen(pixel) - int(GetGValue(colour))) <= tolerance &&
           std::abs(qBlue(pixel) - int(GetBValue(colour))) <= tolerance;
}

class CPrintToBitmapTest : public ::testing::Test
{
protected:
    // At 50 dpi the fake page of 6x4 inches becomes 300x200 pixels, the size most checks expect.
    // With FilenameUse 0 the page's reference becomes part of the file name, and with the index
    // line off no room is added to the picture.
    CPrintToBitmapTest()
    {
        settings.OutputPath = folder.path();
        settings.BitmapDPI = 50;
        settings.FilenameUse = 0;
        settings.FilenameExt = "png";
        settings.BitmapFormat = 75;
        settings.IndexLineBitmap.On = false;
    }

    // The copy count doesn't multiply the files by itself; it appears in brackets in the name, as
    // in "cut(2).png".
    std::shared_ptr<FakePage> Page(const QString& name, int copies = 1)
    {
        return std::make_shared<FakePage>(name, copies);
    }

    // One document with the pages; the destination's results in order.
    QList<bool> Print(CPrintToBitmap& destination, const QList<std::shared_ptr<FakePage>>& pages)
    {
        QList<bool> results;
        EXPECT_TRUE(destination.BeginBatch(nullptr, nullptr, -1, -1));
        // The prefix is drawn by BeginBatch, so it can be read only from here on; Path and Named
        // need it afterwards to find this document's files.
        prefix = destination.GetFilePrefix();
        for (const auto& page : pages) {
            CString text;
            // A failed page doesn't stop the loop, so the list has one result per page and a test
            // can see that later pages still print.
            results << destination.PrintOnePage(page, text);
        }
        // The document is ended as good even when pages failed; the tests judge the pages by the
        // returned list.
        destination.EndBatch(true);
        return results;
    }

    // Hidden files are listed too, so a temporary file left behind would show up in every
    // comparison. The order is by name and case-sensitive: "R" comes before "r", and "#" before
    // "(".
    QStringList Files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QString Path(const QString& name) const { return folder.path() + "/" + name; }
    // Names of this document's files: <P> stands for its prefix.
    QStringList Named(QStringList names) const
    {
        for (QString& name : names)
            name.replace("<P>", prefix);
        return names;
    }

    // The folder and what was written to it go away with the fixture, so each test starts with an
    // empty one. The prefix is that of the latest document only.
    QTemporaryDir folder;
    DestinationSettings settings;
    PictureDrawer drawer;
    QString prefix;
};

TEST_F(CPrintToBitmapTest, EveryFormatWithItsResolution)
{
    struct Case
    {
        int format;
        const char* ext;
        bool exact;      // lossless
        bool resolution; // the format stores one
    };
    // The format code and the extension are separate settings, so each row has to give a matching
    // pair.
    const Case cases[] = {{3, "tif", true, true},
                          {4, "tga", true, false},
                          {6, "bmp", true, true},
                          {10, "jpg", false, true},
                          {75, "png", true, true}};
    for (const Case& c : cases) {
        settings.BitmapFormat = c.format;
        settings.FilenameExt = c.ext;
        CPrintToBitmap destination(settings, drawer);
        ASSERT_EQ(Print(destination, {Page(c.ext)}), QList<bool>{true});
        // The page's reference is the extension itself, which gives names such as "tif(1).tif"
        // after the prefix and keeps the five files apart in one folder.
        const QString path = Path(prefix + c.ext + "(1)." + c.ext);
        Bitmap written;
        ASSERT_EQ(written.LoadFile(path, 24), S_OK) << path.toStdString();
        const QImage& picture = written.Picture();
        // 6x4 inches at 50 dpi. The three points below lie well inside the blue square, the red
        // half and the white half, away from edges that lossy compression blurs; the lossy format
        // gets a tolerance of 40 per channel.
        EXPECT_EQ(picture.size(), QSize(300, 200)) << c.ext;
        EXPECT_TRUE(Near(picture.pixel(5, 5), kBlue, c.exact ? 0 : 40)) << c.ext;
        EXPECT_TRUE(Near(picture.pixel(100, 150), kRed, c.exact ? 0 : 40)) << c.ext;
        EXPECT_TRUE(Near(picture.pixel(250, 150), RGB(255, 255, 255), c.exact ? 0 : 40)) << c.ext;
        // The half dpi of slack is for rounding: PNG and BMP store whole pixels per metre, and 50
        // dpi is 1968.5 of them, so it reads back as about 49.99 or 50.01.
        if (c.resolution)
            EXPECT_NEAR(written.ResolutionX(), 50, 0.5) << c.ext;
    }
    // Item -1 is the whole page; the pixel area and the size in inches follow.
    EXPECT_EQ(drawer.calls.first(), "tif item -1 300x200 6x4 in");
    EXPECT_EQ(Files().size(), 5) << "no temporary file is left";
}

TEST_F(CPrintToBitmapTest, TurnsAndLookUpTable)
{
    struct Case
    {
        int rotate;
        QSize size;
        QPoint blue; // where the top-left corner of the drawing went (turns are counter-clockwise)
    };
    // Follow the point (2, 2) of the 300x200 drawing. One turn puts it at the bottom left of a
    // 200x300 picture, y = 299 - 2 = 297. Two turns give (299 - 2, 199 - 2) = (297, 197). Three
    // put it at the top right, x = 199 - 2 = 197. A clockwise turn would swap the rows for 1 and
    // 3.
    const Case cases[] = {{0, {300, 200}, {2, 2}},
                          {1, {200, 300}, {2, 297}},
                          {2, {300, 200}, {297, 197}},
                          {3, {200, 300}, {197, 2}}};
    for (const Case& c : cases) {
        settings.BitmapRotate = c.rotate;
        CPrintToBitmap destination(settings, drawer);
        ASSERT_EQ(Print(destination, {Page(QString::number(c.rotate))}), QList<bool>{true});
        const QImage picture(Path(prefix + QString::number(c.rotate) + "(1).png"));
        EXPECT_EQ(picture.size(), c.size) << c.rotate;
        EXPECT_TRUE(Near(picture.pixel(c.blue), kBlue, 0)) << c.rotate;
    }

    // An inverting table, applied before the file is written.
    LutTable table;
    // A single channel of 256 entries serves red, green and blue alike.
    table.entries = 256;
    table.channels = 1;
    for (int i = 0; i < 256; ++i)
        table.bytes.append(char(255 - i));
    // The loop left the turn at 3; without this reset the points checked below would lie elsewhere
    // in the picture.
    settings.BitmapRotate = 0;
    settings.LutTable = LutTableVariant::FromTable(table);
    CPrintToBitmap destination(settings, drawer);
    ASSERT_EQ(Print(destination, {Page("lut")}), QList<bool>{true});
    const QImage picture(Path(prefix + "lut(1).png"));
    // Each channel becomes 255 minus itself: blue (20, 40, 220) turns into (235, 215, 35), and the
    // white background into black.
    EXPECT_TRUE(Near(picture.pixel(5, 5), RGB(235, 215, 35), 0));
    EXPECT_TRUE(Near(picture.pixel(250, 150), RGB(0, 0, 0), 0));
}

// With ToFileCopies on, a page of three copies becomes three files numbered [1] to [3], while a
// page of one copy keeps its plain name. The dot in "a.v2" must not be taken for the start of the
// extension.
TEST_F(CPrintToBitmapTest, NumberedCopiesSplitBeforeTheExtensionOnly)
{
    settings.ToFileCopies = true;
    CPrintToBitmap destination(settings, drawer);
    ASSERT_EQ(Print(destination, {Page("a.v2", 3), Page("one", 1)}), (QList<bool>{true, true}));
    EXPECT_EQ(Files(), Named({"<P>a.v2(3)[1].png", "<P>a.v2(3)[2].png", "<P>a.v2(3)[3].png", "<P>one(1).png"}));
    // The last copy is opened to show that it is a complete picture and not just a name.
    EXPECT_EQ(QImage(Path(prefix + "a.v2(3)[3].png")).size(), QSize(300, 200));

    settings.FilenameExt.clear();
    CPrintToBitmap bare(settings, drawer);
    // With no extension to split off, the number goes at the very end; neither the dot in the
    // folder nor the one in the name attracts it.
    EXPECT_EQ(bare.NumberedCopyName("/o.d/x.y(2)", 2), "/o.d/x.y(2)[2]");
    EXPECT_EQ(destination.NumberedCopyName("/o.d/x.y(2)", 1), "/o.d/x.y(2)[1]");
}

// The old files can be planted only once the prefix is known and before the first page is printed,
// so this test runs the document by hand instead of through Print.
TEST_F(CPrintToBitmapTest, ExistingFilesAreNeverOverwritten)
{
    CPrintToBitmap destination(settings, drawer);
    ASSERT_TRUE(destination.BeginBatch(nullptr, nullptr, -1, -1));
    prefix = destination.GetFilePrefix();
    // Left by an earlier run that drew the same prefix.
    for (const QString& name : Named({"<P>r(1).png", "<P>r#2(1).png"})) {
        QFile old(Path(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    CString text;
    // "r(1)" and "r#2(1)" exist, so the first page gets #3. The second differs only in case,
    // counts as the same name and goes on with #4, although no file "R(1)" exists.
    EXPECT_TRUE(destination.PrintOnePage(Page("r"), text));
    EXPECT_TRUE(destination.PrintOnePage(Page("R"), text));
    destination.EndBatch(true);
    EXPECT_EQ(Files(), Named({"<P>R#4(1).png", "<P>r#2(1).png", "<P>r#3(1).png", "<P>r(1).png"}));
    // The new names alone wouldn't prove that the old file was left as it was, so its content is
    // read back.
    QFile old(Path(prefix + "r(1).png"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
}

TEST_F(CPrintToBitmapTest, SequentialNumbersAdvanceOnGoodPagesOnly)
{
    // The destination takes the number from this counter and moves it on through the pointer, so
    // the counter has to outlive the destination.
    std::atomic<int> next{7};
    settings.FilenameUse = 1;
    settings.FilenameNextNo = &next;
    CPrintToBitmap destination(settings, drawer);
    auto bad = Page("bad");
    bad->width = 0; // nothing to draw: the page fails before a file is written
    // Pages a and b use 7 and 8. The bad page has its name made with 9 but doesn't move the
    // counter, so page c gets 9 again; that name was already given out in this document, hence
    // "9#2". Only then does the counter reach 10.
    EXPECT_EQ(Print(destination, {Page("a"), Page("b"), bad, Page("c")}), (QList<bool>{true, true, false, true}));
    EXPECT_EQ(Files(), Named({"<P>7(1).png", "<P>8(1).png", "<P>9#2(1).png"}))
        << "the failed page's name was made in this document";
    EXPECT_EQ(next, 10);
}

TEST_F(CPrintToBitmapTest, ItemGroupsOfCutLines)
{
    auto page = Page("cut", 2);
    // This cut kind, with cut marks on in the settings, makes the page print by its cut lines
    // instead of as a whole.
    page->cutKind = 2;
    CutLine strip;
    strip.units = 4; // millimetres
    // 50.8 by 25.4 mm is 2x1 inches, or 100x50 pixels at 50 dpi.
    strip.width = 50.8;
    strip.height = 25.4;
    CutLine joined = strip;
    // Joined ties a line to the one after it, so the first two lines form one group and the third
    // stands alone.
    joined.joined = true;
    CutLine twips;
    twips.units = 5;
    // A twip is 1/1440 inch, so this is 1x2 inches, or 50x100 pixels.
    twips.width = 1440;
    twips.height = 2880;
    page->cutLines = {joined, strip, twips};
    CPrintToBitmap destination(settings, drawer);
    ASSERT_EQ(Print(destination, {page}), QList<bool>{true});
    // A file is named after the first line of its group, counted from 1, and its count is lines
    // times copies: 2 x 2 = 4 for the joined pair, 1 x 2 = 2 for the last line. The pair is drawn
    // once, as item 0.
    EXPECT_EQ(Files(), Named({"<P>cut^1(4).png", "<P>cut^3(2).png"}));
    EXPECT_EQ(drawer.calls, (QStringList{"cut item 0 100x50 2x1 in", "cut item 2 50x100 1x2 in"}));
    EXPECT_EQ(drawer.frames.first(), joined.GetFrame());

    // Without cut marks in the configuration the page is one file.
    settings.CutMarksOn = false;
    CPrintToBitmap whole(settings, drawer);
    ASSERT_EQ(Print(whole, {page}), QList<bool>{true});
    EXPECT_TRUE(Files().contains(prefix + "cut(2).png"));
}

TEST_F(CPrintToBitmapTest, SpoolDataIsCopiedUnchanged)
{
    auto page = Page("s");
    // The key is the item, with -1 for the whole page. More than 3 MB with a different ending
    // would reveal a copy that stops early or loses its last bytes.
    page->spoolData[-1] = QByteArray(3 << 20, 'x') + "end";
    auto part = Page("p");
    part->cutKind = 2;
    // Neither line is joined, so each has its own data and its own file.
    part->cutLines = {CutLine(), CutLine()};
    part->spoolData[0] = "zero";
    part->spoolData[1] = "one";
    auto empty = Page("e");
    // Data that exists but has length 0 is a different case from the next page, which has no data
    // at all; both have to fail.
    empty->spoolData[-1] = QByteArray();
    auto missing = Page("m");
    auto shortData = Page("c");
    shortData->spoolData[-1] = "cut";
    // The page announces ten bytes more than it delivers, so the data ends in the middle of the
    // copy.
    shortData->spoolLengthExtra = 10;

    CPrintToBitmap destination(settings, drawer);
    EXPECT_FALSE(destination.SetSpoolMode(true));
    EXPECT_EQ(Print(destination, {page, part, empty, missing, shortData}),
              (QList<bool>{true, true, false, false, false}));
    EXPECT_TRUE(drawer.calls.isEmpty()) << "spool pages are not drawn";
    EXPECT_EQ(Files(), Named({"<P>p^1(1).png", "<P>p^2(1).png", "<P>s(1).png"})) << "a failed copy leaves no file";
    QFile whole(Path(prefix + "s(1).png"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    EXPECT_EQ(whole.readAll(), page->spoolData[-1]);
    QFile second(Path(prefix + "p^2(1).png"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), "one");
    // The page of length 0 is the first to fail, and its message stays although two more pages
    // fail after it.
    EXPECT_TRUE(destination.GetLastError().startsWith("Reached the end of the file.")) << "data of length 0";
    // This holds for the failing pages too: an error on the way must not skip the close.
    for (const auto& p : {page, part, empty, missing, shortData})
        EXPECT_EQ(p->openSpool, 0) << "every opened data is closed";
}

TEST_F(CPrintToBitmapTest, FailuresSayWhatWentWrong)
{
    struct Case
    {
        const char* what;
        std::function<void(DestinationSettings&, FakePage&, PictureDrawer&)> set;
        QString error;
    };
    // The sizes are chosen to break the raster: 100000 dpi over a million inches is 10^11 pixels,
    // more than a 32-bit int can hold, and 0.001 inch at 50 dpi is 0.05 pixel, which leaves no row
    // to draw.
    const Case cases[] = {
        {"drawing", [](DestinationSettings&, FakePage&, PictureDrawer& d) { d.failWith = "cannot draw"; },
         "cannot draw"},
        {"huge", [](DestinationSettings& s, FakePage& p, PictureDrawer&) { s.BitmapDPI = 100000, p.width = 1e6f; },
         "Cannot create bitmap device context."},
        {"no pixels", [](DestinationSettings&, FakePage& p, PictureDrawer&) { p.height = 0.001f; },
         "Cannot create bitmap device context."},
        {"folder", [](DestinationSettings& s, FakePage&, PictureDrawer&) { s.OutputPath += "/missing"; },
         "Cannot write bitmap file."},
        {"format", [](DestinationSettings& s, FakePage&, PictureDrawer&) { s.BitmapFormat = 40; },
         "Cannot write bitmap file."},
    };
    for (const Case& c : cases) {
        // Each case changes its own copy of the settings and its own drawer, so no failure carries
        // over into the next case.
        DestinationSettings s = settings;
        PictureDrawer d;
        auto page = Page(c.what);
        c.set(s, *page, d);
        CPrintToBitmap destination(s, d);
        EXPECT_EQ(Print(destination, {page}), QList<bool>{false}) << c.what;
        EXPECT_EQ(destination.GetLastError(), c.error) << c.what;
    }
    EXPECT_TRUE(Files().isEmpty());
}

TEST(IndexLineOutputSize, RoomByPositionAndAlignment)
{
    struct Case
    {
        int position;
        int alignment; // the page's code
        int configured;
        double width, height;
        OutputSize expected;
    };
    // Height 12 and gap 50: 18 points, a quarter inch of room.
    const Case cases[] = {
        {2, 1, 0, 6, 4, {4.5, 6}},    {2, 6, 0, 6, 4, {4.5, 6}},   {2, 2, 0, 6, 4, {4.25, 6}},
        {1, 0, 8, 6, 4, {6.5, 4}},    {1, 3, 0, 6, 4, {6.25, 4}},  {1, 12, 0, 6, 4, {6.5, 4}},
        {0, 1, 0, 6, 4, {4.5, 6}},    {0, 1, 0, 4, 6, {4.5, 6}},   {0, 3, 0, 6, 4, {4.25, 6}},
        {0, 7, 0, 6, 4, {6.25, 4}},   {0, 9, 0, 6, 4, {4.25, 6}},  {0, 0, 0, 4, 6, {4.5, 6}},
    };
    DestinationSettings settings;
    for (const Case& c : cases) {
        // The values go in by position: on, alignment, height, gap, position. A new member in
        // between would shift them.
        settings.IndexLineBitmap = {true, c.configured, 12, 50, c.position};
        EXPECT_EQ(IndexLineOutputSize(settings, false, c.alignment, c.width, c.height), c.expected)
            << "position " << c.position << " code " << c.alignment;
    }
    // The bitmap index line is still on from the last row; the second argument selects the
    // script's setting instead, so the size stays as it was.
    settings.IndexLineScript.On = false;
    EXPECT_EQ(IndexLineOutputSize(settings, true, 1, 6, 4), (OutputSize{6, 4})) << "off for job-file pages";
    // Inches times dpi: 6 x 300 and 4 x 300.
    EXPECT_EQ(PageRaster::Make(300, {6, 4}).width, 1800);
    EXPECT_EQ(PageRaster::Make(300, {6, 4}).height, 1200);
}

TEST_F(CPrintToBitmapTest, AWriterThatThrowsFailsThePageAndLeavesNoFile)
{
    FakeSnapshot snapshot;
    snapshot.settings = settings;
    snapshot.settings.LutTable = Variant(LONG(5)); // not a table: the writer raises
    // The lambda refers to the snapshot and the drawer, so both have to outlive the task; the
    // snapshot does because it is declared first.
    snapshot.makeDestination = [&] { return std::make_unique<CPrintToBitmap>(snapshot.settings, drawer); };
    CPrintTask task(snapshot);
    QStringList emitted;
    // Nothing here runs an event loop, so a queued connection would never deliver; a direct one
    // runs the lambda inside the emit itself.
    QObject::connect(&task, &CPrintTask::pageError, &task, [&](auto) { emitted << "pageError"; }, Qt::DirectConnection);
    QObject::connect(&task, &CPrintTask::printerError, &task, [&] { emitted << "printerError"; }, Qt::DirectConnection);
    task.PrintPage(Page("one"));
    EXPECT_FALSE(task.GetErrorText().isEmpty());
    // The signals may come after the error text is available, so wait for both, but for no more
    // than 200 x 5 ms, one second.
    for (int i = 0; i < 200 && emitted.size() < 2; ++i)
        QThread::msleep(5);
    EXPECT_EQ(emitted, (QStringList{"pageError", "printerError"}));
    EXPECT_TRUE(Files().isEmpty()) << "neither the file nor its temporary one";
}

TEST_F(CPrintToBitmapTest, AQueuedPageBecomesAFinishedFile)
{
    FakeSnapshot snapshot;
    snapshot.settings = settings;
    snapshot.makeDestination = [&] { return std::make_unique<CPrintToBitmap>(snapshot.settings, drawer); };
    CPrintTask task(snapshot);
    // Atomic because the signal may be raised on another thread while the loop below is reading
    // it.
    std::atomic<bool> finished{false};
    QObject::connect(&task, &CPrintTask::printerFinished, &task, [&] { finished = true; }, Qt::DirectConnection);
    auto batch = std::make_shared<CBatch>(QStringLiteral("B"));
    task.PrintBatch(batch, {Page("one"), Page("two")});
    task.GetErrorText();
    for (int i = 0; i < 200 && !finished; ++i)
        QThread::msleep(5);
    EXPECT_TRUE(finished);
    const QStringList files = Files();
    // Must stop here on failure, because the lines below index the list.
    ASSERT_EQ(files.size(), 2);
    // The destination is made inside the task, so its prefix can't be asked for; the check relies
    // on the prefix ending in "_". Both pages share one prefix, which puts "one" first in the
    // sorted list.
    EXPECT_TRUE(files[0].endsWith("_one(1).png"));
    EXPECT_EQ(QImage(Path(files[1])).size(), QSize(300, 200));
}

} // namespace
