// Passes of the hot-folder scan over temporary folders with a fake clock and a fake probe, so the
// quiet time, triggers, '@' batches, loose files, copies, sub-folders, files that come and go, and
// stops in the middle of a pass are driven exactly and without sleeping.

#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CImageFileBitmap.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/CPage.h"
#include "Lumo/jobs/CPageBitmap.h"
#include "Lumo/jobs/HotFolderScan.h"
#include "Lumo/jobs/HotFolderStates.h"
#include "platform/FileProbe.h"
#include "platform/Win32Error.h"
#include "support/PictureFixtures.h"
#include "support/PrintJobFixture.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace
{
// Answers "no writer" for every file but those marked busy; can ask the pass to stop when it
// looks at a given file.
class FakeProbe : public FileProbe
{
public:
    bool CanOpenWithNoWriter(const QString& path) override
    {
        looked.append(QFileInfo(path).fileName());
        if (!stopAt.isEmpty() && path.endsWith(QLatin1Char('/') + stopAt))
            stopRequested = true;
        if (busy.contains(QFileInfo(path).fileName()) || !QFileInfo(path).isFile()) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return false;
        }
        return true;
    }

    QSet<QString> busy;
    QStringList looked;
    QString stopAt;
    bool stopRequested = false;
};

// What the pass pushed, spelled out: "P{a.png b.png}" for loose pages, "B[name]{...}" for a batch,
// with the file name of each page's source in page order.
class RecordingSink : public HotFolderScan::Sink
{
public:
    void PushFoundPages(const SourcePages& pages) override
    {
        entries.append({nullptr, pages});
    }
    void PushFoundBatch(std::shared_ptr<CBatch> batch, const SourcePages& pages) override
    {
        entries.append({batch, pages});
    }

    QStringList Take()
    {
        QStringList out;
        for (const auto& [batch, pages] : entries) {
            QStringList names;
            for (const auto& page : pages.pages) {
                names << QFileInfo(page->GetSource()->GetPath()).fileName();
                if (page->GetBatch() != batch)
                    names.last() += QStringLiteral("(!batch)");
            }
            out << (batch ? QStringLiteral("B[%1]").arg(batch->name) : QStringLiteral("P")) + "{" +
                       names.join(' ') + "}";
        }
        taken = entries;
        entries.clear();
        return out;
    }

    QList<std::pair<std::shared_ptr<CBatch>, SourcePages>> entries;
    QList<std::pair<std::shared_ptr<CBatch>, SourcePages>> taken; // the last ones Take spelled out
};

class HotFolderScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        in = root.filePath(QStringLiteral("in"));
        ASSERT_TRUE(QDir().mkpath(in));
        folder.description = QStringLiteral("Hot 1");
        folder.path = in;
        folder.action = 0; // files stay where they are unless a test asks otherwise
    }

    // One pass over the test's folder, or over the folders given, at the clock's time.
    bool Pass() { return Pass(QList<HotFolder>{folder}); }
    bool Pass(const QList<HotFolder>& folders)
    {
        HotFolderScan scan(states, packs, sink, [this] { return now; }, [this] { return probe.stopRequested; });
        return scan.Run(folders);
    }

    QString Path(const QString& name) const { return in + QLatin1Char('/') + name; }

    void Bitmap(const QString& name, int minutesOld = 10, int width = 300, int height = 150)
    {
        const QString path = Path(name);
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(PictureFixtures::Flat(width, height, qRgb(10, 20, 30)).save(path, "PNG")) << name.toStdString();
        Age(name, minutesOld);
    }

    void Job(const QString& name, const QString& jobName, int images = 1)
    {
        PrintJobFixture job;
        job.jobName = jobName;
        job.images.clear();
        for (int i = 0; i < images; ++i) {
            PrintJobFixture::Image image;
            image.name = QStringLiteral("Image %1").arg(i + 1);
            image.copies = i + 2;
            job.images.append(image);
        }
        ASSERT_EQ(job.Write(Path(name)), S_OK);
    }

    void Text(const QString& name, const QByteArray& bytes = "go")
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    void Age(const QString& name, int minutesOld)
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesOld),
                                  QFileDevice::FileModificationTime));
    }

    bool Exists(const QString& name) const { return QFile::exists(Path(name)); }

    QTemporaryDir root;
    QString in;
    HotFolder folder;
    HotFolderStates states;
    CPacks packs;
    RecordingSink sink;
    FakeProbe probe;
    FileProbe::Scoped installed{&probe};
    qint64 now = 1000000;
};

// --- Quiet time ------------------------------------------------------------------------------

TEST_F(HotFolderScanTest, QuietTimeClosesTheBatchStrictlyAfterItsMinutes)
{
    struct Step
    {
        qint64 at;
        const char* add; // a bitmap to drop in before the pass, or null
        QStringList expected;
    };
    struct Case
    {
        std::int16_t minutes;
        QList<Step> steps;
    };
    const Case cases[] = {
        {1,
         {{0, "a.png", {}},
          {30, "b.png", {}},      // a new file restarts the quiet time
          {90, nullptr, {}},      // exactly a minute after the last new file: not yet
          {91, nullptr, {"B[Hot 1]{a.png b.png}"}},
          {500, nullptr, {}}}},
        {0, {{0, "a.png", {}}, {1, nullptr, {"B[Hot 1]{a.png}"}}}},
        {2, {{0, "a.png", {}}, {120, nullptr, {}}, {121, nullptr, {"B[Hot 1]{a.png}"}}}},
        // A file found in the pass that would close the batch keeps it open.
        {1, {{0, "a.png", {}}, {61, "b.png", {}}, {122, nullptr, {"B[Hot 1]{a.png b.png}"}}}},
    };
    for (const Case& c : cases) {
        states = HotFolderStates();
        QDir(in).removeRecursively();
        QDir().mkpath(in);
        folder.minutes = c.minutes;
        for (const Step& step : c.steps) {
            if (step.add)
                Bitmap(step.add);
            now = 1000000 + step.at;
            Pass();
            EXPECT_EQ(sink.Take(), step.expected) << "minutes " << c.minutes << " at " << step.at;
        }
    }
}

TEST_F(HotFolderScanTest, QuietTimeOffLeavesThePagesPending)
{
    folder.closeAfterInactivity = false;
    Bitmap("a.png");
    Pass();
    now += 100000;
    Pass();
    EXPECT_TRUE(sink.Take().isEmpty());
    EXPECT_TRUE(states.Peek(in + '/')->HasPending());
}

// --- Triggers --------------------------------------------------------------------------------

TEST_F(HotFolderScanTest, TriggerFilesCloseTheBatch)
{
    folder.closeAfterInactivity = false;
    folder.closeOnTrigger = true;
    folder.triggerPattern = QStringLiteral("*.go");

    Bitmap("a.png");
    Bitmap("b.png");
    Text("x.go");
    probe.busy.insert("x.go"); // still being written
    Pass();
    EXPECT_TRUE(sink.Take().isEmpty());

    probe.busy.clear();
    Pass();
    ASSERT_EQ(sink.Take(), QStringList{"B[Hot 1]{a.png b.png}"});
    EXPECT_EQ(sink.taken[0].first->triggerPath, Path("x.go"));
    EXPECT_TRUE(Exists("x.go")); // deleted once the batch has printed, not before

    // Two triggers in one pass: the first (by name) closes, the other is deleted.
    Bitmap("c.png");
    Pass();
    Text("y.go");
    Text("z.go");
    Pass();
    ASSERT_EQ(sink.Take(), QStringList{"B[Hot 1]{c.png}"});
    EXPECT_EQ(sink.taken[0].first->triggerPath, Path("y.go"));
    EXPECT_FALSE(Exists("z.go"));

    // A trigger while nothing is pending is consumed; the next batch needs another one.
    Text("w.go");
    Pass();
    Bitmap("d.png");
    Pass();
    EXPECT_TRUE(sink.Take().isEmpty());
    EXPECT_TRUE(Exists("w.go"));
    // A read-only trigger does not count.
    Text("r.go");
    QFile::setPermissions(Path("r.go"), QFileDevice::ReadOwner);
    Pass();
    EXPECT_TRUE(sink.Take().isEmpty());
    Text("v.go");
    Pass();
    EXPECT_EQ(sink.Take(), QStringList{"B[Hot 1]{d.png}"});
}

TEST_F(HotFolderScanTest, TriggerAndQuietTimeTogether)
{
    folder.closeOnTrigger = true;
    folder.triggerPattern = QStringLiteral("done.txt");
    Bitmap("a.png");
    Pass();
    now += 61;
    Pass();
    EXPECT_EQ(sink.Take(), QStringList{"B[Hot 1]{a.png}"});
    Bitmap("b.png");
    Text("done.txt");
    Pass(); // the trigger closes at once, quiet or not
    ASSERT_EQ(sink.Take(), QStringList{"B[Hot 1]{b.png}"});
    EXPECT_EQ(sink.taken[0].first->triggerPath, Path("done.txt"));
}

// --- '@' job files and loose files ------------------------------------------------------------

TEST_F(HotFolderScanTest, AtJobFilesAreBatchesOfTheirOwnAtOnce)
{
    struct Case
    {
        QString description;
        QString jobName;
        QString expectedName;
    };
    const Case cases[] = {
        {"Hot 1", "order", "Hot 1 - order"},
        {"", "order", "order"},
        {"Hot 1", "", "Hot 1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (bool batchPrinting : {false, true}) {
            folder.description = c.description;
            folder.batchPrinting = batchPrinting;
            const QString name = QStringLiteral("@order%1.zqm").arg(n++);
            Job(name, c.jobName, 2);
            Pass();
            EXPECT_EQ(sink.Take(), QStringList{QStringLiteral("B[%1]{%2 %2}").arg(c.expectedName, name)});
            ASSERT_EQ(sink.taken.size(), 1);
            const SourcePages& pages = sink.taken[0].second;
            EXPECT_EQ(pages.source, sink.taken[0].first->source);
            EXPECT_EQ(pages.pages[0]->GetCopies(), 2); // the copies the job gives each image
            EXPECT_EQ(pages.pages[1]->GetCopies(), 3);
            Pass();
            EXPECT_TRUE(sink.Take().isEmpty()) << "taken twice";
        }
    }
}

TEST_F(HotFolderScanTest, AtSpoolAndJobNamesAreNeverLooseFiles)
{
    folder.batchPrinting = false;
    Bitmap("@pages.spl");
    Job("@Pic.ZQM", "pic"); // the pattern ignores case, as on Windows
    Job("order.zqm", "order");
    Bitmap("@note.png");
    Pass();
    // The '@' job goes at once; the loose pages of the pass follow it.
    EXPECT_EQ(sink.Take(), (QStringList{"B[Hot 1 - pic]{@Pic.ZQM}", "P{@note.png order.zqm}"}));
    EXPECT_FALSE(probe.looked.contains("@pages.spl"));
}

TEST_F(HotFolderScanTest, LooseFolderPushesOnePassOldestFirst)
{
    folder.batchPrinting = false;
    Bitmap("a.png", 5);
    Bitmap("b.png", 30);
    Bitmap("c.png", 20);
    Job("d.zqm", "job", 2);
    Age("d.zqm", 25);
    Pass();
    EXPECT_EQ(sink.Take(), QStringList{"P{b.png d.zqm d.zqm c.png a.png}"});
    for (const auto& page : sink.taken[0].second.pages)
        EXPECT_FALSE(page->GetBatch());
    EXPECT_FALSE(sink.taken[0].second.source);
    Pass();
    EXPECT_TRUE(sink.Take().isEmpty());
}

TEST_F(HotFolderScanTest, ClosedBatchesFollowTheFolderSortOrder)
{
    struct Case
    {
        std::int32_t mode;
        bool numeric;
        bool reverse;
        QString expected;
    };
    const Case cases[] = {
        {HotFolder::SortByName, false, false, "B[Hot 1]{p10.png p9.png q2.zqm q2.zqm}"},
        {HotFolder::SortByName, true, false, "B[Hot 1]{q2.zqm q2.zqm p9.png p10.png}"},
        {HotFolder::SortByName, true, true, "B[Hot 1]{p10.png p9.png q2.zqm q2.zqm}"},
        {HotFolder::SortByTime, false, false, "B[Hot 1]{p9.png q2.zqm q2.zqm p10.png}"},
        {HotFolder::SortByTime, false, true, "B[Hot 1]{p10.png q2.zqm q2.zqm p9.png}"},
    };
    for (const Case& c : cases) {
        states = HotFolderStates();
        QDir(in).removeRecursively();
        QDir().mkpath(in);
        Bitmap("p9.png", 30);
        Bitmap("p10.png", 10);
        Job("q2.zqm", "two pages", 2);
        Age("q2.zqm", 20);
        folder.sortMode = c.mode;
        folder.sortNumerically = c.numeric;
        folder.sortReverse = c.reverse;
        Pass();
        now += 61;
        Pass();
        ASSERT_EQ(sink.Take(), QStringList{c.expected}) << c.mode << c.numeric << c.reverse;
        // The pages of one job keep their order, whatever the sort does around them.
        QStringList images;
        for (const auto& page : sink.taken[0].second.pages)
            if (page->IsScript())
                images << page->GetImageName();
        EXPECT_EQ(images, (QStringList{"Image 1", "Image 2"}));
    }
}

TEST_F(HotFolderScanTest, FilesBeingWrittenWaitForTheirWriter)
{
    folder.batchPrinting = false;
    Bitmap("a.png");
    Bitmap("b.png");
    probe.busy.insert("b.png");
    Pass();
    EXPECT_EQ(sink.Take(), QStringList{"P{a.png}"});
    Pass();
    EXPECT_TRUE(sink.Take().isEmpty());
    probe.busy.clear();
    Pass();
    EXPECT_EQ(sink.Take(), QStringList{"P{b.png}"});
}

TEST_F(HotFolderScanTest, AStalledCopyIsNotTakenWithTheSystemProbe)
{
    // The real probe: a writer that holds the picture open, takes no lock and has written nothing
    // for ten minutes (a copy stalled on a slow share) keeps it out of every pass.
    FileProbe::Scoped real{nullptr};
    folder.batchPrinting = false;
    Bitmap("half.png");
    const int writer = ::open(QFile::encodeName(Path("half.png")).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(writer, 0);
    for (int pass = 0; pass < 2; ++pass) {
        Pass();
        EXPECT_TRUE(sink.Take().isEmpty()) << "pass " << pass;
    }
    ::close(writer);
    Pass();
    EXPECT_EQ(sink.Take(), QStringList{"P{half.png}"});
}

TEST_F(HotFolderScanTest, FilesThatAreNoPicturesAreTriedAgain)
{
    folder.batchPrinting = false;
    Text("notes.txt", "hello");
    Text(".hidden.png");
    Pass();
    Pass();
    EXPECT_TRUE(sink.Take().isEmpty());
    EXPECT_EQ(probe.looked.count("notes.txt"), 2);
    EXPECT_FALSE(probe.looked.contains(".hidden.png"));
}

TEST_F(HotFolderScanTest, FilesThatVanishAndComeBackAreNewAgain)
{
    folder.batchPrinting = false;
    Bitmap("a.png");
    Pass();
    EXPECT_EQ(sink.Take(), QStringList{"P{a.png}"});

    // Replaced in place while it stays: not taken again.
    Bitmap("a.png", 1, 40, 40);
    Pass();
    EXPECT_TRUE(sink.Take().isEmpty());

    // Gone for one pass, then back: new again.
    QFile::remove(Path("a.png"));
    Pass();
    Bitmap("a.png");
    Pass();
    EXPECT_EQ(sink.Take(), QStringList{"P{a.png}"});

    // The same for an '@' job.
    Job("@j.zqm", "j");
    Pass();
    QFile::remove(Path("@j.zqm"));
    Pass();
    Job("@j.zqm", "j");
    Pass();
    EXPECT_EQ(sink.Take(), (QStringList{"B[Hot 1 - j]{@j.zqm}", "B[Hot 1 - j]{@j.zqm}"}));
}

// --- Bitmap pages ----------------------------------------------------------------------------

TEST(HotFolderCopies, OnlyAPlainNumberInParenthesesCounts)
{
    struct Case
    {
        const char* name;
        int copies;
    };
    const Case cases[] = {
        {"card (3).jpg", 3},
        {"card(12).png", 12},
        {"card (999).jpg", 999},
        {"card.jpg", 0},
        {"card (1000).jpg", 0},        // beyond any sane run
        {"shot (20240101).jpg", 0},    // a date, not twenty million copies
        {"card (0).jpg", 0},
        {"card (-2).jpg", 0},
        {"card (+2).jpg", 0},
        {"card ( 3).jpg", 0},
        {"card (3x).jpg", 0},
        {"card ().jpg", 0},
        {"(3).jpg", 0},                // a '(' in the first place does not count
        {"card (2) (4).jpg", 4},       // the last parentheses
        {"card (2) x).jpg", 0},
        {"card 3).jpg", 0},
        {")", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotFolderScan::ParseCopiesFromName(QString::fromUtf8(c.name)), c.copies) << c.name;

    HotFolder f;
    f.copies = 2;
    EXPECT_EQ(HotFolderScan::BitmapCopies(f, "card (3).jpg"), 3);
    EXPECT_EQ(HotFolderScan::BitmapCopies(f, "shot (20240101).jpg"), 2);
    f.copiesFromName = false;
    EXPECT_EQ(HotFolderScan::BitmapCopies(f, "card (3).jpg"), 2);
    f.copies = 0;
    EXPECT_EQ(HotFolderScan::BitmapCopies(f, "card.jpg"), 1);
    f.copies = -4;
    EXPECT_EQ(HotFolderScan::BitmapCopies(f, "card.jpg"), 1);
}

TEST_F(HotFolderScanTest, BitmapPagesTakeTheFolderSettings)
{
    folder.batchPrinting = false;
    folder.copies = 2;
    folder.corrections.Set(5, -3, 0, 12, 4, 0);
    folder.crop = CropScale(0.25, -0.5, 1.5);
    CPacks::CPack pack(QStringLiteral("pack-1"), QStringLiteral("2-5x7"));
    pack.AddLens({0, 0, 7, 5});
    packs.AddPack(pack);

    Bitmap("card (3).png", 10, 600, 300);
    Bitmap("plain.png", 9, 600, 300);
    Pass(); // no pack asked for: the same-size pack
    folder.packId = QStringLiteral("pack-1");
    Bitmap("packed.png", 8);
    Pass();
    folder.packId = QStringLiteral("gone");
    Bitmap("unknown.png", 7, 900, 300);
    Pass();

    sink.Take();
    ASSERT_EQ(sink.entries.size() + sink.taken.size(), 3);
    QList<std::shared_ptr<CPage>> pages;
    for (const auto& [batch, p] : sink.taken)
        pages += p.pages;
    ASSERT_EQ(pages.size(), 4);
    EXPECT_EQ(pages[0]->GetCopies(), 3);
    EXPECT_EQ(pages[1]->GetCopies(), 2);
    for (const auto& page : pages)
        EXPECT_EQ(page->GetCorrections(), folder.corrections);
    // Without a pack found, the pack is the picture at its own size.
    float size[2];
    for (int i : {0, 3}) {
        EXPECT_TRUE(pages[i]->GetPack().GetId().isEmpty()) << i;
        pages[i]->GetSize(size);
        EXPECT_GT(pages[i]->GetWidth(), 0) << i;
        EXPECT_FLOAT_EQ(size[0], pages[i]->GetWidth()) << i;
        EXPECT_FLOAT_EQ(size[1], pages[i]->GetHeight()) << i;
    }
    EXPECT_FLOAT_EQ(pages[3]->GetWidth(), 3 * pages[3]->GetHeight());
    EXPECT_EQ(pages[2]->GetPack().GetId(), QStringLiteral("pack-1"));
    pages[2]->GetSize(size);
    EXPECT_FLOAT_EQ(size[0], 7);
}

TEST_F(HotFolderScanTest, SourcesTakeTheFolderActionAndTime)
{
    folder.batchPrinting = false;
    struct Case
    {
        std::int32_t action;
        std::int32_t expected;
    };
    const Case cases[] = {{1, CImageSource::ActionDelete}, {2, CImageSource::ActionRename},
                          {3, CImageSource::ActionMove},   {0, CImageSource::ActionNone},
                          {9, CImageSource::ActionNone}};
    int n = 0;
    for (const Case& c : cases) {
        folder.action = c.action;
        folder.prefix = QStringLiteral("~");
        folder.subDirectory = QStringLiteral("done");
        const QString name = QStringLiteral("f%1.png").arg(n++);
        Bitmap(name, 3);
        Pass();
        sink.Take();
        ASSERT_EQ(sink.taken.size(), 1) << c.action;
        const auto& source = sink.taken[0].second.pages[0]->GetSource();
        EXPECT_EQ(source->GetAction(), c.expected) << c.action;
        EXPECT_EQ(CImageSource::IsIgnored(Path(name)), c.expected != CImageSource::ActionNone);
        const ULONGLONG expectedTime =
            HotFolderScan::FileTimeFromMSecs(QFileInfo(Path(name)).lastModified().toMSecsSinceEpoch());
        EXPECT_EQ(source->GetLastWrite(), expectedTime);
    }
}

TEST_F(HotFolderScanTest, RenamedFilesAreNotTakenAgain)
{
    folder.batchPrinting = false;
    folder.action = HotFolder::ActionRename;
    folder.prefix = QStringLiteral("~");
    Bitmap("photo.png");
    Pass();
    ASSERT_EQ(sink.Take(), QStringList{"P{photo.png}"});
    sink.taken[0].second.pages[0]->MarkSourcePrinted();
    sink.taken.clear(); // the last owners let go: the file becomes ~photo.png
    EXPECT_TRUE(Exists("~photo.png"));
    Bitmap("~other.PNG");
    Pass();
    Pass();
    EXPECT_TRUE(sink.Take().isEmpty());
}

// --- Sub-folders -----------------------------------------------------------------------------

TEST_F(HotFolderScanTest, SubFoldersHaveStatesOfTheirOwnAndTheMoveTargetIsSkipped)
{
    folder.batchPrinting = false;
    folder.subDirectories = true;
    folder.action = HotFolder::ActionMove;
    struct Case
    {
        QString subDirectory;
        QStringList expected;
    };
    // A loose folder that pushes pages leaves its sub-folders for the next pass, so the
    // levels come one pass after another.
    const Case cases[] = {
        {"done", {"P{top.png}", "P{inner.png}", "P{deep.png}"}},
        {"done\\", {"P{top.png}", "P{inner.png}", "P{deep.png}"}},
        {"done//", {"P{top.png}", "P{inner.png}", "P{deep.png}"}},
        {"DONE", {"P{top.png}", "P{inner.png}", "P{deep.png}"}},
        {"elsewhere", {"P{top.png}", "P{printed.png}", "P{inner.png}", "P{deep.png}"}},
    };
    for (const Case& c : cases) {
        states = HotFolderStates();
        QDir(in).removeRecursively();
        QDir().mkpath(in);
        Bitmap("top.png");
        Bitmap("done/printed.png");
        Bitmap("more/inner.png");
        Bitmap("more/deeper/deep.png");
        folder.subDirectory = c.subDirectory;
        Pass();
        Pass();
        Pass();
        EXPECT_EQ(sink.Take(), c.expected) << c.subDirectory.toStdString();
        Pass();
        EXPECT_TRUE(sink.Take().isEmpty());
        EXPECT_TRUE(states.Peek(in + "/more/"));
        EXPECT_TRUE(states.Peek(in + "/more/deeper/"));
    }
}

TEST_F(HotFolderScanTest, MovedFilesArePrintedOnce)
{
    folder.batchPrinting = false;
    folder.subDirectories = true;
    folder.action = HotFolder::ActionMove;
    folder.subDirectory = QStringLiteral("done\\");
    Bitmap("a.png");
    Pass();
    ASSERT_EQ(sink.Take(), QStringList{"P{a.png}"});
    sink.taken[0].second.pages[0]->MarkSourcePrinted();
    sink.taken.clear();
    ASSERT_TRUE(Exists("done/a.png"));
    Pass();
    Pass();
    EXPECT_TRUE(sink.Take().isEmpty());
}

TEST_F(HotFolderScanTest, LooseFolderScansItsSubFoldersInTheNextPass)
{
    folder.batchPrinting = false;
    folder.subDirectories = true;
    Bitmap("a.png");
    Bitmap("sub/b.png");
    Pass(); // pages pushed from the top: the sub-folder waits
    EXPECT_EQ(sink.Take(), QStringList{"P{a.png}"});
    Pass();
    EXPECT_EQ(sink.Take(), QStringList{"P{b.png}"});
    Bitmap("c.png");
    Bitmap("sub/d.png");
    Pass();
    EXPECT_EQ(sink.Take(), QStringList{"P{c.png}"});
    Pass();
    EXPECT_EQ(sink.Take(), QStringList{"P{d.png}"});
}

TEST_F(HotFolderScanTest, LinkBackUpTheTreeIsNotFollowed)
{
    folder.batchPrinting = false;
    folder.subDirectories = true;
    Bitmap("sub/b.png");
    ASSERT_TRUE(QFile::link(in, in + "/sub/loop"));
    for (int i = 0; i < 4; ++i)
        Pass();
    EXPECT_EQ(sink.Take(), QStringList{"P{b.png}"});
    EXPECT_FALSE(states.Peek(in + "/sub/loop/"));
}

// --- Stops and folders that go away ------------------------------------------------------------

TEST_F(HotFolderScanTest, StopDuringAPassForgetsNothing)
{
    folder.batchPrinting = false;
    Job("@x.zqm", "x");
    Bitmap("a.png");
    ASSERT_TRUE(Pass());
    EXPECT_EQ(sink.Take(), (QStringList{"B[Hot 1 - x]{@x.zqm}", "P{a.png}"}));

    // The stop comes while the loose files are looked at: the '@' job and a.png are not looked
    // at in this pass, which must not make them new again.
    Bitmap("0.png");
    Bitmap("1.png");
    probe.stopAt = QStringLiteral("0.png");
    EXPECT_FALSE(Pass());
    EXPECT_TRUE(sink.Take().isEmpty());
    EXPECT_FALSE(probe.looked.contains("1.png"));

    probe.stopAt.clear();
    probe.stopRequested = false;
    ASSERT_TRUE(Pass());
    EXPECT_EQ(sink.Take(), QStringList{"P{0.png 1.png}"});
}

TEST_F(HotFolderScanTest, StopBeforeAFolderLeavesItAlone)
{
    HotFolder second = folder;
    second.path = root.filePath("second");
    QDir().mkpath(second.path);
    folder.batchPrinting = false;
    Bitmap("a.png");
    probe.stopAt = QStringLiteral("a.png");
    EXPECT_FALSE(Pass({folder, second}));
    EXPECT_FALSE(states.Peek(second.path + '/'));
}

TEST_F(HotFolderScanTest, PendingPagesOfFoldersNoLongerWatchedAreReleased)
{
    folder.closeAfterInactivity = false;
    folder.closeOnTrigger = true;
    folder.triggerPattern = QStringLiteral("*.go");
    folder.action = HotFolder::ActionDelete;
    const QString other = root.filePath("other");
    QDir().mkpath(other);

    struct Case
    {
        const char* what;
        std::function<QList<HotFolder>(HotFolder)> folders;
    };
    const Case cases[] = {
        {"disabled", [](HotFolder f) { f.enabled = false; return QList<HotFolder>{f}; }},
        {"removed", [](HotFolder) { return QList<HotFolder>{}; }},
        {"re-pointed", [other](HotFolder f) { f.path = other; return QList<HotFolder>{f}; }},
    };
    for (const Case& c : cases) {
        states = HotFolderStates();
        QDir(in).removeRecursively();
        QDir().mkpath(in);
        Bitmap("a.png");
        Pass();
        ASSERT_TRUE(CImageSource::IsIgnored(Path("a.png"))) << c.what;

        // A stopped pass cannot tell which folders are gone.
        probe.stopRequested = true;
        Pass(c.folders(folder));
        probe.stopRequested = false;
        EXPECT_TRUE(CImageSource::IsIgnored(Path("a.png"))) << c.what;

        Pass(c.folders(folder));
        EXPECT_FALSE(CImageSource::IsIgnored(Path("a.png"))) << c.what;
        EXPECT_TRUE(Exists("a.png")) << c.what; // not printed, so nothing was done to it

        // Watched again: the file is new again and closes with the next trigger.
        Pass();
        Text("t.go");
        Pass();
        EXPECT_EQ(sink.Take(), QStringList{"B[Hot 1]{a.png}"}) << c.what;
        sink.taken.clear();
        QFile::remove(Path("t.go"));
    }
}

TEST_F(HotFolderScanTest, MissingFolderListsNothing)
{
    folder.path = root.filePath("missing");
    EXPECT_TRUE(Pass());
    EXPECT_TRUE(sink.Take().isEmpty());
    HotFolder empty;
    EXPECT_TRUE(Pass({empty}));
    EXPECT_EQ(states.Count(), 0);
}

} // namespace

// The sort's own keys order pages exactly as comparing their sources does, for names that share
// long beginnings, begin one another, differ only past the first dozen units or in case, and for
// equal and different times, in every mode and direction.
TEST(HotFolderSort, PagesFollowTheOrderOfTheirSources)
{
    const QStringList names = {"photo000000001.png", "photo000000002.png", "photo00000000.png", "photo0000000.png",
                               "Photo000000001.PNG", "p.png",              "P",                 "pa",
                               "photo000000001.png.jpg", "\u00e9t\u00e9.png", "ete.png", "photo000000010.png"};
    QList<std::shared_ptr<CPage>> pages;
    for (int i = 0; i < names.size(); ++i) {
        auto source = std::make_shared<CImageSource>(QStringLiteral("/in/") + names[i]);
        source->SetLastWrite(ULONGLONG(i % 3)); // ties broken by name
        const auto image = std::make_shared<CImageFileBitmap>(source, names[i], 8, 8, 72, 72);
        pages << std::make_shared<CPageBitmap>(image, CString());
        pages << pages.last(); // a second page of the same source keeps its place beside the first
    }
    for (const int mode : {int(CImageSource::SortByName), int(CImageSource::SortByTime), 3}) {
        for (const bool numeric : {false, true}) {
            for (const bool reverse : {false, true}) {
                QList<std::shared_ptr<CPage>> expected = pages;
                std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
                    const auto sa = a->GetSource();
                    const auto sb = b->GetSource();
                    return sa != sb && CImageSource::CompareSources(*sa, *sb, mode, numeric, reverse) < 0;
                });
                QList<std::shared_ptr<CPage>> sorted = pages;
                HotFolderScan::SortPages(sorted, mode, numeric, reverse);
                EXPECT_EQ(sorted, expected) << mode << numeric << reverse;
            }
        }
    }
}
