// The printer destinations: sheets drawn as PDF pages on the chosen paper, jobs per media, copies,
// item groups with their cut lists and captions in order per sheet, raw spool data byte for byte,
// one document or file per page, and the spooler's refusals. The fake print system keeps what the
// spooler would get; the private cupsd (scripts/cupsd-test.sh) delivers real jobs to files.

#include "RecordingDrawer.h"
#include "EngineFakes.h"

#include "Lumo/engine/BitmapPageDrawer.h"
#include "Lumo/engine/CPrintToPrinterIndividual.h"
#include "Lumo/engine/CPrintToPrinterOne.h"
#include "Lumo/engine/CreatePrintDestination.h"
#include "Lumo/print/PrintConfig.h"
#include "imaging/ImageFrame.h"
#include "imaging/ImageSize.h"
#include "platform/CupsPrintSystem.h"
#include "platform/DeviceContext.h"
#include "platform/FakePrintSystem.h"
#include "platform/PrintJob.h"
#include "support/TestDriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// IsRed accepts a wide band around this colour (red above 180, green and blue below 70), so small
// shifts from PDF conversion and rendering do not fail a test.
constexpr COLORREF kRed = RGB(220, 20, 20);
const QString kPrinter = QStringLiteral("Lab");

// Draws a known picture: the whole sheet red. Notes what it was asked to draw.
class RedDrawer : public RecordingDrawer
{
protected:
    // The whole area is filled, so one pixel from the middle of the sheet is enough to tell
    // whether the drawing arrived.
    void Paint(DeviceContext& dc, const QRect& area) override { dc.FillRect(area, kRed); }
};

// Returns what the program wrote to standard output. A program that does not start, or runs longer
// than 30 seconds, gives an empty string, so a missing tool appears as zero pages or an empty size
// in the expectations.
QString RunProgram(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What pdfinfo says of a PDF: "Pages" and the first page's "Page size".
struct PdfFacts
{
    // Stays 0 when pdfinfo gives no "Pages:" line, which no expected page count matches.
    int pages = 0;
    QString pageSize;
};

PdfFacts PdfInfo(const QString& path)
{
    PdfFacts facts;
    for (const QString& line : RunProgram(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            facts.pages = line.mid(6).trimmed().toInt();
        // Keeps the first three words after the label, so "288 x 432 pts" becomes "288 x 432". The
        // numbers are points, 72 to the inch: a 4 x 6 inch sheet gives 4 * 72 = 288 by 6 * 72 =
        // 432.
        if (line.startsWith(QLatin1String("Page size:")))
            facts.pageSize = line.mid(10).trimmed().section(QLatin1Char(' '), 0, 2);
    }
    return facts;
}

// Writes the data to doc.pdf in the test's directory and asks pdfinfo about that file. Each call
// overwrites the one before, so a PdfCentre check on doc.pdf has to come before the next call.
PdfFacts PdfInfo(const QByteArray& data, const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("doc.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(data);
    file.close();
    return PdfInfo(path);
}

// The colour in the middle of the first page, rendered small.
QRgb PdfCentre(const QString& path, const QTemporaryDir& dir)
{
    const QString base = dir.filePath(QStringLiteral("centre"));
    // At 10 dots per inch a 4 x 6 inch page becomes about 40 x 60 pixels. With -singlefile
    // pdftoppm adds no page number to the name, so the picture is found at the base name plus
    // .ppm.
    RunProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-f"),
                                     QStringLiteral("1"), QStringLiteral("-singlefile"), path, base});
    const QImage image(base + QStringLiteral(".ppm"));
    // An unreadable picture gives 0, whose red part is 0, so IsRed rejects it and a failed
    // rendering cannot pass for a red page.
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
}

bool IsRed(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 70 && qBlue(pixel) < 70;
}

// Sets up one fake printer with two papers and a driver that answers its escapes. Tests change the
// shared settings, drawer or fake before they build a destination, and afterwards read the jobs
// from the fake and the drawing requests from the drawer.
class CPrintToPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        PrinterCapabilities caps = FakePrintSystem::PhotoPrinter();
        // Paper sizes are in tenths of a millimetre, 254 to the inch: 1016 x 1524 is 4 x 6 inches
        // and 2032 x 2540 is 8 x 10. The first number is the paper's id, seen again in the media
        // option as paper300 and paper302.
        caps.papers = {TestPaper(300, 1016, 1524), TestPaper(302, 2032, 2540)};
        caps.defaultPaper = 0;
        // A round resolution keeps the expected pixel sizes easy to read: 4 x 6 inches is 400 x
        // 600 pixels.
        caps.dpi = 100;
        fake.AddPrinter(kPrinter, caps);
        fake.driverEscape = driver.Handler(kPrinter);
        settings.Printer = PrinterRecord(kPrinter);
        settings.IndexLineBitmap.On = false;
        // File output goes to the temporary directory, where IndividualDocumentsAndFiles lists it.
        // The path ends in a slash.
        settings.OutputPath = dir.path() + QLatin1Char('/');
        settings.FilenameExt = QStringLiteral("pdf");
        settings.FilenameUse = 0;
    }

    std::shared_ptr<FakePage> Page(const QString& name, float w, float h, int copies = 1)
    {
        auto page = std::make_shared<FakePage>(name, copies);
        page->width = w;
        page->height = h;
        return page;
    }

    // One document with the pages; the result of every page, then of the end.
    QList<bool> Print(CPrintTo& to, const QList<std::shared_ptr<FakePage>>& pages)
    {
        // Holds one entry per page plus one for the end, so three good pages give four times true.
        // A batch that does not begin gives a single false and no page is tried.
        QList<bool> results;
        if (!to.BeginBatch(nullptr, nullptr, -1, -1))
            return {false};
        for (const auto& page : pages) {
            CString text;
            results << to.PrintOnePage(page, text);
        }
        // A failed page does not stop the loop; the later pages are still tried. EndBatch is then
        // told that the batch failed, and its own answer becomes the last entry.
        results << to.EndBatch(!results.contains(false));
        return results;
    }

    QTemporaryDir dir;
    // The fake is declared before the object that installs it. Members are destroyed in reverse
    // order, so the fake outlives its installation.
    FakePrintSystem fake;
    ScopedPrintSystem installed{fake};
    TestDriver driver;
    DestinationSettings settings;
    RedDrawer drawer;
};

} // namespace

// With PickBestSize on, each page gets the smallest paper that holds it: 3.5 x 5 and 3 x 4 inches
// fit on 4 x 6, while 7 x 9 needs 8 x 10. Sheets on the same paper share a job.
TEST_F(CPrintToPrinterTest, SheetsGoAsPdfPagesOneJobPerMedia)
{
    settings.PickBestSize = 1;
    CPrintToPrinterOne to(settings, drawer);
    const QList<bool> results =
        Print(to, {Page(QStringLiteral("a"), 3.5f, 5, 2), Page(QStringLiteral("b"), 3, 4), Page(QStringLiteral("c"), 7, 9)});
    ASSERT_EQ(results, (QList<bool>{true, true, true, true})) << to.GetLastError().toStdString();

    // a (two copies) and b on 4x6 (b turned: the lower sheet of equal area), c on 8x10: two jobs
    // of one document.
    ASSERT_EQ(fake.jobs.size(), 2);
    // The media option is expected first in the job's option list, not just somewhere in it.
    EXPECT_EQ(fake.jobs[0].options.first(), qMakePair(QStringLiteral("media"), QStringLiteral("paper300")));
    EXPECT_EQ(fake.jobs[1].options.first(), qMakePair(QStringLiteral("media"), QStringLiteral("paper302")));
    for (const auto& job : fake.jobs) {
        EXPECT_TRUE(job.closed);
        EXPECT_EQ(job.title, QStringLiteral("Quillmark"));
        ASSERT_EQ(job.documents.size(), 1);
        EXPECT_EQ(job.documents[0].format, QStringLiteral("application/pdf"));
    }
    const PdfFacts first = PdfInfo(fake.jobs[0].documents[0].data, dir);
    // Copies are sheets of their own in the document: two of a and one of b make three pages. The
    // size checked next is the first page's, so b's turned sheet does not show in it.
    EXPECT_EQ(first.pages, 3);
    EXPECT_EQ(first.pageSize, QStringLiteral("288 x 432"));
    // Looks at the doc.pdf that the PdfInfo call above has just written, so it must stay ahead of
    // the PdfInfo call for the second job.
    EXPECT_TRUE(IsRed(PdfCentre(dir.filePath(QStringLiteral("doc.pdf")), dir)));
    const PdfFacts second = PdfInfo(fake.jobs[1].documents[0].data, dir);
    EXPECT_EQ(second.pages, 1);
    // 8 * 72 = 576 and 10 * 72 = 720 points.
    EXPECT_EQ(second.pageSize, QStringLiteral("576 x 720"));
    // The whole sheet at the printer's resolution, in inches.
    EXPECT_EQ(drawer.calls, (QStringList{QStringLiteral("a item -1 400x600 4x6 in"),
                                         QStringLiteral("a item -1 400x600 4x6 in"),
                                         QStringLiteral("b item -1 600x400 6x4 in"),
                                         QStringLiteral("c item -1 800x1000 8x10 in")}));
    // Before every plain sheet: the empty cut list, then the caption.
    EXPECT_EQ(driver.Captions(), (QStringList{QStringLiteral("Full a"), QStringLiteral("Full b"), QStringLiteral("Full c")}));
}

TEST_F(CPrintToPrinterTest, ItemGroupsSendCutsAndCaptionPerSheet)
{
    auto page = Page(QStringLiteral("cut"), 4, 6);
    page->cutKind = 2;
    CutLine line;
    line.units = 3;
    line.width = 4;
    line.height = 2;
    line.cuts.direction = CutList::DirectionAcrossY;
    // The position is measured in inches from the item's own edge. The destination adds the item's
    // offset on the sheet before the driver gets it.
    line.cuts.positions = {2.0f};
    CutLine joined = line;
    joined.joined = true;
    // Joined, joined, clear: one group of three. The last line's flag has nothing to join.
    page->cutLines = {joined, joined, line, joined};
    CPrintToPrinterOne to(settings, drawer);
    ASSERT_EQ(Print(to, {page}), (QList<bool>{true, true})) << to.GetLastError().toStdString();

    // A 4 x 2 inch item turns the default 4x6 paper.
    EXPECT_EQ(drawer.calls, (QStringList{QStringLiteral("cut item 0 600x400 6x4 in"),
                                         QStringLiteral("cut item 0 600x400 6x4 in"),
                                         QStringLiteral("cut item 0 600x400 6x4 in"),
                                         QStringLiteral("cut item 3 600x400 6x4 in")}));
    ASSERT_EQ(fake.jobs.size(), 1);
    EXPECT_EQ(PdfInfo(fake.jobs[0].documents[0].data, dir).pages, 4);
    // Per sheet: identify, capabilities, cut positions; identify, captions, caption.
    const QList<quint32> sheet{0, 64, 65, 0, 48, 49};
    // The run of escapes is expected twice for four sheets: once for the group of three and once
    // for the single line.
    EXPECT_EQ(driver.Subs(), sheet + sheet);
    // The 2 inch high item centred across y on the 4 inch high sheet: offset 1, the cut at 3 inches.
    QByteArray cuts;
    // Later requests replace earlier ones, so the cut list checked below is the one sent for the
    // last group.
    for (const QByteArray& r : driver.requests)
        if (TestDriver::Sub(r) == PrinterEscape::CutPositions)
            cuts = r;
    EXPECT_EQ(cuts.size(), 40);
    // The position is a little-endian 32-bit number in thousandths of a millimetre: offset 1 plus
    // cut 2 is 3 inches, and 3 * 25400 = 76200.
    EXPECT_EQ(qFromLittleEndian<quint32>(cuts.constData() + 32), 76200u);
}

// Runs one plain and one colour-managed drawing through the same printer. The plain job is the
// control: it must lack the cm-calibration option that the managed job must carry, so adding the
// option to every job would fail here.
TEST_F(CPrintToPrinterTest, ManagedPicturesAreNotManagedAgainBySpooler)
{
    // A drawer that manages its picture on the context, as the colour-managed drawing does.
    class ManagedDrawer : public BitmapPageDrawer
    {
    public:
        bool Draw(CPage&, DeviceContext& dc, const QRect& area, const ImageSize&, int, const ImageFrame&) override
        {
            dc.SetICMMode(ICM_ON);
            // The transform hands the picture back unchanged and reports success. The page
            // therefore stays red, and the centre check below still works after the managed path.
            dc.SetIcmImageTransform([](const DeviceContext&, const QImage& in, QImage& out) {
                out = in.copy();
                return true;
            });
            QImage picture(8, 8, QImage::Format_RGB888);
            picture.fill(Qt::red);
            return dc.DrawImage(picture, area, picture.rect());
        }
    } managed;
    const auto calibrated = [](const FakePrintSystem::Job& job) {
        // Compares the name and the value together, so cm-calibration with a value other than
        // "true" does not count.
        return job.options.contains(qMakePair(QStringLiteral("cm-calibration"), QStringLiteral("true")));
    };
    CPrintToPrinterOne plain(settings, drawer);
    ASSERT_EQ(Print(plain, {Page(QStringLiteral("a"), 4, 6)}), (QList<bool>{true, true}));
    CPrintToPrinterOne to(settings, managed);
    ASSERT_EQ(Print(to, {Page(QStringLiteral("b"), 4, 6)}), (QList<bool>{true, true}));
    ASSERT_EQ(fake.jobs.size(), 2);
    EXPECT_FALSE(calibrated(fake.jobs[0]));
    EXPECT_TRUE(calibrated(fake.jobs[1]));
    EXPECT_EQ(PdfInfo(fake.jobs[1].documents[0].data, dir).pages, 1);
    EXPECT_TRUE(IsRed(PdfCentre(dir.filePath(QStringLiteral("doc.pdf")), dir)));
}

TEST_F(CPrintToPrinterTest, AlignOffsetFollowsTheAlignmentCodes)
{
    struct Case
    {
        // The initialisers below are positional, so the order of these fields must match the
        // table.
        int direction, code;
        float itemWidth, itemHeight, sheetWidth, sheetHeight, offset;
    };
    // Direction 1 measures along the width and direction 2 along the height. Centring takes half
    // the spare room: (6 - 4) / 2 = 1, or (6 - 5) / 2 = 0.5. The far edge takes all of it, 6 - 4 =
    // 2, and the near edge gives 0. Code 5 gives 2 in direction 1 but 0 in direction 0, which has
    // no offset.
    const Case cases[] = {
        {1, 8, 4, 1, 6, 6, 1},   {2, 8, 4, 1, 6, 6, 0},   {2, 1, 4, 5, 6, 6, 0.5f}, {1, 2, 4, 1, 6, 6, 0},
        {1, 5, 4, 1, 6, 6, 2},   {2, 9, 1, 4, 6, 6, 2},   {2, 6, 1, 4, 6, 6, 1},    {0, 5, 4, 1, 6, 6, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CPrintToPrinter::AlignOffset(c.direction, c.code, c.itemWidth, c.itemHeight, c.sheetWidth,
                                                     c.sheetHeight),
                        c.offset)
            << c.direction << " " << c.code;
}

TEST_F(CPrintToPrinterTest, SpoolDataGoesRawByteForByte)
{
    QByteArray data(5 * 512 * 1024, '\0'); // 2.5 MiB
    // The i * 7 part repeats every 256 bytes, and i / 4096 shifts the pattern by one for each 4
    // KiB block: byte 0 is 0 and byte 4096 is 1. Neighbouring blocks that were swapped or repeated
    // would therefore show in the comparison.
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 4096);
    auto page = Page(QStringLiteral("spool"), 4, 6);
    page->spool = true;
    // Key -1 stands for the page as a whole, the same item number the drawer records for plain
    // pages.
    page->spoolData[-1] = data;
    CPrintToPrinterOne to(settings, drawer);
    to.SetSpoolMode(true);
    ASSERT_EQ(Print(to, {page}), (QList<bool>{true, true})) << to.GetLastError().toStdString();
    ASSERT_EQ(fake.jobs.size(), 1);
    ASSERT_EQ(fake.jobs[0].documents.size(), 1);
    EXPECT_EQ(fake.jobs[0].documents[0].format, QStringLiteral("application/vnd.cups-raw"));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of data into the test
    // log.
    EXPECT_TRUE(fake.jobs[0].documents[0].data == data);
    EXPECT_TRUE(drawer.calls.isEmpty());
    EXPECT_EQ(page->openSpool, 0);

    // Cut short: the page fails and the job is cancelled.
    fake.jobs.clear();
    page->spoolLengthExtra = 10;
    EXPECT_EQ(Print(to, {page}), (QList<bool>{false, false}));
    EXPECT_FALSE(to.GetLastError().isEmpty());
    // The job was already open when the data ran short, so it has to be cancelled. A page whose
    // drawing fails leaves no job at all, as the next test shows.
    ASSERT_EQ(fake.jobs.size(), 1);
    EXPECT_TRUE(fake.jobs[0].cancelled);
    EXPECT_EQ(page->openSpool, 0);
}

// Each block makes one stage fail, and the first two put the shared fixture state back for the
// next. The last block replaces the printer and restores nothing, so blocks added after it would
// start with the unknown printer.
TEST_F(CPrintToPrinterTest, FailuresAreNeverSuccess)
{
    {
        fake.refuseJobs = QStringLiteral("The printer is stopped");
        CPrintToPrinterOne to(settings, drawer);
        // The page itself succeeds because drawn sheets are handed over only at the end of the
        // batch. The spooler's refusal therefore shows in the last result.
        EXPECT_EQ(Print(to, {Page(QStringLiteral("a"), 4, 6)}), (QList<bool>{true, false}));
        EXPECT_TRUE(to.GetLastError().contains(QStringLiteral("stopped"))) << to.GetLastError().toStdString();
        fake.refuseJobs.clear();
    }
    {
        drawer.failWith = QStringLiteral("The picture is damaged");
        CPrintToPrinterOne to(settings, drawer);
        // The drawing error fails the page, and the batch ended as failed also answers false. The
        // drawer's text must reach GetLastError unchanged.
        EXPECT_EQ(Print(to, {Page(QStringLiteral("a"), 4, 6)}), (QList<bool>{false, false}));
        EXPECT_EQ(to.GetLastError(), QStringLiteral("The picture is damaged"));
        EXPECT_TRUE(fake.jobs.isEmpty()) << "nothing half-drawn reaches the spooler";
        drawer.failWith.clear();
    }
    {
        settings.Printer = PrinterRecord(QStringLiteral("Gone"));
        CPrintToPrinterOne to(settings, drawer);
        // An unknown printer is noticed before any page is given, so BeginBatch is the call that
        // fails.
        EXPECT_FALSE(to.BeginBatch(nullptr, nullptr, -1, -1));
        EXPECT_FALSE(to.GetLastError().isEmpty());
    }
}

// The second constructor argument chooses between a print job per page (false) and a file per page
// (true). Job titles come from the page's full name, not the fixed title that the one-document
// destination uses.
TEST_F(CPrintToPrinterTest, IndividualDocumentsAndFiles)
{
    {
        settings.PickBestSize = 0;
        CPrintToPrinterIndividual to(settings, false, drawer);
        ASSERT_EQ(Print(to, {Page(QStringLiteral("a"), 4, 6), Page(QStringLiteral("b"), 4, 6)}),
                  (QList<bool>{true, true, true}));
        ASSERT_EQ(fake.jobs.size(), 2);
        EXPECT_EQ(fake.jobs[0].title, QStringLiteral("Full a"));
        EXPECT_EQ(fake.jobs[1].title, QStringLiteral("Full b"));
    }
    // Emptied so that the later check for no jobs speaks only of the file run.
    fake.jobs.clear();
    CPrintToPrinterIndividual to(settings, true, drawer);
    ASSERT_EQ(Print(to, {Page(QStringLiteral("a"), 4, 6, 2), Page(QStringLiteral("b"), 6, 4)}),
              (QList<bool>{true, true, true}))
        << to.GetLastError().toStdString();
    EXPECT_TRUE(fake.jobs.isEmpty());
    // Sorting by name puts a's file first. This test must not use the PdfInfo overload that takes
    // data, since its doc.pdf would land in this directory and be counted.
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2) << files.join(QLatin1Char(',')).toStdString();
    const PdfFacts a = PdfInfo(dir.filePath(files[0]));
    // Two copies become two pages of one file, not two files.
    EXPECT_EQ(a.pages, 2);
    EXPECT_EQ(a.pageSize, QStringLiteral("288 x 432"));
    // A 6 x 4 inch page keeps its landscape shape: 6 * 72 = 432 by 4 * 72 = 288.
    EXPECT_EQ(PdfInfo(dir.filePath(files[1])).pageSize, QStringLiteral("432 x 288"));
}

// The concrete class is the observable result, so the test asks for it with dynamic_cast. The
// configuration changes step by step: ToFile is set while SendSeparatePages is still on.
TEST_F(CPrintToPrinterTest, ConfigurationMakesThePrinterDestinations)
{
    PrintConfig config;
    config.ToWhat = 0;
    config.Printer = PrinterRecord(kPrinter);
    EXPECT_NE(dynamic_cast<CPrintToPrinterOne*>(CreatePrintDestination(config, settings).get()), nullptr);
    config.SendSeparatePages = true;
    auto separate = CreatePrintDestination(config, settings);
    // ASSERT rather than EXPECT, because the static_cast below relies on this being the right
    // class.
    ASSERT_NE(dynamic_cast<CPrintToPrinterIndividual*>(separate.get()), nullptr);
    EXPECT_FALSE(static_cast<CPrintToPrinterIndividual*>(separate.get())->IsToFile());
    config.ToFile = true;
    auto toFile = CreatePrintDestination(config, settings);
    ASSERT_NE(dynamic_cast<CPrintToPrinterIndividual*>(toFile.get()), nullptr);
    EXPECT_TRUE(static_cast<CPrintToPrinterIndividual*>(toFile.get())->IsToFile());
}

namespace {

// Real jobs through the private spooler, read back from the file its queue writes.
class CupsPrinterOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so these tests need no check of
        // their own.
        if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
            GTEST_SKIP() << "CUPS_SERVER is not set: no private cupsd (scripts/test.sh starts one)";
        ASSERT_TRUE(dir.isValid());
        settings.IndexLineBitmap.On = false;
    }

    QString OutFile(const QString& queue) const
    {
        // CUPS_SERVER is taken as a path, and the output lies in the out directory beside it: for
        // /tmp/t/sock the queue QuillmarkPdf writes /tmp/t/out/QuillmarkPdf.out.
        return QFileInfo(qEnvironmentVariable("CUPS_SERVER")).absolutePath() + QStringLiteral("/out/") + queue +
               QStringLiteral(".out");
    }

    // Waits until the queue has no job left, then reads what it delivered.
    QByteArray Delivered(const QString& queue)
    {
        QElapsedTimer timer;
        timer.start();
        // Asks lpstat every 100 ms for unfinished jobs, for at most 30 seconds. After that the
        // file is read anyway; one that cannot be opened gives empty data, which the callers'
        // checks reject.
        while (timer.elapsed() < 30000 &&
               !RunProgram(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}).trimmed().isEmpty())
            QThread::msleep(100);
        QFile file(OutFile(queue));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    DestinationSettings settings;
    RedDrawer drawer;
};

} // namespace

TEST_F(CupsPrinterOutputTest, DrawnSheetsOnTheChosenMedia)
{
    // Removes what an earlier run left, so old output cannot pass for this job's.
    QFile::remove(OutFile(QStringLiteral("QuillmarkPhoto")));
    settings.Printer = PrinterRecord(QStringLiteral("QuillmarkPhoto"));
    settings.PickBestSize = 1;
    CPrintToPrinterOne to(settings, drawer);
    ASSERT_TRUE(to.BeginBatch(nullptr, nullptr, -1, -1)) << to.GetLastError().toStdString();
    CString text;
    auto page = std::make_shared<FakePage>(QStringLiteral("photo"), 2);
    // 4.5 x 6.5 inches is too large for 4 x 6 but fits 5 x 7, which gives the 5 * 72 = 360 by 7 *
    // 72 = 504 points expected below.
    page->width = 4.5f;
    page->height = 6.5f;
    ASSERT_TRUE(to.PrintOnePage(page, text)) << to.GetLastError().toStdString();
    ASSERT_TRUE(to.EndBatch(true)) << to.GetLastError().toStdString();

    const QByteArray delivered = Delivered(QStringLiteral("QuillmarkPhoto"));
    ASSERT_TRUE(delivered.startsWith("%PDF")) << delivered.left(64).toStdString();
    const QString path = dir.filePath(QStringLiteral("delivered.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(delivered);
    file.close();
    const PdfFacts facts = PdfInfo(path);
    EXPECT_EQ(facts.pages, 2);
    EXPECT_EQ(facts.pageSize, QStringLiteral("360 x 504")) << "5x7 is the smallest paper that fits";
    EXPECT_TRUE(IsRed(PdfCentre(path, dir)));
}

TEST_F(CupsPrinterOutputTest, RawDataArrivesUnchanged)
{
    QFile::remove(OutFile(QStringLiteral("QuillmarkPdf")));
    settings.Printer = PrinterRecord(QStringLiteral("QuillmarkPdf"));
    // The 17 extra bytes leave an incomplete last block, so a transfer that passed on only full
    // blocks would come up short.
    QByteArray data(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 31) ^ (i >> 9));
    auto page = std::make_shared<FakePage>(QStringLiteral("raw"));
    page->spool = true;
    page->spoolData[-1] = data;
    CPrintToPrinterOne to(settings, drawer);
    to.SetSpoolMode(true);
    ASSERT_TRUE(to.BeginBatch(nullptr, nullptr, -1, -1)) << to.GetLastError().toStdString();
    CString text;
    ASSERT_TRUE(to.PrintOnePage(page, text)) << to.GetLastError().toStdString();
    ASSERT_TRUE(to.EndBatch(true)) << to.GetLastError().toStdString();
    const QByteArray delivered = Delivered(QStringLiteral("QuillmarkPdf"));
    EXPECT_EQ(delivered.size(), data.size());
    EXPECT_TRUE(delivered == data);
}

TEST_F(CupsPrinterOutputTest, AnUnknownQueueIsAFailureWithText)
{
    QString error;
    // Calls the CUPS implementation directly. A refused queue must give both a null job and a text
    // in the out parameter, since the null alone does not say why.
    EXPECT_EQ(CupsPrintSystem().CreateJob(QStringLiteral("NoSuchQueue"), QStringLiteral("x"), {}, error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}
