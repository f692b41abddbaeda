// Names of documents and output files, the run bracket's bookkeeping and the first-error rule of
// destinations.

#include "EngineFakes.h"

#include "Lumo/jobs/CBatch.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The settings and the page are members that the tests change between calls; the destination is
// made once and has to follow the changes. Names depend on the document, so Begin comes before
// Name wherever the prefix or the repeat counts matter.
struct Naming : ::testing::Test
{
    // Begins a document with a batch and parts as given, so that the prefix is drawn.
    void Begin(const CString& batch = CString(), int parts = -1, int part = -1)
    {
        // An empty name means no batch at all, not a batch with an empty name.
        destination.BeginBatch(batch.isEmpty() ? nullptr : std::make_shared<CBatch>(batch), nullptr, parts, part);
    }
    CString Name(const CString& reference, int count = 1, int part = -1)
    {
        page.reference = reference;
        return destination.MakeOutputFileName(page, count, part);
    }

    // The log and the settings are declared before the destination because it is constructed from
    // them.
    RunLog log;
    DestinationSettings settings;
    std::atomic<int> nextNumber{12};
    LoggingDestination destination{settings, log};
    FakePage page{QStringLiteral("Photo")};
};

TEST_F(Naming, DocumentNames)
{
    EXPECT_EQ(destination.MakeDocumentName(), "Quillmark");
    Begin("B7", 3, 1);
    // Parts are counted from 0 inside and from 1 in the title: index 1 of 3 reads "2/3". The same
    // holds for items, where index 2 becomes "Part 3", and -1 stands for the whole page.
    EXPECT_EQ(destination.MakeDocumentName(), "Quillmark - B7 2/3");
    Begin(CString(), 1, 0);
    EXPECT_EQ(destination.MakeDocumentName(), "Quillmark 1/1");
    EXPECT_EQ(destination.MakePageDocumentName(page, -1), "Full Photo");
    EXPECT_EQ(destination.MakePageDocumentName(page, 2), "Full Photo, Part 3");
}

TEST_F(Naming, OutputFileNames)
{
    struct Case
    {
        const char* folder;
        const char* pre;
        int use;
        const char* post;
        const char* ext;
        const char* reference;
        int count;
        int part;
        const char* expected; // after the folder, with <P> for the document's prefix
    };
    // The order is folder, fixed start, prefix, name, "^" and part, fixed end, count, extension. A
    // separator is added only if the folder lacks one, and a backslash counts as one. Characters a
    // file name can't hold become "_" one by one, seven of them in the last row, but only in the
    // reference: "a/b:" from the settings stays. Without an extension there is no dot.
    const Case cases[] = {
        {"/out", "P", 1, "", "jpg", "x", 2, -1, "/out/P<P>12(2).jpg"},
        {"/out/", "", 0, "", "jpg", "Smith", 1, -1, "/out/<P>Smith(1).jpg"},
        {"C:\\out\\", "", 0, "", "tif", "a", 1, -1, "C:\\out\\<P>a(1).tif"},
        {"", "", 0, "", "png", "a/b:c", 1, -1, "<P>a_b_c(1).png"},
        {"", "a/b:", 0, "", "", "r", 3, -1, "a/b:<P>r(3)"},
        {"/o", "", 2, "-end", "bmp", "ignored", 1, 4, "/o/<P>^5-end(1).bmp"},
        {"/o", "", 0, "", "jpg", "r*?|<>\"\\", 1, 0, "/o/<P>r_______^1(1).jpg"},
    };
    settings.FilenameNextNo = &nextNumber;
    for (const Case& c : cases) {
        settings.OutputPath = c.folder;
        settings.FilenamePre = c.pre;
        settings.FilenameUse = c.use;
        settings.FilenamePost = c.post;
        settings.FilenameExt = c.ext;
        Begin();
        CString expected = QString::fromUtf8(c.expected);
        // Can be filled in only after Begin, which draws a new prefix for each row.
        expected.replace("<P>", destination.GetFilePrefix());
        EXPECT_EQ(Name(c.reference, c.count, c.part), expected) << c.expected;
    }
}

TEST_F(Naming, RepeatedNamesAreCountedPerDocumentIgnoringCase)
{
    settings.FilenameUse = 0;
    settings.OutputPath = "/o";
    Begin();
    const CString p = "/o/" + destination.GetFilePrefix();
    EXPECT_EQ(Name("Smith"), p + "Smith(1).jpg");
    // The count in brackets doesn't make a name different: "SMITH" with 2 is still the second use
    // of "Smith".
    EXPECT_EQ(Name("SMITH", 2), p + "SMITH#2(2).jpg");
    EXPECT_EQ(Name("smith"), p + "smith#3(1).jpg");
    EXPECT_EQ(Name("Jones"), p + "Jones(1).jpg");
    EXPECT_EQ(Name("Smith", 1, 0), p + "Smith^1(1).jpg") << "a part makes another name";

    Begin();
    EXPECT_EQ(Name("Smith"), "/o/" + destination.GetFilePrefix() + "Smith(1).jpg") << "counts start again";
}

TEST_F(Naming, TakenNamesAreSkipped)
{
    settings.FilenameUse = 0;
    Begin();
    const CString p = destination.GetFilePrefix();
    QStringList asked;
    // Stands in for a look at the disk and notes each name it is asked about, which shows the
    // order of the attempts.
    auto taken = [&](const CString& name) {
        asked << name;
        return name == p + "r(1).jpg" || name == p + "r#2(1).jpg";
    };
    page.reference = "r";
    EXPECT_EQ(destination.MakeOutputFileName(page, 1, -1, taken), p + "r#3(1).jpg");
    EXPECT_EQ(asked, (QStringList{p + "r(1).jpg", p + "r#2(1).jpg", p + "r#3(1).jpg"}));
    // The search goes on from the last number given out, so names already found taken aren't tried
    // again.
    EXPECT_EQ(destination.MakeOutputFileName(page, 1, -1, taken), p + "r#4(1).jpg");
}

TEST_F(Naming, PrefixIsFourDigitsAndNewPerDocument)
{
    QSet<CString> prefixes;
    for (int i = 0; i < 20; ++i) {
        Begin();
        EXPECT_TRUE(QRegularExpression("^[0-9]{4}_$").match(destination.GetFilePrefix()).hasMatch());
        prefixes << destination.GetFilePrefix();
    }
    // Not all 20 need to differ: four digits allow just 10,000 values, so two documents may draw
    // the same one.
    EXPECT_GT(prefixes.size(), 1) << "documents begun at once still differ";
}

TEST_F(Naming, BracketKeepsTheFirstErrorAndTheBatchOfAFailedDocument)
{
    // The failing step makes EndBatch return false although the document was reported good; the
    // batch is let go all the same, because that depends on the result passed in.
    destination.failAt = "EndDocument";
    Begin("B");
    EXPECT_FALSE(destination.EndBatch(true));
    EXPECT_EQ(destination.GetLastError(), "failed at EndDocument 1");
    EXPECT_EQ(destination.GetBatch(), nullptr) << "a good document lets go of its batch";

    destination.failAt = "Close";
    Begin("C");
    // Close fails with an error of its own, but the one from the previous document stays, so
    // beginning a new document doesn't clear it.
    EXPECT_FALSE(destination.EndBatch(false));
    EXPECT_EQ(destination.GetLastError(), "failed at EndDocument 1") << "the first error wins";
    ASSERT_NE(destination.GetBatch(), nullptr);
    EXPECT_EQ(destination.GetBatch()->name, "C") << "a failed document keeps it until the next";
}

} // namespace
