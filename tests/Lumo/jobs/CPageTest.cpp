/*
 * Checks the page base class through the smallest concrete page that can be built on it. TestPage
 * supplies a fixed 4 by 6 size and, if given one, a pack name, while identity, state, corrections
 * and index line text come from the base. The first group of tests follows a page from
 * construction through cloning to the release of its image file. The second group expands index
 * line templates, where the image file's path, the corrections, the pack and a given time all end
 * up in one string. Pages share their image file by pointer, so several tests depend on who still
 * holds it.
 */
#include "Lumo/jobs/CPage.h"

#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CImageFile.h"
#include "Lumo/jobs/CImageSource.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageFrame.h"
#include "imaging/ImageSize.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace
{
// An image file without a picture: its preview is null, so these tests rest only on the path held
// by its source and no file has to exist on disk.
class PlainImageFile : public CImageFile
{
public:
    explicit PlainImageFile(const QString& path) : CImageFile(std::make_shared<CImageSource>(path), "image") {}
    bool IsScript() const override { return false; }
    std::unique_ptr<Bitmap> LoadPreviewBitmap() override { return nullptr; }
};

// The least a page kind must answer; everything else is the base's.
class TestPage : public CPage
{
public:
    TestPage(std::shared_ptr<CImageFile> file, int copies, const CString& packName = CString())
        : CPage(std::move(file), copies), m_packName(packName)
    {
    }
    // Uses plain new because the copy constructor is private, which std::make_unique could not
    // reach.
    std::unique_ptr<CPage> Clone() const override { return std::unique_ptr<CPage>(new TestPage(*this)); }
    bool IsScript() const override { return false; }
    void GetSize(float out[2]) const override
    {
        out[0] = 4;
        out[1] = 6;
    }
    float GetWidth() const override { return 4; }
    float GetHeight() const override { return 6; }
    // An empty pack name falls through to the base's pack, so the tests can see both the base's
    // answer and a named pack with the same class.
    CPacks::CPack GetPack() const override
    {
        return m_packName.isEmpty() ? CPage::GetPack() : CPacks::CPack("id", m_packName);
    }
    bool Render(RenderDevice&, const QRect&, const ImageSize&) override { return false; }

private:
    // Copies through the base's copy constructor, so what a clone keeps or drops is decided in
    // CPage and not here.
    TestPage(const TestPage&) = default;
    CString m_packName;
};

std::shared_ptr<CImageFile> File(const QString& path = "C:\\jobs\\photo.jpg")
{
    return std::make_shared<PlainImageFile>(path);
}

// Despite the name this is 09:07:03 on 5 March, in local time. Single digits in the day and the
// time show that the day is printed without a leading zero and the time with one.
const QDateTime kNoon(QDate(2024, 3, 5), QTime(9, 7, 3));

TEST(Page, NewPageStartsQueuedWithItsOwnIdentity)
{
    TestPage a(File(), 3), b(File(), 1);
    EXPECT_EQ(a.GetId().size(), 22);
    EXPECT_NE(a.GetId(), b.GetId());
    EXPECT_EQ(a.GetState(), ItemQueued);
    EXPECT_EQ(a.GetBatch(), nullptr);
    EXPECT_EQ(a.GetCorrections(), Corrections());
    EXPECT_TRUE(a.GetErrorText().isEmpty());
    EXPECT_EQ(a.GetCopies(), 1) << "the base answers one copy; the kinds answer their field";
}

TEST(Page, CloneKeepsEverythingButTheErrorText)
{
    auto batch = std::make_shared<CBatch>("Batch1");
    TestPage page(File(), 2);
    page.SetBatch(batch);
    page.SetState(ItemHeld);
    page.SetCorrections(1, 2, 3, 4, 5, 6);
    page.SetErrorText("Printer Error");
    const std::unique_ptr<CPage> copy = page.Clone();
    // A clone carries the same id as its original, so an id tells apart pages built separately but
    // not a page and its copy.
    EXPECT_EQ(copy->GetId(), page.GetId());
    EXPECT_EQ(copy->GetImageFile(), page.GetImageFile());
    EXPECT_EQ(copy->GetBatch(), batch);
    EXPECT_EQ(copy->GetState(), ItemHeld);
    EXPECT_EQ(copy->GetCorrections(), page.GetCorrections());
    EXPECT_TRUE(copy->GetErrorText().isEmpty());
}

TEST(Page, BaseAnswers)
{
    TestPage page(File(), 1);
    EXPECT_TRUE(page.GetDisplayName(true).isEmpty());
    EXPECT_TRUE(page.GetImageName().isEmpty());
    EXPECT_TRUE(page.GetReference().isEmpty());
    float size[2] = {};
    // The base's print size is expected to match the 4 by 6 of TestPage's own size, unchanged by
    // the 300 by 300 passed in.
    page.GetPrintSize(size, 300, 300);
    EXPECT_EQ(size[0], 4);
    EXPECT_EQ(size[1], 6);
    EXPECT_EQ(page.GetAlignment(), 0);
    EXPECT_EQ(page.GetCutMarkKind(), 0);
    EXPECT_TRUE(page.GetCutMarks().marks.isEmpty());
    EXPECT_FALSE(page.GetCutLineFlag());
    EXPECT_TRUE(page.GetCutLines().isEmpty());
    EXPECT_FALSE(page.CanUseFinalBitmap());
    EXPECT_TRUE(page.GetFinalBitmapName().isEmpty());
    CString format;
    int length = -1;
    EXPECT_EQ(page.OpenFinalBitmap(&format, &length, false, -1), nullptr);
    // Filled beforehand so that the check below can tell an untouched output from one that was
    // cleared.
    CString printer = "unchanged";
    EXPECT_FALSE(page.IsSpool(&printer));
    EXPECT_EQ(printer, "unchanged");
    EXPECT_EQ(page.OpenSpoolData(&length, -1), nullptr);
    const TestPage packless(File(), 1);
    EXPECT_TRUE(packless.GetPack().GetId().isEmpty());
}

TEST(Page, ReleasingTheImageFileLetsTheSourceGo)
{
    auto file = File("/hot/photo.jpg");
    const std::weak_ptr<CImageSource> source = file->GetSource();
    // The file is moved in so that the page is its only owner. A copy kept in the test would keep
    // the source alive, and the expiry check below would fail.
    TestPage page(std::move(file), 1);
    page.MarkSourcePrinted();
    EXPECT_TRUE(source.lock()->IsPrinted());
    page.ReleaseImageFile();
    page.SetState(ItemPrintedNoReprint);
    EXPECT_EQ(page.GetImageFile(), nullptr);
    EXPECT_TRUE(source.expired());
    page.MarkSourcePrinted(); // nothing left to mark
    // The brackets show that the code expands to nothing once the file is gone, rather than the
    // whole line being dropped.
    EXPECT_EQ(page.ExpandIndexLine("[@F]", "n", kNoon), "[]");
}

TEST(Page, CorrectionsAreClampedWhenOutOfRange)
{
    struct Case
    {
        int in[6];
        int out[6];
    };
    // The first four values are held to -40..40 and the last two to -20..20, so 50 becomes 40
    // while 30 becomes 20. The last row is in range with six different values, which would reveal
    // two arguments being swapped.
    const Case cases[] = {
        {{50, 0, 0, 0, 30, -30}, {40, 0, 0, 0, 20, -20}},
        {{-41, 41, -40, 40, -21, 41}, {-40, 40, -40, 40, -20, 40}},
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        TestPage page(File(), 1);
        page.SetCorrections(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5]);
        const Corrections& k = page.GetCorrections();
        const int got[6] = {k.Red(), k.Green(), k.Blue(), k.Brightness(), k.Contrast(), k.Sixth()};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(got[i], c.out[i]) << "value " << i << " of case " << c.in[0];
    }
}

TEST(IndexLine, ExpandsEveryCode)
{
    TestPage page(File("C:\\jobs\\photo.jpg"), 1, "8x10");
    // Set in the order red, green, blue, brightness, contrast and sixth, but "@c" prints
    // brightness and contrast first: I+5/C0/R-3/G0/B+12. The sixth value isn't printed.
    page.SetCorrections(-3, 0, 12, 5, 0, 0);
    struct Case
    {
        const char* templ;
        const char* text;
    };
    // Codes are case-sensitive and read from left to right. In "word@@@x@" the pair "@@" gives one
    // "@", the unknown "@x" gives nothing and the lone "@" at the end is dropped, leaving "word@".
    // Percent signs pass through as plain text.
    const Case cases[] = {
        {"@!", "Photo: 8x10"},
        {"@D", "5-Mar-24"},
        {"@T", "09:07:03"},
        {"@T @T", "09:07:03 09:07:03"},
        {"@F", "C:\\jobs\\photo.jpg"},
        {"@f", "photo.jpg"},
        {"@c", "I+5/C0/R-3/G0/B+12"},
        {"@p", "8x10"},
        {"word@@@x@", "word@"},
        {"a@", "a"},
        {"@", ""},
        {"", ""},
        {"@D @T - @f (@p)", "5-Mar-24 09:07:03 - photo.jpg (8x10)"},
        {"100%d %s @!", "100%d %s Photo: 8x10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(page.ExpandIndexLine(c.templ, "Photo: 8x10", kNoon), c.text) << c.templ;
}

TEST(IndexLine, CorrectionsWithoutSignsWhenZero)
{
    TestPage page(File(), 1);
    EXPECT_EQ(page.ExpandIndexLine("@c", "", kNoon), "I0/C0/R0/G0/B0");
    EXPECT_TRUE(page.ExpandIndexLine("@p", "", kNoon).isEmpty()) << "no pack, no name";
}

TEST(IndexLine, DateIsEnglishWhateverTheLocale)
{
    const QLocale old;
    // German names differ for some months, such as Mai for May, so a formatter that followed the
    // default locale would fail the loop below. The default is process-wide and must be put back
    // for later tests.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(CPage::FormatIndexDate(QDate(2009, m, 1)), QString("1-%1-09").arg(months[m - 1]));
    QLocale::setDefault(old);
    EXPECT_EQ(CPage::FormatIndexDate(QDate(1999, 12, 31)), "31-Dec-99");
    EXPECT_EQ(CPage::FormatIndexDate(QDate(2000, 1, 9)), "9-Jan-00");
    EXPECT_EQ(CPage::FormatIndexTime(QTime(23, 59, 59)), "23:59:59");
    EXPECT_EQ(CPage::FormatIndexTime(QTime(0, 0, 0)), "00:00:00");
}

TEST(IndexLine, ShowsTheInstantInLocalTime)
{
    // The same instant expressed in UTC. Expansion has to convert it back to local time before
    // printing, or the hour would be off wherever the local zone differs from UTC.
    const QDateTime utc = kNoon.toUTC();
    TestPage page(File(), 1);
    EXPECT_EQ(page.ExpandIndexLine("@D @T", "", utc), "5-Mar-24 09:07:03");
}
} // namespace
