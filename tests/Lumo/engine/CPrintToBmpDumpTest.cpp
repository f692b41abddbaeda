// Pages handed to a printer plug-in: the order of its calls with their arguments, the files it is
// given, turning by its rules, item groups, spool data, and every failing call, with the job at
// the plug-in ended once per document.

#include "EngineFakes.h"
#include "TestPlugIn.h"

#include "Lumo/engine/BitmapPageDrawer.h"
#include "Lumo/engine/CPrintToBmpDump.h"
#include "Lumo/jobs/CBatch.h"
#include "Ostra/ErrorInfo.h"
#include "imaging/Bitmap.h"
#include "platform/DeviceContext.h"
#include "platform/Registry.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The count of draws is what tells the tests whether a page was drawn at all, as spool pages must
// not be, and that a group of joined lines is drawn only once.
class MarkDrawer : public BitmapPageDrawer
{
public:
    bool Draw(CPage&, DeviceContext& dc, const QRect& area, const ImageSize&, int, const ImageFrame&) override
    {
        ++draws;
        dc.FillRect(QRect(0, 0, 10, 10), RGB(0, 0, 255));
        (void)area;
        return true;
    }
    int draws = 0;
};

// The destination finds the test plug-in through the loader by its class, and the plug-in writes
// each call with its arguments to the state's log. Tests set the state to choose its answers or
// the call that fails, print through Print and compare the log.
class CPrintToBmpDumpTest : public ::testing::Test
{
protected:
    // The registry's file lies in the temporary folder, so dir has to be declared before registry.
    CPrintToBmpDumpTest() : registry(dir.filePath("settings.reg"))
    {
        state.folder = dir.path();
        // The plug-in works on this very state object, so what a test changes after registration
        // still takes effect.
        TestPlugIn::Register(loader, state);
        settings.PlugInClass = TestPlugIn::kClsid;
        settings.FilenameUse = 0;
        // The extension doesn't reach the files here: the plug-in answers with its own path,
        // ending in ".out".
        settings.FilenameExt = "png";
        settings.IndexLineBitmap.On = false;
    }

    // Returned by pointer so that a test can end the destination's life early and see the plug-in
    // released.
    std::unique_ptr<CPrintToBmpDump> Destination()
    {
        return std::make_unique<CPrintToBmpDump>(settings, drawer, loader, registry);
    }

    // One document of the pages; the page results, and the log with the document's prefix as <P>.
    QList<bool> Print(CPrintToBmpDump& destination, const QList<std::shared_ptr<FakePage>>& pages,
                      const QString& batch = "B")
    {
        QList<bool> results;
        // An empty list therefore means that the document never began, while a false in the list
        // means that a page failed. The prefix of the previous document is kept in that case.
        if (!destination.BeginBatch(std::make_shared<CBatch>(batch), nullptr, -1, -1))
            return results;
        prefix = destination.GetFilePrefix();
        bool ok = true;
        for (const auto& page : pages) {
            CString text;
            results << destination.PrintOnePage(page, text);
            ok = ok && results.last();
        }
        // The document is ended as good only if every page was, and the plug-in sees this as the 1
        // or 0 of EndJob.
        destination.EndBatch(ok);
        return results;
    }

    QStringList Log() const
    {
        QStringList log = state.log;
        for (QString& entry : log) {
            // Replacing an empty string would insert "<P>" between all the characters of the
            // entry.
            if (!prefix.isEmpty())
                entry.replace(prefix, "<P>");
        }
        return log;
    }

    QTemporaryDir dir;
    Registry registry;
    PlugInLoader loader{QStringList()};
    TestPlugInState state;
    DestinationSettings settings;
    MarkDrawer drawer;
    QString prefix;
};

TEST_F(CPrintToBmpDumpTest, CallsInOrderAndTheFilesItNamed)
{
    {
        auto destination = Destination();
        // The inner block destroys the destination before the number of living plug-ins is checked
        // at the end.
        ASSERT_EQ(Print(*destination, {std::make_shared<FakePage>("p1"), std::make_shared<FakePage>("p2", 2)}),
                  (QList<bool>{true, true}));
    }
    // The plug-in is offered a name without an extension and returns the path to write to;
    // PageFileDone then reports that path and whether the writing went well. Two copies are still
    // one file: the 2 goes to GetPageFilePath and into the name, and the plug-in makes the copies.
    EXPECT_EQ(Log(), (QStringList{"GetFileFormat", "StartJob Quillmark, B", "GetLut", "GetSharpen",
                                  "StartPage Full p1, 1", "GetPageFilePath Full p1, <P>p1(1), Full p1, 6x4, 1",
                                  "PageFileDone <P>p1(1).out, 1", "EndPage 1", "StartPage Full p2, 1",
                                  "GetPageFilePath Full p2, <P>p2(2), Full p2, 6x4, 2",
                                  "PageFileDone <P>p2(2).out, 1", "EndPage 1", "EndJob 1"}));
    Bitmap written;
    ASSERT_EQ(written.LoadFile(dir.filePath(prefix + "p1(1).out"), 24), S_OK);
    // The settings of this fixture give no resolution; 50 dpi comes from the plug-in's file
    // format, so 6x4 inches make 300x200 pixels.
    EXPECT_EQ(written.Size(), QSize(300, 200)) << "at the plug-in's 50 dpi";
    EXPECT_NEAR(written.ResolutionX(), 50, 0.5);
    EXPECT_EQ(state.alive, 0) << "the plug-in is let go with the destination";
}

// Unlike the destination that writes bitmap files, this one leaves the counter alone. Both pages
// get 5, and the second name is told apart by "#2".
TEST_F(CPrintToBmpDumpTest, SequentialTitlesDoNotAdvance)
{
    std::atomic<int> next{5};
    settings.FilenameUse = 1;
    settings.FilenameNextNo = &next;
    auto destination = Destination();
    ASSERT_EQ(Print(*destination, {std::make_shared<FakePage>("a"), std::make_shared<FakePage>("b")}),
              (QList<bool>{true, true}));
    EXPECT_TRUE(Log().contains("PageFileDone <P>5(1).out, 1"));
    EXPECT_TRUE(Log().contains("PageFileDone <P>5#2(1).out, 1"));
    EXPECT_EQ(next, 5);
}

TEST(PlugInTurning, TurnCodes)
{
    struct Case
    {
        float threshold;
        DWORD mode;
        WORD half, direction;
        double width, height;
        int code;
    };
    // Threshold or mode 0 means no turn, whatever else is set. A page that needs a quarter turn
    // gets 3, or 1 with direction set; half adds two more turns modulo 4, so 3 becomes 1 and 0
    // becomes 2. In mode 1, 10x6 turns because only its 6 fits within 8, and 6x7 turns to bring
    // the 7 across, while 6x10 stays. Mode 2 turns 6x10 as well. If both sides exceed 8, as in
    // 20x10, the shorter one goes across.
    const Case cases[] = {
        {8, 1, 0, 0, 10, 6, 3}, {8, 1, 1, 0, 10, 6, 1}, {8, 1, 0, 1, 10, 6, 1}, {8, 1, 1, 1, 10, 6, 3},
        {0, 1, 1, 1, 10, 6, 0}, {8, 0, 1, 1, 10, 6, 0}, {8, 1, 0, 0, 6, 7, 3},  {8, 1, 1, 0, 7, 6, 2},
        {8, 1, 0, 0, 6, 10, 0}, {8, 2, 0, 0, 6, 10, 3}, {8, 1, 0, 0, 20, 10, 3}, {8, 1, 0, 0, 10, 20, 0},
    };
    for (const Case& c : cases) {
        PlugInRotation rotation{c.threshold, c.mode, c.half, c.direction};
        EXPECT_EQ(CPrintToBmpDump::TurnCode(rotation, c.width, c.height), c.code)
            << c.threshold << " " << c.mode << " " << c.half << c.direction << " " << c.width << "x" << c.height;
    }
}

TEST_F(CPrintToBmpDumpTest, TurnedFilesAndPageInfo)
{
    state.hasRotation = true;
    // For a 10x6 page this gives code 1: only the 6 fits within 8, and direction selects 1 instead
    // of 3. The file is then 6x10 inches, or 300x500 pixels at 50 dpi.
    state.rotation = PlugInRotation{8, 1, 0, 1};
    auto page = std::make_shared<FakePage>("t");
    page->width = 10;
    page->height = 6;
    {
        auto destination = Destination();
        ASSERT_EQ(Print(*destination, {page}), QList<bool>{true});
    }
    // The rotation is asked for before the job starts.
    EXPECT_EQ(Log().mid(0, 2), (QStringList{"GetFileFormat", "GetRotation"}));
    EXPECT_TRUE(Log().contains("GetPageFilePath Full t, <P>t(1), Full t, 6x10, 1")) << "reported as turned";
    EXPECT_EQ(QImage(dir.filePath(prefix + "t(1).out")).size(), QSize(300, 500));

    // The plug-in looks at each file first and switches turning off.
    state.log.clear();
    // The plug-in still has its general rotation from above, so this also shows that the answer
    // given for one file wins over it.
    state.hasPageInfo = true;
    state.pageInfoChanges = true;
    state.pageInfoRotation = PlugInRotation();
    auto destination = Destination();
    ASSERT_EQ(Print(*destination, {page}), QList<bool>{true});
    // The plug-in is shown the size before any turn, since its answer decides whether there will
    // be one.
    EXPECT_TRUE(Log().contains("PageInfo 10x6"));
    EXPECT_TRUE(Log().contains("GetPageFilePath Full t, <P>t(1), Full t, 10x6, 1"));
}

TEST_F(CPrintToBmpDumpTest, ItemGroupsAreOnePageOfSeveralFiles)
{
    auto page = std::make_shared<FakePage>("cut", 2);
    page->cutKind = 2;
    CutLine line;
    line.units = 3;
    line.width = 2;
    line.height = 1;
    CutLine joined = line;
    joined.joined = true;
    page->cutLines = {joined, line, line};
    auto destination = Destination();
    ASSERT_EQ(Print(*destination, {page}), QList<bool>{true});
    // The first four entries, up to GetSharpen, are skipped. StartPage gets the number of cut
    // lines, 3, although joining leaves two files. The counts are lines times copies: 2 x 2 = 4
    // and 1 x 2 = 2. One EndPage closes the page after its last file.
    EXPECT_EQ(Log().mid(4), (QStringList{"StartPage Full cut, 3",
                                         "GetPageFilePath Full cut, Part 1, <P>cut^1(4), Full cut, Part 1, 2x1, 4",
                                         "PageFileDone <P>cut^1(4).out, 1",
                                         "GetPageFilePath Full cut, Part 3, <P>cut^3(2), Full cut, Part 3, 2x1, 2",
                                         "PageFileDone <P>cut^3(2).out, 1", "EndPage 1", "EndJob 1"}));
    EXPECT_EQ(drawer.draws, 2);
}

TEST_F(CPrintToBmpDumpTest, SpoolDataGoesWhereThePlugInSays)
{
    auto page = std::make_shared<FakePage>("s");
    page->spoolData[-1] = "raster";
    auto destination = Destination();
    destination->SetSpoolMode(true);
    ASSERT_EQ(Print(*destination, {page}), QList<bool>{true});
    EXPECT_EQ(drawer.draws, 0);
    QFile file(dir.filePath(prefix + "s(1).out"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "raster");

    // A plug-in that fails to take the file fails the page.
    state.log.clear();
    // The data is already written when this call fails, so the log shows PageFileDone with 1 and
    // then the page and the job ended with 0.
    state.failAt = "PageFileDone";
    auto again = Destination();
    again->SetSpoolMode(true);
    EXPECT_EQ(Print(*again, {page}), QList<bool>{false});
    EXPECT_EQ(again->GetLastError(), "the plug-in said no");
    // Skips the six calls up to GetPageFilePath, which are the same as for a good page.
    EXPECT_EQ(Log().mid(6), (QStringList{"PageFileDone <P>s(1).out, 1", "EndPage 0", "EndJob 0"}));
}

TEST_F(CPrintToBmpDumpTest, FailingCallsEndTheJobOnce)
{
    struct Case
    {
        const char* failAt;
        QStringList tail; // the log after GetFileFormat
        QString error;
    };
    // Only what was started is ended: a refused StartJob gets no EndJob and a refused StartPage no
    // EndPage, but the job already running is ended with 0. Once a page has started, a failure
    // ends both page and job. EndJob itself is not repeated when it fails.
    const Case cases[] = {
        {"GetFileFormat", {}, "the plug-in said no"},
        {"StartJob", {"StartJob Quillmark, B"}, "the plug-in said no"},
        {"GetLut", {"StartJob Quillmark, B", "GetLut", "EndJob 0"}, "the plug-in said no"},
        {"StartPage", {"StartJob Quillmark, B", "GetLut", "GetSharpen", "StartPage Full p, 1", "EndJob 0"},
         "the plug-in said no"},
        {"GetPageFilePath",
         {"StartJob Quillmark, B", "GetLut", "GetSharpen", "StartPage Full p, 1",
          "GetPageFilePath Full p, <P>p(1), Full p, 6x4, 1", "EndPage 0", "EndJob 0"},
         "the plug-in said no"},
        {"EndJob",
         {"StartJob Quillmark, B", "GetLut", "GetSharpen", "StartPage Full p, 1",
          "GetPageFilePath Full p, <P>p(1), Full p, 6x4, 1", "PageFileDone <P>p(1).out, 1", "EndPage 1", "EndJob 1"},
         "the plug-in said no"},
    };
    for (const Case& c : cases) {
        state.log.clear();
        state.failAt = c.failAt;
        auto destination = Destination();
        // Without this the log of a document that fails to begin could be searched for the
        // previous document's prefix.
        prefix.clear();
        const bool begun = destination->BeginBatch(std::make_shared<CBatch>("B"), nullptr, -1, -1);
        prefix = destination->GetFilePrefix();
        if (begun) {
            CString text;
            const bool ok = destination->PrintOnePage(std::make_shared<FakePage>("p"), text);
            // False even where the page was good: in the EndJob case ok is true and the plug-in's
            // refusal alone makes the document fail.
            EXPECT_FALSE(destination->EndBatch(ok)) << c.failAt;
        }
        // The log is compared while the destination still exists, so the job must have been ended
        // by now and not by its destructor.
        EXPECT_EQ(Log(), QStringList{"GetFileFormat"} + c.tail) << c.failAt;
        EXPECT_EQ(destination->GetLastError(), c.error) << c.failAt;
    }
}

TEST_F(CPrintToBmpDumpTest, FailuresOfItsOwn)
{
    // No plug-in is registered for this class, so BeginBatch fails and Print returns an empty
    // list.
    settings.PlugInClass = Guid();
    auto missing = Destination();
    EXPECT_TRUE(Print(*missing, {std::make_shared<FakePage>("p")}).isEmpty());
    EXPECT_EQ(missing->GetLastError(), "Cannot create printer plug-in.");

    settings.PlugInClass = TestPlugIn::kClsid;
    state.format.format = 40; // a format that is read, never written
    auto unwritable = Destination();
    EXPECT_EQ(Print(*unwritable, {std::make_shared<FakePage>("p")}), QList<bool>{false});
    EXPECT_EQ(unwritable->GetLastError(), "Cannot write bitmap file.");
    EXPECT_TRUE(Log().contains("PageFileDone <P>p(1).out, 0")) << "the plug-in learns of it";
    // The plug-in has already named the path when the writing fails; nothing may remain there.
    EXPECT_FALSE(QFile::exists(dir.filePath(prefix + "p(1).out")));
}

TEST(PlugInErrorText, DescriptionThenSystemTextThenCode)
{
    ErrorInfoPtr info;
    CreateErrorInfo(info);
    info->SetDescription("out of paper");
    // The description is left where the next error text will look for it, as a failing plug-in
    // would do.
    SetErrorInfo(0, info);
    EXPECT_EQ(CPrintToBmpDump::PlugInErrorText(E_FAIL), "out of paper");
    // The description has been used up by the call before, so the system's text is taken. Its
    // wording depends on the system, so only its presence and its difference from the bare code
    // are checked.
    EXPECT_FALSE(CPrintToBmpDump::PlugInErrorText(E_ACCESSDENIED).isEmpty());
    EXPECT_NE(CPrintToBmpDump::PlugInErrorText(E_ACCESSDENIED), "Error 0x80070005");
    // The system has no text for this code, so the number is shown in hexadecimal.
    EXPECT_EQ(CPrintToBmpDump::PlugInErrorText(static_cast<HRESULT>(0x80040201u)), "Error 0x80040201");
}

} // namespace
