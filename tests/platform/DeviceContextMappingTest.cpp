// Logical mapping of a device context (a page in its own units spread over the device's pixels)
// and the painter it lends for drawing written against QPainter.

#include "platform/DeviceContext.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{
const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(255, 0, 0);

// The rows of image in which some pixel is darker than mid-grey.
std::pair<int, int> InkRows(const QImage& image)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return {top, bottom};
}

TEST(DeviceContextMapping, AnisotropicScalesEachAxisAndKeepsTheViewportOrigin)
{
    auto dc = DeviceContext::CreateImage(200, 100, 300, 300);
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->GetMapMode(), MM_TEXT);
    EXPECT_FALSE(dc->SetWindowExt(QSize(0, 10)));
    EXPECT_FALSE(dc->SetViewportExt(QSize(10, -1)));
    EXPECT_EQ(dc->SetMapMode(7), 0) << "an unknown mode";
    const int level = dc->SaveDC();
    EXPECT_EQ(dc->SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    ASSERT_TRUE(dc->SetWindowExt(QSize(100, 100)));
    ASSERT_TRUE(dc->SetViewportExt(QSize(200, 50)));
    dc->SetViewportOrg(QPoint(4, 2));
    EXPECT_EQ(dc->LPtoDP(QRect(10, 20, 10, 40)), QRect(24, 12, 20, 20));
    EXPECT_EQ(dc->DPtoLP(QRect(24, 12, 20, 20)), QRect(10, 20, 10, 40));

    // Clip rectangles are logical too, and the clip box comes back in logical units.
    dc->IntersectClipRect(QRect(0, 0, 50, 100));
    EXPECT_EQ(dc->ClipBox(), QRect(0, 0, 50, 100));
    dc->FillRect(QRect(10, 20, 60, 40), RGB(255, 0, 0));
    const QImage& out = *dc->Image();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            // Logical x 10..49 (cut by the clip) and y 20..59 land on 24..103 and 12..31.
            const bool inside = x >= 24 && x < 104 && y >= 12 && y < 32;
            ASSERT_EQ(out.pixel(x, y), inside ? Red : White) << x << "," << y;
        }

    ASSERT_TRUE(dc->RestoreDC(level));
    EXPECT_EQ(dc->GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc->LPtoDP(QRect(10, 20, 10, 40)), QRect(10, 20, 10, 40));
}

TEST(DeviceContextMapping, FontHeightsAreLogicalUnits)
{
    FontSpec font;
    font.height = -20;
    font.faceName = QStringLiteral("DejaVu Sans");
    auto ink = [&](bool doubled) {
        auto dc = DeviceContext::CreateImage(200, 120, 300, 300);
        dc->SelectFont(font);
        if (doubled) {
            dc->SetMapMode(MM_ANISOTROPIC);
            dc->SetWindowExt(QSize(100, 60));
            dc->SetViewportExt(QSize(200, 120));
        }
        dc->TextOut(2, 2, QStringLiteral("H"));
        const auto [top, bottom] = InkRows(*dc->Image());
        return bottom - top + 1;
    };
    const int plain = ink(false);
    ASSERT_GT(plain, 8);
    EXPECT_NEAR(ink(true), 2 * plain, 2);
}

TEST(DeviceContextMapping, PaintLendsAPainterInLogicalUnitsThroughTheClip)
{
    auto dc = DeviceContext::CreateImage(40, 40, 96, 96);
    ASSERT_TRUE(dc);
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(QSize(20, 20));
    dc->SetViewportExt(QSize(40, 40));
    dc->IntersectClipRect(QRect(0, 0, 10, 20));
    bool nestedDrew = true;
    ASSERT_TRUE(dc->Paint([&](QPainter& p) {
        p.fillRect(QRect(5, 5, 10, 2), Qt::red);
        // The context's own drawing does nothing while its painter is lent out.
        dc->FillRect(QRect(0, 15, 20, 5), RGB(0, 0, 255));
        nestedDrew = dc->PatBlt(QRect(0, 15, 20, 5), BLACKNESS);
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.translate(100, 100);
    }));
    EXPECT_FALSE(nestedDrew);
    const QImage& out = *dc->Image();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 10 && y < 14;
            ASSERT_EQ(out.pixel(x, y), inside ? Red : White) << x << "," << y;
        }
    // What the painter was set to ends with the call.
    dc->FillRect(QRect(0, 0, 2, 2), RGB(0, 255, 0));
    EXPECT_EQ(out.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_FALSE(dc->Paint({}));
}

TEST(DeviceContextMapping, PaintOnAPdfNeedsAnOpenPage)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    auto dc = DeviceContext::CreatePdf(&pdf, 72, PageGeometry{100, 100, 0, 0, 100, 100});
    ASSERT_TRUE(dc);
    int calls = 0;
    const auto draw = [&](QPainter& p) {
        ++calls;
        p.drawLine(0, 0, 50, 50);
    };
    EXPECT_FALSE(dc->Paint(draw));
    ASSERT_TRUE(dc->StartDoc(QStringLiteral("doc")));
    ASSERT_TRUE(dc->StartPage());
    EXPECT_TRUE(dc->Paint(draw));
    ASSERT_TRUE(dc->EndPage());
    EXPECT_FALSE(dc->Paint(draw));
    ASSERT_TRUE(dc->EndDoc());
    EXPECT_EQ(calls, 1);
}

} // namespace
