// The device context: exact pixels of images drawn into clipped rectangles of an image context,
// the state that SaveDC keeps, the managed-image hook, and PDF pages.

#include "platform/DeviceContext.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Pixel (x, y) of the source carries (x * 10, y * 10, 7).
QImage Source(int w, int h)
{
    // Each channel encodes a coordinate, so a wrong offset shows up as a wrong colour. The values
    // stay distinct up to 25, where x gives 250; at 26 qRgb keeps only the low byte of 260, which
    // is 4.
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 10, y * 10, 7));
    return image;
}

// Stands for "not drawn on" in the checks below, since a new image context starts out white. The
// alpha byte is 255, as it is for a pixel read from an RGB888 image, so whole QRgb values can be
// compared.
const QRgb White = qRgb(255, 255, 255);

TEST(DeviceContextImage, CreatesAWhite24BitPicture)
{
    auto dc = DeviceContext::CreateImage(30, 20, 300, 150);
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->GetKind(), DeviceContext::Kind::Image);
    EXPECT_EQ(dc->Image()->format(), QImage::Format_RGB888);
    EXPECT_EQ(dc->Image()->pixel(29, 19), White);
    // 300 dots per inch divided by 0.0254 metres per inch is 11811.02, kept as a whole number.
    EXPECT_EQ(dc->Image()->dotsPerMeterX(), 11811);
    EXPECT_EQ(dc->DeviceCaps(HORZRES), 30);
    // An image has no unprintable margin, so the physical width equals the drawable width and the
    // offset is zero.
    EXPECT_EQ(dc->DeviceCaps(PHYSICALWIDTH), 30);
    EXPECT_EQ(dc->DeviceCaps(PHYSICALOFFSETX), 0);
    // The two resolutions differ on purpose: 150 here shows that the vertical one is not taken
    // from the horizontal 300.
    EXPECT_EQ(dc->DeviceCaps(LOGPIXELSY), 150);
    EXPECT_EQ(dc->DeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    // A zero width or a zero resolution yields an empty pointer instead of a context with an
    // unusable picture.
    EXPECT_FALSE(DeviceContext::CreateImage(0, 5, 300, 300));
    EXPECT_FALSE(DeviceContext::CreateImage(5, 5, 0, 300));
}

TEST(DeviceContextImage, DrawsIntoAClippedRectangleWithExactPixels)
{
    auto dc = DeviceContext::CreateImage(20, 20, 96, 96);
    ASSERT_TRUE(dc);
    const QImage src = Source(8, 8);
    // The clip covers columns 3 to 6 and reaches below the picture's last row, so at the bottom
    // only the target rectangle limits the drawing.
    dc->IntersectClipRect(QRect(3, 3, 4, 20));
    // Source (2,1)-(7,5) copied 1:1 to (1,2): only columns 3..6 may change.
    ASSERT_TRUE(dc->DrawImage(src, QRect(1, 2, 6, 5), QRect(2, 1, 6, 5), SRCCOPY));
    const QImage& out = *dc->Image();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The target covers columns 1 to 6 and rows 2 to 6. Cut by the clip, that leaves 3 to
            // 6 both ways. Pixel (3, 3) then comes from source (4, 2), which is (40, 20, 7):
            // clipping must not shift the source.
            const bool inside = x >= 3 && x < 7 && y >= 3 && y < 7;
            const QRgb expected = inside ? src.pixel(x - 1 + 2, y - 2 + 1) : White;
            ASSERT_EQ(out.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(DeviceContextImage, StretchesByWholeFactorsPixelForPixel)
{
    auto dc = DeviceContext::CreateImage(12, 8, 96, 96);
    ASSERT_TRUE(dc);
    // The pixel comparison rests on this default mode, which repeats source pixels; a mode that
    // averages or blends would give colours the source doesn't hold.
    ASSERT_EQ(dc->GetStretchBltMode(), COLORONCOLOR);
    const QImage src = Source(3, 2);
    ASSERT_TRUE(dc->DrawImage(src, QRect(0, 0, 12, 8), QRect(0, 0, 3, 2), SRCCOPY));
    // Both factors are 4 (12 / 3 and 8 / 2), so every source pixel becomes a 4 by 4 block. Target
    // (7, 5), for example, shows source (1, 1).
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(dc->Image()->pixel(x, y), src.pixel(x / 4, y / 4)) << x << "," << y;
}

TEST(DeviceContextImage, ViewportOriginSaveAndRestore)
{
    auto dc = DeviceContext::CreateImage(10, 10, 96, 96);
    ASSERT_TRUE(dc);
    // The returned level names this saved state, so it can be restored later however many saves
    // were added on top of it.
    const int level = dc->SaveDC();
    EXPECT_EQ(level, 1);
    // The order matters: the clip rectangle is read in logical coordinates under the origin in
    // force. Set before this line, the same rectangle would cover device pixels 0 to 1.
    dc->SetViewportOrg(QPoint(5, 5));
    dc->IntersectClipRect(QRect(0, 0, 2, 2)); // device 5..6
    // ClipBox answers in logical coordinates too, so the device area 5 to 6 is reported as
    // starting at 0.
    EXPECT_EQ(dc->ClipBox(), QRect(0, 0, 2, 2));
    // With the origin at 5 this covers device 0 to 19, the whole picture, so only the clip keeps
    // the fill to the four pixels.
    dc->FillRect(QRect(-5, -5, 20, 20), RGB(255, 0, 0));
    EXPECT_EQ(dc->Image()->pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(dc->Image()->pixel(6, 6), qRgb(255, 0, 0));
    EXPECT_EQ(dc->Image()->pixel(7, 7), White);
    EXPECT_EQ(dc->Image()->pixel(4, 4), White);

    dc->SaveDC();
    dc->SetTextColor(RGB(1, 2, 3));
    EXPECT_TRUE(dc->RestoreDC(level)); // drops the second save as well
    EXPECT_EQ(dc->GetViewportOrg(), QPoint(0, 0));
    EXPECT_EQ(dc->ClipBox(), QRect(0, 0, 10, 10));
    // SetTextColor returns the colour it replaces, which makes it a way to read the restored
    // value: black, not the (1, 2, 3) set after the second save.
    EXPECT_EQ(dc->SetTextColor(0), RGB(0, 0, 0));
    // Restoring level 1 emptied the stack, so neither the relative "last save" nor an absolute
    // level above the top can be found.
    EXPECT_FALSE(dc->RestoreDC(-1));
    EXPECT_FALSE(dc->RestoreDC(3));
}

TEST(DeviceContextImage, RasterOperations)
{
    auto dc = DeviceContext::CreateImage(4, 1, 96, 96);
    ASSERT_TRUE(dc);
    QImage src(1, 1, QImage::Format_RGB888);
    src.setPixel(0, 0, qRgb(0x0F, 0xF0, 0x55));
    // Each of the four pixels starts as 0x33 and gets one operation. For the red channel, 0x0F
    // with 0x33 gives 0x03 for AND, 0x3F for OR and 0x3C for XOR; the inverted copy ignores the
    // target and gives 0xF0.
    dc->FillRect(QRect(0, 0, 4, 1), RGB(0x33, 0x33, 0x33));
    ASSERT_TRUE(dc->DrawImage(src, QRect(0, 0, 1, 1), QRect(0, 0, 1, 1), SRCAND));
    ASSERT_TRUE(dc->DrawImage(src, QRect(1, 0, 1, 1), QRect(0, 0, 1, 1), SRCPAINT));
    ASSERT_TRUE(dc->DrawImage(src, QRect(2, 0, 1, 1), QRect(0, 0, 1, 1), SRCINVERT));
    ASSERT_TRUE(dc->DrawImage(src, QRect(3, 0, 1, 1), QRect(0, 0, 1, 1), NOTSRCCOPY));
    EXPECT_EQ(dc->Image()->pixel(0, 0), qRgb(0x03, 0x30, 0x11));
    EXPECT_EQ(dc->Image()->pixel(1, 0), qRgb(0x3F, 0xF3, 0x77));
    EXPECT_EQ(dc->Image()->pixel(2, 0), qRgb(0x3C, 0xC3, 0x66));
    EXPECT_EQ(dc->Image()->pixel(3, 0), qRgb(0xF0, 0x0F, 0xAA));
    // Three refusals: an operation code that isn't supported, a source rectangle wider than the
    // one-pixel image, and an empty target. They return false rather than being trimmed to
    // something drawable.
    EXPECT_FALSE(dc->DrawImage(src, QRect(0, 0, 1, 1), QRect(0, 0, 1, 1), 0x12345678));
    EXPECT_FALSE(dc->DrawImage(src, QRect(0, 0, 1, 1), QRect(0, 0, 2, 1), SRCCOPY));
    EXPECT_FALSE(dc->DrawImage(src, QRect(0, 0, 0, 1), QRect(0, 0, 1, 1), SRCCOPY));
}

TEST(DeviceContextImage, FramesLinesAndRectangles)
{
    auto dc = DeviceContext::CreateImage(10, 10, 96, 96);
    ASSERT_TRUE(dc);
    const COLORREF tl = RGB(240, 240, 240), br = RGB(32, 32, 32);
    // The rectangle spans columns 1 to 5 and rows 1 to 4. The corners (5, 1) and (1, 4), where the
    // two colours meet, go to the bottom-right colour, and the inside stays untouched.
    dc->Draw3dRect(QRect(1, 1, 5, 4), tl, br);
    // A reference, not a copy: the checks further down read what is drawn after this point.
    const QImage& out = *dc->Image();
    EXPECT_EQ(out.pixel(1, 1), qRgb(240, 240, 240));
    EXPECT_EQ(out.pixel(4, 1), qRgb(240, 240, 240));
    EXPECT_EQ(out.pixel(5, 1), qRgb(32, 32, 32)); // right edge runs the full height
    EXPECT_EQ(out.pixel(1, 4), qRgb(32, 32, 32)); // bottom edge the full width
    EXPECT_EQ(out.pixel(1, 3), qRgb(240, 240, 240));
    EXPECT_EQ(out.pixel(3, 2), White);

    // A line leaves out its last pixel.
    dc->SelectPen({PS_SOLID, 1, RGB(255, 0, 0)});
    dc->MoveTo(QPoint(0, 8));
    dc->LineTo(QPoint(5, 8));
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(out.pixel(x, 8), qRgb(255, 0, 0)) << x;
    EXPECT_EQ(out.pixel(5, 8), White);

    dc->SelectBrush({BS_SOLID, RGB(0, 0, 255)});
    dc->SelectPen({PS_SOLID, 1, RGB(0, 255, 0)});
    // The outline lies inside the rectangle, from (6, 0) to (9, 3), which leaves columns and rows
    // 7 to 8 and 1 to 2 for the brush.
    dc->Rectangle(QRect(6, 0, 4, 4));
    EXPECT_EQ(out.pixel(6, 0), qRgb(0, 255, 0));
    EXPECT_EQ(out.pixel(9, 3), qRgb(0, 255, 0));
    EXPECT_EQ(out.pixel(7, 1), qRgb(0, 0, 255));
    // BLACKNESS takes no colour from the brush, so the blue one still selected must not show.
    ASSERT_TRUE(dc->PatBlt(QRect(0, 9, 10, 1), BLACKNESS));
    EXPECT_EQ(out.pixel(9, 9), qRgb(0, 0, 0));
}

TEST(DeviceContextImage, AlternatePensAndPolygons)
{
    auto dc = DeviceContext::CreateImage(12, 12, 96, 96);
    ASSERT_TRUE(dc);
    const QImage& out = *dc->Image();
    // Every other pixel, whatever width is asked for.
    dc->SelectPen({PS_ALTERNATE, 3, RGB(0, 0, 0)});
    dc->MoveTo(QPoint(0, 0));
    // The end point lies just past the last column.
    dc->LineTo(QPoint(12, 0));
    for (int x = 0; x < 11; ++x)
        EXPECT_EQ(out.pixel(x, 0), x % 2 == 0 ? qRgb(0, 0, 0) : White) << x;
    // A solid pen of width 3 centred on row 0 would reach row 1, so white here shows that the
    // width was ignored.
    EXPECT_EQ(out.pixel(0, 1), White);

    // A triangle: outlined with the pen, filled with the brush.
    dc->SelectPen({PS_SOLID, 1, RGB(0, 0, 0)});
    dc->SelectBrush({BS_SOLID, RGB(255, 0, 0)});
    // Two edges are given and the third, from (10, 10) back to (2, 6), is closed by Polygon. At
    // column 3 the upper edge runs at y 5.5, so (3, 3) lies outside and must stay white.
    const QPoint triangle[] = {{2, 6}, {10, 2}, {10, 10}};
    dc->Polygon(triangle, 3);
    EXPECT_EQ(out.pixel(2, 6), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(10, 6), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(8, 6), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(3, 3), White);
}

TEST(DeviceContextImage, TextInTheTextColour)
{
    auto dc = DeviceContext::CreateImage(200, 60, 96, 96);
    ASSERT_TRUE(dc);
    FontSpec font;
    // A negative height asks for the character height without internal leading, in pixels here.
    // The measured line can therefore be taller than 24 but not shorter.
    font.height = -24;
    dc->SelectFont(font);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetBkMode(TRANSPARENT);
    // Measured with the font already selected, because the extent then serves as the box, with
    // (10, 10) as its top left corner, that all the ink must fall in.
    const QSize extent = dc->GetTextExtent(QStringLiteral("HHHH"));
    EXPECT_GT(extent.width(), 20);
    EXPECT_GE(extent.height(), 24);
    dc->TextOut(10, 10, QStringLiteral("HHHH"));
    int dark = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            // Only pixels more than half dark count, so faint smoothing at the glyph edges lands
            // in neither tally.
            if (qGray(dc->Image()->pixel(x, y)) < 128) {
                const bool in = x >= 10 && x < 10 + extent.width() && y >= 10 && y < 10 + extent.height();
                (in ? dark : outside)++;
            }
        }
    EXPECT_GT(dark, 50);
    EXPECT_EQ(outside, 0);

    // Turned a quarter counter-clockwise, the text runs upwards from its point.
    auto up = DeviceContext::CreateImage(60, 200, 96, 96);
    // Escapement is in tenths of a degree, so 900 is a quarter turn. The changed font has to be
    // selected again to have an effect.
    font.escapement = 900;
    up->SelectFont(font);
    up->SetBkMode(TRANSPARENT);
    // Starting at row 190 leaves room for the text to climb; text drawn level or turned the other
    // way would leave ink at or below that row.
    up->TextOut(10, 190, QStringLiteral("HHHH"));
    int above = 0, below = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 60; ++x)
            if (qGray(up->Image()->pixel(x, y)) < 128)
                (y < 190 ? above : below)++;
    EXPECT_GT(above, 50);
    EXPECT_EQ(below, 0);
}

TEST(DeviceContextImage, ManagedImagesGoThroughTheHook)
{
    auto dc = DeviceContext::CreateImage(4, 1, 96, 96);
    ASSERT_TRUE(dc);
    int calls = 0;
    // The hook gets the image to convert, puts its result in the last argument and reports success
    // by its return value. Inverting makes its effect easy to tell from a plain copy.
    dc->SetIcmImageTransform([&](const DeviceContext&, const QImage& in, QImage& out) {
        ++calls;
        out = in.copy();
        out.invertPixels();
        return true;
    });
    QImage src(2, 1, QImage::Format_RGB888);
    src.setPixel(0, 0, qRgb(10, 20, 30));
    src.setPixel(1, 0, qRgb(40, 50, 60));
    // The source rectangle picks the second pixel, so a draw that ignored it would show (10, 20,
    // 30).
    ASSERT_TRUE(dc->DrawImage(src, QRect(0, 0, 1, 1), QRect(1, 0, 1, 1), SRCCOPY));
    EXPECT_EQ(calls, 0); // colour management is off
    EXPECT_EQ(dc->Image()->pixel(0, 0), qRgb(40, 50, 60));

    EXPECT_EQ(dc->SetICMMode(ICM_ON), ICM_ON);
    // ICM_QUERY reports the mode without changing it.
    EXPECT_EQ(dc->SetICMMode(ICM_QUERY), ICM_ON);
    ASSERT_TRUE(dc->DrawImage(src, QRect(1, 0, 1, 1), QRect(1, 0, 1, 1), SRCCOPY));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dc->Image()->pixel(1, 0), qRgb(255 - 40, 255 - 50, 255 - 60));

    // The state saves and restores with the rest.
    const int level = dc->SaveDC();
    EXPECT_TRUE(dc->SetICMProfile(QStringLiteral("/profiles/printer.icc")));
    // The context is handed a plain pointer and ownership stays here, so the proof context must
    // outlive its use as a target.
    auto proof = DeviceContext::CreateImage(1, 1, 96, 96);
    EXPECT_TRUE(dc->ColorMatchToTarget(proof.get(), CS_ENABLE));
    EXPECT_EQ(dc->GetIcmState().proofContext, proof.get());
    EXPECT_EQ(dc->SetICMMode(ICM_OFF), ICM_OFF);
    // This also turns colour management on again, which the last part needs: with the mode off the
    // failing hook would not be called and the draw would succeed.
    dc->RestoreDC(level);
    EXPECT_EQ(dc->GetIcmState().mode, ICM_ON);
    EXPECT_EQ(dc->GetIcmState().proofContext, nullptr);
    EXPECT_TRUE(dc->GetICMProfile().isEmpty());

    // A failing transform fails the draw and leaves the picture.
    dc->SetIcmImageTransform([](const DeviceContext&, const QImage&, QImage&) { return false; });
    EXPECT_FALSE(dc->DrawImage(src, QRect(2, 0, 1, 1), QRect(0, 0, 1, 1), SRCCOPY));
    EXPECT_EQ(dc->Image()->pixel(2, 0), White);
}

TEST(DeviceContextImage, TakeImageHandsThePictureOver)
{
    auto dc = DeviceContext::CreateImage(3, 3, 300, 300);
    ASSERT_TRUE(dc);
    // Read through constBits, which never makes the image copy its data; the address can then
    // prove that the picture was moved out.
    const uchar* bits = dc->Image()->constBits();
    QImage taken = dc->TakeImage();
    EXPECT_EQ(taken.constBits(), bits);
    // Image() still returns a usable pointer afterwards, but to a null image, and drawing reports
    // failure.
    EXPECT_TRUE(dc->Image()->isNull());
    EXPECT_FALSE(dc->DrawImage(Source(1, 1), QRect(0, 0, 1, 1), QRect(0, 0, 1, 1)));
}

TEST(DeviceContextPdf, WritesOnePagePerSheet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.pdf");
    // 4 x 6 inches at 100 dpi with a printable area inset by 10 pixels.
    const PageGeometry sheet{400, 600, 10, 10, 380, 580};
    auto dc = DeviceContext::CreatePdf(path, 100, sheet);
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->DeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    // HORZRES is the printable width, while PHYSICALHEIGHT below is that of the whole sheet.
    EXPECT_EQ(dc->DeviceCaps(HORZRES), 380);
    EXPECT_EQ(dc->DeviceCaps(PHYSICALHEIGHT), 600);
    EXPECT_EQ(dc->PrintableOffset(), QPoint(10, 10));
    ASSERT_TRUE(dc->StartDoc(QStringLiteral("Quillmark - B7")));
    EXPECT_FALSE(dc->DrawImage(Source(4, 4), QRect(0, 0, 4, 4), QRect(0, 0, 4, 4))); // no page yet
    ASSERT_TRUE(dc->StartPage());
    // Logical (0, 0) normally sits at the corner of the printable area. Moving the origin back by
    // the offset puts it at the corner of the sheet, so the 400 by 600 picture covers the paper
    // exactly.
    dc->SetViewportOrg(-dc->PrintableOffset());
    EXPECT_TRUE(dc->DrawImage(Source(8, 8), QRect(0, 0, 400, 600), QRect(0, 0, 8, 8), SRCCOPY));
    // The same call with only the operation changed: combining with what is already on the page is
    // refused for a PDF.
    EXPECT_FALSE(dc->DrawImage(Source(8, 8), QRect(0, 0, 400, 600), QRect(0, 0, 8, 8), SRCAND));
    dc->TextOut(20, 20, QStringLiteral("caption"));
    ASSERT_TRUE(dc->EndPage());
    // 50 + 60 is 110, past the sheet's 100 pixels. The refused geometry leaves the document
    // usable, as the next call shows.
    EXPECT_FALSE(dc->ResetPage(PageGeometry{100, 100, 50, 50, 60, 60})); // outside the sheet
    // Called between two pages, so the finished page keeps its size and the next one takes the new
    // one.
    ASSERT_TRUE(dc->ResetPage(PageGeometry{600, 400, 0, 0, 600, 400}));
    ASSERT_TRUE(dc->StartPage());
    dc->FillRect(QRect(0, 0, 100, 100), RGB(255, 0, 0));
    ASSERT_TRUE(dc->EndPage());
    ASSERT_TRUE(dc->EndDoc());
    EXPECT_FALSE(dc->StartPage());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.contains("%%EOF"));
    // The line break in the search text keeps the page tree's "/Type /Pages" from being counted.
    EXPECT_EQ(pdf.count("/Type /Page\n"), 2);
    // Sheet sizes in points: 4 x 6 inches, then 6 x 4.
    const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    QList<QSizeF> boxes;
    // Latin-1 turns every byte into one character, so binary streams in the file can't upset the
    // search.
    for (auto it = box.globalMatch(QString::fromLatin1(pdf.constData(), pdf.size())); it.hasNext();) {
        const auto m = it.next();
        boxes.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    // A pixel at 100 dpi is 0.72 points: 400 becomes 288 and 600 becomes 432.
    EXPECT_EQ(boxes, (QList<QSizeF>{QSizeF(288, 432), QSizeF(432, 288)}));
    // The picture is embedded without loss.
    EXPECT_TRUE(pdf.contains("/FlateDecode"));
    // DCTDecode marks JPEG data. Its absence carries the check, since other streams in the file
    // may use FlateDecode as well.
    EXPECT_FALSE(pdf.contains("/DCTDecode"));
}

TEST(DeviceContextPdf, AbortRemovesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("aborted.pdf");
    auto dc = DeviceContext::CreatePdf(path, 72, PageGeometry{72, 72, 0, 0, 72, 72});
    ASSERT_TRUE(dc);
    ASSERT_TRUE(dc->StartPage());
    // Aborted with a page still open, and without StartDoc having been called.
    ASSERT_TRUE(dc->AbortDoc());
    EXPECT_FALSE(QFile::exists(path));
    // Creation fails at once when the folder doesn't exist, or when the printable area leaves the
    // sheet: 10 + 72 is 82 on a width of 72.
    EXPECT_FALSE(DeviceContext::CreatePdf(dir.filePath("no/such/dir.pdf"), 72, PageGeometry{72, 72, 0, 0, 72, 72}));
    EXPECT_FALSE(DeviceContext::CreatePdf(dir.filePath("bad.pdf"), 72, PageGeometry{72, 72, 10, 0, 72, 72}));
}
} // namespace
