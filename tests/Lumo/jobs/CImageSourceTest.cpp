/*
 * Checks what becomes of a job's input file once it is printed: it is deleted, renamed, moved or
 * left, and unrelated files in the folder stay. A test sets the action and, where there is one,
 * the page-file prefix, calls SetPrinted, then destroys the source and looks at the folder.
 * Setting an action also puts the path in a set shared by the whole process, where holders are
 * counted, and that count decides whether a source may touch the file. Other tests cover the
 * temporary copy read in place of the file, sorting, the colour space table and the job's storage.
 */
#include "Lumo/colour/ImageSourceSpace.h"
#include "Lumo/jobs/CImageSource.h"
#include "imaging/Image.h"

#include "platform/Storage.h"
#include "support/JobFileFixture.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace
{
// A job folder on disk: the input file, its page files, and files that only look like them.
class JobFolder
{
public:
    JobFolder() { EXPECT_TRUE(m_dir.isValid()); }

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    void Write(const QString& name, const QByteArray& bytes = "data") const
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    bool Has(const QString& name) const { return QFile::exists(Path(name)); }
    // A missing file reads as empty, so it cannot pass for one with content.
    QByteArray Read(const QString& name) const
    {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Goes one level down: a file in done is listed as "done/name", an empty folder leaves no
    // trace, and anything deeper is not seen, such as done/pages/p1.spl. The list is sorted
    // because the order of a directory is not fixed, so expected lists are sorted too.
    QStringList Files() const
    {
        QStringList names;
        const QFileInfoList entries = QDir(m_dir.path()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QFileInfo& e : entries) {
            if (e.isDir())
                for (const QString& inner : QDir(e.filePath()).entryList(QDir::Files))
                    names << e.fileName() + "/" + inner;
            else
                names << e.fileName();
        }
        names.sort();
        return names;
    }

private:
    QTemporaryDir m_dir;
};

// The page files of a job with prefix "p", and names that a wildcard "p*.spl" would also have
// taken: another job's pages, leading zeros, a different case, stray text.
const QStringList kPageFiles = {"p1.spl", "p2.spl", "p1^1.spl", "p12^3.spl"};
// p1.SPL beside p1.spl needs a file system that tells case apart.
const QStringList kDecoys = {"p01.spl", "px.spl", "p1.SPL", "p1^.spl", "p1^1^2.spl", "p1.spl.bak", "pp1.spl",
                             "q1.spl", "p12a.spl", "p^1.spl", "p1^01.spl"};

struct Outcome
{
    int action;
    bool printed;
    bool tempCopy;
    bool spool;
};

std::string Describe(const Outcome& o)
{
    return "action " + std::to_string(o.action) + (o.printed ? " printed" : " not printed") +
           (o.tempCopy ? " temp copy" : "") + (o.spool ? " spool" : "");
}

class AfterPrintOutcome : public ::testing::TestWithParam<Outcome>
{
protected:
    void SetUp() override { ASSERT_TRUE(m_temp.IsValid()); }

    ScopedTempFolder m_temp; // temporary copies land in a folder of the test's own
};

// Works out the expected folder from the rules and compares the whole listing, so a file touched
// by mistake shows as well as one forgotten.
TEST_P(AfterPrintOutcome, TouchesExactlyItsOwnFiles)
{
    const Outcome o = GetParam();
    SCOPED_TRACE(Describe(o));
    JobFolder folder;
    folder.Write("job.spl", "job");
    if (o.spool)
        for (const QString& name : kPageFiles)
            folder.Write(name);
    for (const QString& name : kDecoys)
        folder.Write(name);
    const QStringList before = folder.Files();
    const QString path = folder.Path("job.spl");

    {
        auto source = std::make_shared<CImageSource>(path);
        if (o.spool)
            ASSERT_TRUE(source->SetSpoolPageBase("p"));
        switch (o.action) {
        case CImageSource::ActionDelete:
            source->SetDeleteAfterPrint();
            break;
        case CImageSource::ActionRename:
            source->SetRenameAfterPrint("~");
            break;
        case CImageSource::ActionMove:
            source->SetMoveAfterPrint("done\\");
            break;
        default:
            break;
        }
        // The path is held as soon as an action is set, before anything is printed, and let go
        // when the source ends.
        EXPECT_EQ(CImageSource::IsIgnored(path), o.action != CImageSource::ActionNone);
        if (o.tempCopy) {
            ASSERT_TRUE(source->MakeTempCopy());
            EXPECT_TRUE(source->HasTempCopy());
            EXPECT_EQ(source->GetReadPath(), source->GetTempPath());
            EXPECT_TRUE(QFile::exists(source->GetTempPath()));
            EXPECT_TRUE(QFileInfo(source->GetTempPath()).fileName().startsWith("fyx"));
        }
        if (o.printed)
            source->SetPrinted();
        // Taken before the reset, which ends the source and takes the copy with it.
        const QString tempPath = source->GetTempPath();
        source.reset();
        if (o.tempCopy)
            EXPECT_FALSE(QFile::exists(tempPath)) << "the temporary copy is deleted";
    }
    EXPECT_FALSE(CImageSource::IsIgnored(path));

    QStringList expected = before;
    // The three conditions must hold together. With a temporary copy the original is left alone
    // even when printed, so of the 32 rows 6 change the folder: three actions, each with and
    // without page files.
    const bool acts = o.printed && !o.tempCopy && o.action != CImageSource::ActionNone;
    if (acts) {
        expected.removeAll("job.spl");
        if (o.action == CImageSource::ActionDelete && o.spool)
            for (const QString& name : kPageFiles)
                expected.removeAll(name);
        // A rename takes the job file alone; the page files keep their names and places.
        if (o.action == CImageSource::ActionRename)
            expected << "~job.spl";
        if (o.action == CImageSource::ActionMove) {
            expected << "done/job.spl";
            if (o.spool)
                for (const QString& name : kPageFiles) {
                    expected.removeAll(name);
                    expected << "done/" + name;
                }
        }
        expected.sort();
    }
    EXPECT_EQ(folder.Files(), expected);
}

// 4 x 2 x 2 x 2 = 32 rows. The loop takes the actions as the numbers 0 to 3, so one added beyond
// that needs the bound raised and a case in the test's switch.
std::vector<Outcome> AllOutcomes()
{
    std::vector<Outcome> all;
    for (int action = 0; action <= 3; ++action)
        for (bool printed : {false, true})
            for (bool tempCopy : {false, true})
                for (bool spool : {false, true})
                    all.push_back({action, printed, tempCopy, spool});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Table, AfterPrintOutcome, ::testing::ValuesIn(AllOutcomes()));

TEST(AfterPrint, RenameAndMoveReplaceAnExistingTarget)
{
    JobFolder folder;
    folder.Write("photo.jpg", "new");
    // The two files differ in content, which shows that the old target was replaced rather than
    // kept.
    folder.Write("~photo.jpg", "old");
    {
        CImageSource source(folder.Path("photo.jpg"));
        source.SetRenameAfterPrint("~");
        source.SetPrinted();
    }
    EXPECT_FALSE(folder.Has("photo.jpg"));
    EXPECT_EQ(folder.Read("~photo.jpg"), "new");

    folder.Write("a.zqm", "new");
    ASSERT_TRUE(QDir(folder.Path("")).mkdir("done"));
    folder.Write("done/a.zqm", "old");
    {
        CImageSource source(folder.Path("a.zqm"));
        source.SetMoveAfterPrint("done");
        source.SetPrinted();
    }
    EXPECT_FALSE(folder.Has("a.zqm"));
    EXPECT_EQ(folder.Read("done/a.zqm"), "new");
}

TEST(AfterPrint, FailedRenameOrMoveLeavesTheFile)
{
    JobFolder folder;
    folder.Write("photo.jpg", "keep");
    // A directory with content where the renamed file would go: the rename cannot replace it.
    ASSERT_TRUE(QDir(folder.Path("")).mkpath("~photo.jpg/inner"));
    {
        CImageSource source(folder.Path("photo.jpg"));
        source.SetRenameAfterPrint("~");
        source.SetPrinted();
    }
    EXPECT_EQ(folder.Read("photo.jpg"), "keep");
    // A failed rename still releases the path, unlike a sub-directory that cannot be made, in the
    // next test.
    EXPECT_FALSE(CImageSource::IsIgnored(folder.Path("photo.jpg")));

    // The job file cannot move (a directory stands at its target): its page files stay with it.
    folder.Write("job.spl", "job");
    folder.Write("p1.spl");
    ASSERT_TRUE(QDir(folder.Path("")).mkpath("done/job.spl/inner"));
    {
        CImageSource source(folder.Path("job.spl"));
        ASSERT_TRUE(source.SetSpoolPageBase("p"));
        source.SetMoveAfterPrint("done");
        source.SetPrinted();
    }
    EXPECT_EQ(folder.Read("job.spl"), "job");
    // The page files follow the job file and not the other way round, so a job that could not move
    // is not split over two folders.
    EXPECT_TRUE(folder.Has("p1.spl"));
    EXPECT_FALSE(folder.Has("done/p1.spl"));
}

TEST(AfterPrint, SubDirectoryThatCannotBeMadeKeepsFileAndHold)
{
    JobFolder folder;
    folder.Write("a.zqm", "keep");
    const QString path = folder.Path("a.zqm");
    {
        CImageSource source(path);
        source.SetMoveAfterPrint("missing/done\\"); // its parent does not exist
        source.SetPrinted();
    }
    EXPECT_EQ(folder.Read("a.zqm"), "keep");
    EXPECT_TRUE(CImageSource::IsIgnored(path)) << "the path stays held until the program ends";
    // The set is shared by the whole process, so the hold that outlived its source is taken back
    // here.
    CImageSource::Ignored().Release(path);

    // A file where the sub-directory would be: the move fails, the file stays and is free again.
    folder.Write("b.zqm", "keep");
    folder.Write("done", "a file where the directory would go");
    {
        CImageSource source(folder.Path("b.zqm"));
        source.SetMoveAfterPrint("done");
        source.SetPrinted();
    }
    EXPECT_EQ(folder.Read("b.zqm"), "keep");
    EXPECT_FALSE(CImageSource::IsIgnored(folder.Path("b.zqm")));
}

TEST(AfterPrint, SubDirectoryIsMadeWhenMissing)
{
    JobFolder folder;
    folder.Write("a.zqm", "job");
    {
        CImageSource source(folder.Path("a.zqm"));
        source.SetMoveAfterPrint("done\\");
        source.SetPrinted();
    }
    // Just the last level is made: done is one step below the file's folder, while missing/done in
    // the test above needs two.
    EXPECT_EQ(folder.Read("done/a.zqm"), "job");
}

TEST(AfterPrint, PathHeldByAnotherSourceIsNotTouched)
{
    JobFolder folder;
    folder.Write("photo.jpg");
    const QString path = folder.Path("photo.jpg");
    auto manual = std::make_shared<CImageSource>(path);
    auto hot = std::make_shared<CImageSource>(path);
    manual->SetDeleteAfterPrint();
    hot->SetMoveAfterPrint("done");
    EXPECT_EQ(CImageSource::Ignored().Holders(path), 2);

    hot->SetPrinted();
    hot.reset();
    EXPECT_TRUE(folder.Has("photo.jpg")) << "another source still holds the file";
    EXPECT_TRUE(CImageSource::IsIgnored(path)) << "one source ending does not free the path";

    // manual is now the last holder, so its own delete is carried out.
    manual->SetPrinted();
    manual.reset();
    EXPECT_FALSE(folder.Has("photo.jpg"));
    EXPECT_FALSE(CImageSource::IsIgnored(path));
}

TEST(AfterPrint, ChangingTheActionHoldsThePathOnce)
{
    JobFolder folder;
    folder.Write("photo.jpg");
    const QString path = folder.Path("photo.jpg");
    {
        CImageSource source(path);
        source.SetDeleteAfterPrint();
        source.SetRenameAfterPrint("x");
        // The second action takes the place of the first on one hold. Were it counted twice, the
        // end of this one source would leave the path held.
        EXPECT_EQ(CImageSource::Ignored().Holders(path), 1);
        EXPECT_EQ(source.GetAction(), CImageSource::ActionRename);
    }
    EXPECT_FALSE(CImageSource::IsIgnored(path));
    EXPECT_TRUE(folder.Has("photo.jpg"));
}

TEST(AfterPrint, UnsafePageFilePrefixIsRefused)
{
    JobFolder folder;
    ASSERT_TRUE(QDir(folder.Path("")).mkdir("jobs"));
    folder.Write("jobs/job.spl");
    folder.Write("x1.spl", "a file outside the job's folder");
    // The name a page would have under an empty prefix. It must survive below, where the refused
    // prefix leaves the base empty.
    folder.Write("jobs/1.spl");
    // Refused are a start at the root, a drive letter and a ".." step, with either slash. a\..\b
    // would end inside the job's folder and is refused all the same.
    for (const QString& prefix : {QString("../x"), QString("a/../../x"), QString("a\\..\\b"), QString("/x"),
                                  QString("\\x"), QString("c:x")}) {
        CImageSource source(folder.Path("jobs/job.spl"));
        EXPECT_FALSE(source.SetSpoolPageBase(prefix)) << prefix.toStdString();
        EXPECT_TRUE(source.GetSpoolPageBase().isEmpty());
    }
    {
        CImageSource source(folder.Path("jobs/job.spl"));
        // The result is not looked at: after the refusal the source works as one without page
        // files, so the delete takes job.spl alone.
        source.SetSpoolPageBase("../x");
        source.SetDeleteAfterPrint();
        source.SetPrinted();
    }
    EXPECT_FALSE(folder.Has("jobs/job.spl"));
    EXPECT_TRUE(folder.Has("x1.spl"));
    EXPECT_TRUE(folder.Has("jobs/1.spl"));
}

TEST(AfterPrint, PageFilesInAFolderBelowTheJobGoWithIt)
{
    for (const int action : {int(CImageSource::ActionDelete), int(CImageSource::ActionMove)}) {
        SCOPED_TRACE(action);
        JobFolder folder;
        ASSERT_TRUE(QDir(folder.Path("")).mkdir("pages"));
        folder.Write("job.spl", "job");
        folder.Write("pages/p1.spl");
        folder.Write("pages/p2^1.spl");
        folder.Write("pages/q1.spl", "another job's page");
        folder.Write("p1.spl", "a page of a job with prefix p");
        {
            CImageSource source(folder.Path("job.spl"));
            // The backslash separates the folder pages from the prefix p, so p1.spl beside the job
            // is not its page.
            ASSERT_TRUE(source.SetSpoolPageBase("pages\\p"));
            if (action == CImageSource::ActionDelete)
                source.SetDeleteAfterPrint();
            else
                source.SetMoveAfterPrint("done");
            source.SetPrinted();
        }
        QStringList expected = {"p1.spl", "pages/q1.spl"};
        if (action == CImageSource::ActionMove) {
            expected << "done/job.spl";
            // The move keeps the folder: pages/p1.spl lands under done/pages. Files does not look
            // that deep, so these are asked for by name.
            EXPECT_TRUE(folder.Has("done/pages/p1.spl"));
            EXPECT_TRUE(folder.Has("done/pages/p2^1.spl"));
        }
        expected.sort();
        EXPECT_EQ(folder.Files(), expected);
    }
}

// A page name is the prefix, a number of 1 or more without leading zeros, optionally ^ and a
// second such number, then .spl, all in exact case. An empty prefix does not match even 1.spl, so
// a job without page files claims no bare numbers.
TEST(SpoolPageFiles, MatchesExactlyTheNamesOfTheJob)
{
    struct Case
    {
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"p1.spl", true},     {"p10.spl", true},    {"p1^1.spl", true},  {"p3^12.spl", true},
        {"p.spl", false},     {"p0.spl", false},    {"p01.spl", false},  {"p1^0.spl", false},
        {"p1^.spl", false},   {"p^1.spl", false},   {"p1^1^1.spl", false}, {"p1.SPL", false},
        {"P1.spl", false},    {"p1a.spl", false},   {"p1.spl.x", false}, {"pp1.spl", false},
        {"p-1.spl", false},   {"p1 .spl", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CImageSource::IsSpoolPageFileName(c.name, "p"), c.match) << c.name;
    EXPECT_FALSE(CImageSource::IsSpoolPageFileName("1.spl", ""));
}

TEST(TempCopy, CancelledCopyLeavesNothing)
{
    ScopedTempFolder temp;
    JobFolder folder;
    folder.Write("photo.jpg", QByteArray(200000, 'x'));
    {
        CImageSource source(folder.Path("photo.jpg"));
        // A callback that returns false stops the copy. The source then reads the original again
        // and can be asked for a copy once more.
        EXPECT_FALSE(source.MakeTempCopy([](qint64, qint64) { return false; }));
        EXPECT_FALSE(source.HasTempCopy());
        EXPECT_EQ(source.GetReadPath(), folder.Path("photo.jpg"));
        int calls = 0;
        EXPECT_TRUE(source.MakeTempCopy([&calls](qint64, qint64) { return ++calls > 0; }));
        EXPECT_GT(calls, 0);
        EXPECT_TRUE(source.MakeTempCopy()) << "a second call keeps the copy";
    }
    EXPECT_TRUE(QDir(temp.Path()).entryList(QDir::Files).isEmpty()) << "no temporary file is left behind";
    EXPECT_TRUE(folder.Has("photo.jpg"));
}

TEST(TempCopy, MissingFileFails)
{
    ScopedTempFolder temp;
    {
        CImageSource source(temp.FilePath("missing.jpg"));
        EXPECT_FALSE(source.MakeTempCopy());
    }
    EXPECT_TRUE(QDir(temp.Path()).entryList(QDir::Files).isEmpty());
}

struct SortCase
{
    const char* a;
    ULONGLONG timeA;
    const char* b;
    ULONGLONG timeB;
    int mode;
    bool numeric;
    int expected; // sign of CompareSources (a, b) without reverse
};

TEST(CompareSources, OrdersByTable)
{
    // Names compare without case: B.jpg comes after a.jpg, though B has the smaller character
    // code. Modes 0 and 7 sort by name here, and with equal names the times do not count. The
    // unsigned row would turn round if times were read as signed numbers, since 0x8000000000000000
    // would be negative.
    const SortCase cases[] = {
        {"img2.jpg", 0, "img10.jpg", 0, CImageSource::SortByName, true, -1},
        {"img2.jpg", 0, "img10.jpg", 0, CImageSource::SortByName, false, 1},
        {"a5.jpg", 0, "B5.jpg", 0, CImageSource::SortByName, true, -1}, // same number: by name
        {"x.jpg", 0, "y.jpg", 0, CImageSource::SortByName, true, -1},   // no digits: both 0
        {"b.jpg", 100, "a.jpg", 200, CImageSource::SortByTime, false, -1},
        {"b.jpg", 200, "a.jpg", 200, CImageSource::SortByTime, false, 1}, // equal times: names
        {"b.jpg", 0x8000000000000000ull, "a.jpg", 1, CImageSource::SortByTime, false, 1}, // unsigned
        {"B.jpg", 1, "a.jpg", 0, 0, false, 1},
        {"a.jpg", 0, "A.JPG", 5, 7, false, 0},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b + " mode " + std::to_string(c.mode));
        // The folders differ, in their slashes too, and must not count: the last row still gives
        // 0.
        CImageSource a(QString("/some/folder/") + c.a);
        CImageSource b(QString("C:\\other\\") + c.b);
        a.SetLastWrite(c.timeA);
        b.SetLastWrite(c.timeB);
        EXPECT_EQ(CImageSource::CompareSources(a, b, c.mode, c.numeric, false), c.expected);
        // Reverse negates the result, so equal sources stay at 0.
        EXPECT_EQ(CImageSource::CompareSources(a, b, c.mode, c.numeric, true), -c.expected);
    }
}

TEST(CompareSources, ByNumberReadsFromTheFirstDigit)
{
    EXPECT_EQ(CImageSource::CompareByNumber("img2", "img10"), -1);
    // Reading stops at the next character that is no digit: x10y3 gives 10, not 103.
    EXPECT_EQ(CImageSource::CompareByNumber("x10y3", "a10"), 0);
    EXPECT_EQ(CImageSource::CompareByNumber("none", "z0"), 0);
    EXPECT_EQ(CImageSource::CompareByNumber("n99999999999", "n2147483647"), 0); // saturates
    EXPECT_EQ(CImageSource::CompareByNumber("n3", "n-2"), 1);                   // '-' is not a digit
}

TEST(ImageSource, FileNameIsTheUpperCasedLastComponent)
{
    EXPECT_EQ(CImageSource("C:\\jobs\\Order.zqm").GetFileName(), "ORDER.ZQM");
    EXPECT_EQ(CImageSource("/srv/hot/photo.jpg").GetFileName(), "PHOTO.JPG");
}

TEST(ImageSource, ColorSpaceTable)
{
    CImageSource source("/x/job.zqm");
    // Without a table there is no property name, so images have no number to be looked up by.
    EXPECT_TRUE(source.GetIcmPropertyName().isEmpty());
    EXPECT_EQ(source.FindColorSpaceEntry(1), nullptr);
    auto table = std::make_unique<ColorSpaceTable>();
    (*table)[7] = ColorSpaceEntry{-2, QByteArray("icc")};
    source.SetColorSpaceTable(std::move(table));
    EXPECT_EQ(source.GetIcmPropertyName(), "_Ostra_IcmTransform");
    ASSERT_NE(source.FindColorSpaceEntry(7), nullptr);
    EXPECT_EQ(source.FindColorSpaceEntry(7)->code, -2);
    EXPECT_EQ(source.FindColorSpaceEntry(8), nullptr);
    char buffer[4];
    EXPECT_EQ(source.GetRipData(buffer, 4), 0);
    EXPECT_EQ(source.GetRipData2(nullptr, 0), 0);
}

TEST(ImageSource, JobImagesTakeTheirSpaceFromTheTable)
{
    auto source = std::make_shared<CImageSource>("/x/job.zqm");
    // The image carries a number under the source's property name, and the table turns it into a
    // space. 7 has code -1 and gives no space. 2 is not in the table, and the result is the space
    // of entry 0, index 3.
    auto table = std::make_unique<ColorSpaceTable>();
    (*table)[0] = ColorSpaceEntry{3, {}};
    (*table)[7] = ColorSpaceEntry{-1, {}};
    source->SetColorSpaceTable(std::move(table));
    ImageSourceSpace spaces(source);
    auto image = Image::Create();
    ASSERT_EQ(image->SetProperty(source->GetIcmPropertyName(), Variant(LONG(7))), S_OK);
    EXPECT_EQ(spaces.GetImageColorSpace(CColorManagement::Settings(), image.get()), nullptr);
    ASSERT_EQ(image->SetProperty(source->GetIcmPropertyName(), Variant(LONG(2))), S_OK);
    const ColorSpacePtr space = spaces.GetImageColorSpace(CColorManagement::Settings(), image.get());
    ASSERT_TRUE(space);
    EXPECT_EQ(space->GetData().index, 3);
}

// How many descriptors of this process are open on path.
int DescriptorsOn(const QString& path)
{
    // /proc/self/fd holds a link for each open descriptor of the process, so this works on Linux.
    // The links name resolved paths, so path is resolved first; it must exist, or the result is
    // empty. System lets in links to sockets and pipes, which the comparison then drops.
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        count += fd.symLinkTarget() == target;
    return count;
}

TEST(ImageSource, OpensItsStorageOnceFromTheFileItReads)
{
    ScopedTempFolder temp;
    JobFolder folder;
    const QString path = folder.Path("@job.zqm");
    ASSERT_EQ(JobFileFixture().WriteCompound(path), S_OK);
    {
        CImageSource source(path);
        std::shared_ptr<Storage> first, second;
        EXPECT_EQ(source.OpenStorage(first), S_OK);
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->HasStream("@Header"));
        // S_FALSE says the storage was already open; both pointers share it, and the file is
        // opened once.
        EXPECT_EQ(source.OpenStorage(second), S_FALSE);
        EXPECT_EQ(first, second);
        EXPECT_EQ(DescriptorsOn(path), 1);

        // Once nobody reads the job, the source holds nothing of it: no open file, no memory.
        first.reset();
        second.reset();
        // The source keeps no share of its own, so the last reader's reset closes the file, and
        // the next call opens it anew with S_OK.
        EXPECT_EQ(DescriptorsOn(path), 0);
        EXPECT_EQ(source.OpenStorage(first), S_OK);
        EXPECT_TRUE(first->HasStream("@Header"));
    }
    {
        // With a temporary copy the copy is read: the file itself may go meanwhile.
        CImageSource source(path);
        ASSERT_TRUE(source.MakeTempCopy());
        ASSERT_TRUE(QFile::remove(path));
        std::shared_ptr<Storage> storage;
        EXPECT_EQ(source.OpenStorage(storage), S_OK);
        EXPECT_TRUE(storage);
    }
    {
        // The block above removed path, so this is a job file that no longer exists; the order of
        // the blocks matters.
        CImageSource missing(path);
        std::shared_ptr<Storage> storage;
        EXPECT_TRUE(FAILED(missing.OpenStorage(storage)));
        EXPECT_FALSE(storage);
    }
}
} // namespace
