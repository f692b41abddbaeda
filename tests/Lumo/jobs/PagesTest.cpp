/*
 * Checks the two kinds of page, those from job files and those from bitmap files: their names,
 * sizes, cloning and drawing. A page is built on a shared image file object and answers most
 * questions from it, so many tests need no file on disk. Where a page is drawn, Render paints
 * through a PrinterDevice into a picture in memory whose pixels are then read. The "same size"
 * view option and the print configuration are shared by the whole process, so the tests that
 * change them put the old values back.
 */
#include "Lumo/colour/PrinterDevice.h"
#include "Lumo/foundation/ErrorTexts.h"
#include "Lumo/foundation/PathHelpers.h"
#include "Lumo/jobs/BitmapSameSize.h"
#include "Lumo/jobs/CImageFileBitmap.h"
#include "Lumo/jobs/CImageFileScriptPrint.h"
#include "Lumo/jobs/CImageFileScriptSpool1.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/CPageBitmap.h"
#include "Lumo/jobs/CPageScript.h"
#include "Lumo/jobs/OpenJobFile.h"
#include "Lumo/jobs/PageDrawing.h"
#include "Lumo/print/PrintConfig.h"
#include "Ostra/Archive.h"
#include "imaging/ImageSize.h"
#include "imaging/JobImagesWriter.h"
#include "support/PrintJobFixture.h"
#include "support/SpoolJobFixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <memory>

namespace
{

// A printer device over a small picture, colour management off: pages that fail do so before
// they touch it.
struct PictureDevice
{
    // The arguments are width and height in pixels and then the two resolutions. The context comes
    // before device because members are initialised in this order and device takes its pointer.
    std::unique_ptr<DeviceContext> dc = DeviceContext::CreateImage(10, 10, 10, 10);
    PrinterDevice device{dc.get(), std::make_shared<const CColorManagement::Settings>()};
    // Lets the struct be passed straight to Render, which expects a RenderDevice.
    operator RenderDevice&() { return device; }
};

// One device serves every test that expects Render to fail, which works because nothing is drawn
// on it.
RenderDevice& UnusedDevice()
{
    static PictureDevice device;
    return device;
}

// Builds a print image without reading a file. The source path need not exist, so such a page can
// answer questions but fails when it is drawn.
std::shared_ptr<CImageFileScriptPrint> PrintImage(const CString& jobName, const CString& imageName)
{
    auto image = std::make_shared<CImageFileScriptPrint>(std::make_shared<CImageSource>("/jobs/order.zqm"), imageName);
    image->jobName = jobName;
    return image;
}

TEST(CPageScriptTest, NamesThePageByJobAndImage)
{
    // The display name joins job and image with ": " and the reference with " - ". If either is
    // empty the separator goes too, so a page never shows a dangling colon or dash.
    const struct
    {
        const char* job;
        const char* image;
        const char* full;
        const char* reference;
    } cases[] = {
        {"Order 7", "Front", "Order 7: Front", "Order 7 - Front"},
        {"Order 7", "", "Order 7", "Order 7"},
        {"", "A", "A", "A"},
        {"", "", "", ""},
    };
    for (const auto& c : cases)
    {
        const CPageScript page(PrintImage(c.job, c.image));
        EXPECT_EQ(page.GetDisplayName(true), QString(c.full)) << c.job << "/" << c.image;
        EXPECT_EQ(page.GetDisplayName(false), QString(c.image));
        EXPECT_EQ(page.GetImageName(), QString(c.image));
        EXPECT_EQ(page.GetReference(), QString(c.reference));
    }
}

TEST(CPageScriptTest, AnswersFromAPrintImage)
{
    auto image = PrintImage("Order", "Front");
    image->copies = 3;
    image->width = 4.5f;
    image->height = 6;
    image->alignment = 4;
    CPageScript page(image);
    EXPECT_TRUE(page.IsScript());
    EXPECT_EQ(page.GetCopies(), 3);
    float size[2] = {};
    page.GetSize(size);
    EXPECT_FLOAT_EQ(size[0], 4.5f);
    EXPECT_FLOAT_EQ(size[1], 6);
    page.GetPrintSize(size, 300, 300);
    EXPECT_FLOAT_EQ(size[0], 4.5f);
    EXPECT_EQ(page.GetAlignment(), 4);
    EXPECT_EQ(page.GetCutMarkKind(), 0);
    EXPECT_FALSE(page.IsSpool(nullptr));
    int length = 0;
    EXPECT_EQ(page.OpenSpoolData(&length, -1), nullptr);
    EXPECT_TRUE(page.GetCutLines().isEmpty());

    // The mark is added after the page was made. The page shares the image and asks it on each
    // call, so the kind changes from 0 to 1 at once.
    image->cutMarks.marks.append(CutMark{2.0, true, false});
    EXPECT_EQ(page.GetCutMarkKind(), 1);
    EXPECT_EQ(page.GetCutMarks().marks.size(), 1);

    // The job file is not there: no drawing, and the page says why.
    ASSERT_FALSE(page.Render(UnusedDevice(), QRect(0, 0, 100, 100), ImageSize(3, 1, 1, 0)));
    EXPECT_EQ(page.GetErrorText(), UnableToReadPrintJobText());

    std::unique_ptr<CPage> clone = page.Clone();
    EXPECT_EQ(clone->GetId(), page.GetId());
    // A clone keeps the identity but not the failure, so it starts without an error text although
    // the original has one.
    EXPECT_TRUE(clone->GetErrorText().isEmpty());
    EXPECT_EQ(clone->GetReference(), "Order - Front");

    // A printed page without reprint information keeps its names.
    page.ReleaseImageFile();
    // The names still answer without the image file, so the page must hold them itself, while the
    // width and the cut mark kind fall back to 0.
    EXPECT_EQ(page.GetDisplayName(true), "Order: Front");
    EXPECT_EQ(page.GetWidth(), 0);
    EXPECT_EQ(page.GetCutMarkKind(), 0);
}

TEST(CPageScriptTest, AlignsByTheConfigurationUnlessItIsDefault)
{
    // The first argument is the configured alignment and the second the image's own. Here 0 stands
    // for the default and lets the image decide; any other configured value wins, as 2 does over
    // 4.
    EXPECT_EQ(CPageScript::ScriptAlignment(0, 4), 4);
    EXPECT_EQ(CPageScript::ScriptAlignment(2, 4), 2);
    EXPECT_EQ(CPageScript::ScriptAlignment(0, 0), 0);
}

TEST(CPageScriptTest, HandsSpoolPagesTheirPrinterData)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SpoolJobFixture job;
    job.pages[0].spool = "raster";
    job.pages[0].parts = {{1, "second part"}};
    SpoolJobFixture::Page cut;
    cut.cutLineFlag = 1;
    cut.cutLines = {SpoolJobFixture::Line()};
    job.pages << cut;
    ASSERT_EQ(job.WriteCompoundJob(dir.filePath("spool.zqm")), S_OK);
    const JobFileContents contents = OpenJobFile(dir.filePath("spool.zqm"));
    ASSERT_EQ(contents.images.size(), 2);

    CPageScript page(contents.images[0]);
    CString printer;
    EXPECT_TRUE(page.IsSpool(&printer));
    EXPECT_EQ(printer, job.printerName);
    EXPECT_TRUE(page.IsSpool(nullptr));
    EXPECT_EQ(page.GetCutMarkKind(), 0);
    EXPECT_FALSE(page.GetCutLineFlag());
    // Part -1 is the page's main data and other numbers pick an additional part. Both are read
    // with the length that OpenSpoolData reports, so a wrong length shows as wrong or missing
    // bytes.
    for (const auto& [part, data] : {std::pair<int, QByteArray>{-1, "raster"}, {1, "second part"}})
    {
        int length = 0;
        Archive* archive = page.OpenSpoolData(&length, part);
        ASSERT_NE(archive, nullptr) << part;
        QByteArray read(length, 0);
        archive->ReadExact(read.data(), static_cast<unsigned>(length));
        EXPECT_EQ(read, data);
        // The archive goes back to the page that opened it and is not deleted here. Each part is
        // closed before the next is opened.
        page.CloseSpoolData(archive);
    }

    CPageScript withLines(contents.images[1]);
    // A page with cut lines reports kind 2, one with cut marks kind 1 and one with neither 0.
    EXPECT_EQ(withLines.GetCutMarkKind(), 2);
    EXPECT_TRUE(withLines.GetCutLineFlag());
    EXPECT_EQ(withLines.GetCutLines().size(), 1);

    // Spool pages are sent, never drawn.
    EXPECT_FALSE(page.Render(UnusedDevice(), QRect(0, 0, 10, 10), ImageSize(3, 1, 1, 0)));
    EXPECT_EQ(page.GetErrorText(), UnableToReadPrintJobText());
}

TEST(CPageScriptTest, DrawsAReadablePrintImage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PrintJobFixture job;
    JobImagesWriter images;
    QImage red(4, 4, QImage::Format_RGB888);
    red.fill(qRgb(255, 0, 0));
    const int item = images.AddImage(ImageSize(1, 4, 4), red);
    ASSERT_EQ(images.AddEntry("item1", item), S_OK);
    ASSERT_EQ(job.Write(dir.filePath("print.zqm"), images), S_OK);
    const JobFileContents contents = OpenJobFile(dir.filePath("print.zqm"));
    ASSERT_EQ(contents.images.size(), 1);
    CPageScript page(contents.images[0]);
    // A picture measured in pixels fills the page area, whatever the alignment.
    PictureDevice device;
    ASSERT_TRUE(page.Render(device, QRect(0, 0, 10, 10), ImageSize(3, 1, 1, 0))) << page.GetErrorText().toStdString();
    // The picture is 4 pixels wide and the page 10. Drawn unscaled it would cover either the
    // corner or the middle: centred it would span 3 to 6, at the corner 0 to 3. Only a picture
    // that fills the page makes both pixels red.
    EXPECT_EQ(device.dc->Image()->pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(device.dc->Image()->pixel(0, 0), qRgb(255, 0, 0));
}

// Describes a bitmap by its stated size and resolution without opening it, so names and print
// sizes can be tested with paths that do not exist.
std::shared_ptr<CImageFileBitmap> BitmapFile(const CString& path, int width, int height, int dpi)
{
    return std::make_shared<CImageFileBitmap>(std::make_shared<CImageSource>(path), GetPathFileName(path), width, height,
                                              dpi, dpi);
}

// Two 4 x 6 inch lenses side by side. They span 0.5 to 8.5 across and 0.5 to 6.5 down, so the
// bounding box is 8 x 6 inches and the outer margin does not count.
CPacks::CPack TwoUpPack()
{
    CPacks::CPack pack("pack-id", "2 x 4x6");
    pack.AddLens(Lens{0.5f, 0.5f, 4, 6});
    pack.AddLens(Lens{4.5f, 0.5f, 4, 6});
    return pack;
}

// Restores the "same size" view option after a test.
class SameSizeOption
{
public:
    // The old value is read while members are initialised, before the body changes the option. The
    // other way round, the destructor would restore the new value.
    explicit SameSizeOption(bool fromFile) : m_previous(IsBitmapSizeFromFile()) { SetBitmapSizeFromFile(fromFile); }
    ~SameSizeOption() { SetBitmapSizeFromFile(m_previous); }

private:
    bool m_previous;
};

TEST(CPageBitmapTest, NamesThePageByNameFileAndPack)
{
    // A page name replaces the file name. Without one, the reference drops the extension and
    // everything from the last "(", but keeps the space before it: "photo (2)" becomes "photo ",
    // and " - same size" then gives two spaces in a row.
    const struct
    {
        const char* path;
        const char* pageName;
        bool packed;
        const char* display;
        const char* reference;
    } cases[] = {
        {"/hot/photo (2).jpg", "", false, "photo (2).jpg: same size", "photo  - same size"},
        {"/hot/photo.jpg", "", false, "photo.jpg: same size", "photo - same size"},
        {"/hot/photo.jpg", "Smith", true, "Smith: 2 x 4x6", "Smith - 2 x 4x6"},
        {"C:\\in\\a (b) c (d).tif", "", true, "a (b) c (d).tif: 2 x 4x6", "a (b) c  - 2 x 4x6"},
        {"/hot/(2).jpg", "", false, "(2).jpg: same size", "(2) - same size"},     // a "(" first does not count
        {"/hot/x) y.jpg", "", false, "x) y.jpg: same size", "x) y - same size"},   // no "(" before the ")"
        {"/hot/a(b.c).png", "", false, "a(b.c).png: same size", "a - same size"}, // the title is cut, not the name
    };
    for (const auto& c : cases)
    {
        CPageBitmap page(BitmapFile(c.path, 100, 100, 100), c.pageName);
        if (c.packed)
            page.SetPack(TwoUpPack());
        EXPECT_EQ(page.GetDisplayName(true), QString(c.display)) << c.path;
        // Unlike a script page, a bitmap page has the same display name whether or not the full
        // one is asked for.
        EXPECT_EQ(page.GetDisplayName(false), QString(c.display)) << c.path;
        EXPECT_EQ(page.GetReference(), QString(c.reference)) << c.path;
    }
}

TEST(CPageBitmapTest, PrintsAtThePacksSizeOrPixelToPixel)
{
    // The resolution of 0 stands for a file that states none. The fallback of 300 gives 3000 / 300
    // = 10 by 1500 / 300 = 5 inches.
    CPageBitmap page(BitmapFile("/hot/wide.jpg", 3000, 1500, 0), "");
    EXPECT_FALSE(page.IsScript());
    EXPECT_EQ(page.GetCopies(), 1);
    EXPECT_FLOAT_EQ(page.GetWidth(), 10); // a file that states no resolution counts as 300 dpi
    EXPECT_FLOAT_EQ(page.GetHeight(), 5);

    // Same size: the creators store a pack of the picture's size without an id.
    page.SetPack(CPacks::CPack::MakeSameSizePack(page.GetWidth(), page.GetHeight()));
    float size[2] = {};
    {
        SameSizeOption pixels(false);
        // One picture pixel goes to one printer dot, so each direction uses its own resolution:
        // 3000 / 600 = 5 inches wide and 1500 / 150 = 10 inches high.
        page.GetPrintSize(size, 600, 150);
        EXPECT_FLOAT_EQ(size[0], 5);
        EXPECT_FLOAT_EQ(size[1], 10);
        page.GetPrintSize(size, 300, 300);
        EXPECT_FLOAT_EQ(size[0], 10);
    }
    {
        SameSizeOption fromFile(true);
        // With the size taken from the file, the printer's resolution plays no part and the result
        // stays at 10 x 5 inches.
        page.GetPrintSize(size, 600, 150);
        EXPECT_FLOAT_EQ(size[0], 10);
        EXPECT_FLOAT_EQ(size[1], 5);
    }

    // A pack prints at its bounding box whatever the option.
    page.SetPack(TwoUpPack());
    for (bool fromFile : {false, true})
    {
        SameSizeOption option(fromFile);
        page.GetPrintSize(size, 600, 150);
        EXPECT_FLOAT_EQ(size[0], 8);
        EXPECT_FLOAT_EQ(size[1], 6);
    }
    page.GetSize(size);
    EXPECT_FLOAT_EQ(size[0], 8);
    EXPECT_EQ(page.GetPack(), TwoUpPack());
}

TEST(CPageBitmapTest, ClonesKeepPackCropAndIdentity)
{
    CPageBitmap page(BitmapFile("/hot/a.jpg", 10, 10, 100), "name");
    page.SetPack(TwoUpPack());
    // The page rounds the crop to two places, 0.456 to 0.46, whereas the hot folder record keeps
    // the value as it was given.
    page.SetCropScale(CropScale(0.456, 0, 1));
    page.SetCorrections(5, 0, -3, 2, 1, 0);
    page.SetCopies(4);
    // The file is not there: the page fails with the system's text for E_FAIL.
    EXPECT_FALSE(page.Render(UnusedDevice(), QRect(0, 0, 10, 10), ImageSize(3, 1, 1, 0)));
    CString failed;
    SetErrorTextFromCode(failed, static_cast<DWORD>(E_FAIL));
    EXPECT_EQ(page.GetErrorText(), failed);

    std::unique_ptr<CPage> clone = page.Clone();
    auto* copy = dynamic_cast<CPageBitmap*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetId(), page.GetId());
    EXPECT_TRUE(copy->GetErrorText().isEmpty());
    EXPECT_EQ(copy->GetPack(), TwoUpPack());
    EXPECT_DOUBLE_EQ(copy->GetCropScale().x, 0.46);
    EXPECT_EQ(copy->GetCopies(), 4);
    EXPECT_EQ(copy->GetCorrections(), page.GetCorrections());
    // The clone refers to the same image file object; only the page's own settings are copied.
    EXPECT_EQ(copy->GetImageFile(), page.GetImageFile());
    EXPECT_EQ(copy->GetReference(), "name - 2 x 4x6");
}

TEST(CPageBitmapTest, GetPageBitmapTellsTheKinds)
{
    const std::shared_ptr<CPage> bitmap = std::make_shared<CPageBitmap>(BitmapFile("/hot/a.jpg", 10, 10, 100), "");
    const std::shared_ptr<CPage> script = std::make_shared<CPageScript>(PrintImage("Order", "Front"));
    // A bitmap page comes back as the same object. Script pages and null both give null, so
    // callers need no separate check before asking.
    EXPECT_EQ(GetPageBitmap(bitmap), bitmap);
    EXPECT_EQ(GetPageBitmap(script), nullptr);
    EXPECT_EQ(GetPageBitmap(nullptr), nullptr);
}

} // namespace

TEST(CPageBitmapTest, DrawsTheFileIntoItsPack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(40, 60, QImage::Format_RGB888);
    picture.fill(qRgb(0, 0, 255));
    const QString path = dir.filePath("blue (1).png");
    ASSERT_TRUE(picture.save(path));
    const auto opened = OpenBitmapFile(path);
    ASSERT_TRUE(opened.second);
    CPageBitmap page(opened.second, CString());
    CPacks::CPack pack(QStringLiteral("half"), QStringLiteral("Half"));
    pack.AddLens(Lens{0, 0, 2, 3});
    page.SetPack(pack);
    // A 4 x 6 inch area at 10 dots per inch: the 2 x 3 inch pack is centred in it (the bitmap
    // alignment's default), covering x 10 to 30 and y 15 to 45.
    // The index line (the path, date and time) is drawn beside the picture only when switched on.
    const bool indexLine = PrintingPrintConfig().IndexLineOnBitmap;
    for (const bool on : {false, true}) {
        PrintingPrintConfig().IndexLineOnBitmap = on;
        // Each pass gets a new, white picture, so ink from one pass cannot be counted in the
        // other.
        auto dc = DeviceContext::CreateImage(40, 60, 10, 10);
        PrinterDevice device(dc.get(), std::make_shared<const CColorManagement::Settings>());
        ASSERT_TRUE(page.Render(device, QRect(0, 0, 40, 60), ImageSize(3, 4, 6, 0))) << page.GetErrorText().toStdString();
        // The picture covers 20 x 30 pixels starting at (10, 15), so its last pixel is (29, 44).
        // These two corners and the white pixel just outside fix its place and size.
        EXPECT_EQ(dc->Image()->pixel(10, 15), qRgb(0, 0, 255));
        EXPECT_EQ(dc->Image()->pixel(29, 44), qRgb(0, 0, 255));
        EXPECT_EQ(dc->Image()->pixel(9, 14), qRgb(255, 255, 255));
        // Counts the pixels outside the picture's rectangle that are not white. With the index
        // line off there must be none, so this also shows that the picture does not spill over its
        // lens.
        int inked = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 40; ++x)
                inked += !QRect(10, 15, 20, 30).contains(x, y) && dc->Image()->pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(inked > 0, on);
    }
    PrintingPrintConfig().IndexLineOnBitmap = indexLine;
}

TEST(CPageBitmapTest, DecodesOnlyThePixelsTheDeviceDraws)
{
    CPacks::CPack pack(QStringLiteral("p"), QStringLiteral("8x10"));
    pack.AddLens(Lens{0, 0, 8, 10});
    // The smaller size still covers the lens. At 300 dpi it needs 2400 x 3000 pixels, so a 4000 x
    // 6000 picture is scaled by the larger of 0.6 and 0.5 and becomes 2400 x 3600. For 2000 x 3000
    // the factor would be 1.2, and since pictures are not enlarged while decoding, the empty size
    // asks for the whole picture.
    const struct
    {
        int width, height;
        double scale;
        QSize expected;
    } cases[] = {
        {6000, 4000, 1.0, QSize(3600, 2400)}, // landscape, in the lens turned to 10 x 8 inches, covered
        {4000, 6000, 1.0, QSize(2400, 3600)},
        {4000, 6000, 2.0, QSize()},          // cropped in: the whole picture is needed
        {2000, 3000, 1.0, QSize()},          // smaller than the print already
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPageBitmap::NeededPictureSize(pack, c.width, c.height, 300, 300, c.scale), c.expected)
            << c.width << "x" << c.height << " " << c.scale;
}
