/*
 * Checks managed image conversion pixel for pixel against a plain Little CMS transform, then
 * drawing through a device context made for a widget. The conversion test writes its own target
 * profile, converts, rewrites that profile under the same path and converts again, so that a kept
 * transform must notice the change; bad profiles come last and must empty the result. The widget
 * test draws inside a paint event, reads the pixels back, and tries once more outside it.
 */
#include "platform/DeviceContext.h"
#include "platform/IcmColorSpace.h"
#include "platform/IcmImageConverter.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <lcms2.h>

namespace
{

QImage Gradient(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB888);
    // Each channel varies in its own way, so swapped channels, rows or columns show. Pixel (350,
    // 450) of the 700 by 900 picture is 127, 127, 32.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) % 256));
    return picture;
}

QString SaveGammaProfile(const QString& path, double gamma)
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    // One curve serves all three channels, so it is freed once, after the profile is saved.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsSaveProfileToFile(p, path.toLocal8Bit().constData());
    cmsCloseProfile(p);
    cmsFreeToneCurve(curve);
    return path;
}

} // namespace

TEST(IcmImageConverter, ConvertsLikeLittleCmsOverManyRowsAndRefusesBadProfiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = SaveGammaProfile(dir.filePath("target.icc"), 1.5);
    // Tall enough to be split into bands over the cores.
    const QImage in = Gradient(700, 900);
    IcmState state;
    // No source profile is set; the reference transform below starts from sRGB and uses the
    // perceptual intent, so the state's defaults must mean the same.
    state.mode = ICM_ON;
    state.targetProfile = target;
    QImage out;
    ASSERT_TRUE(ConvertManagedImage(state, in, out));

    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE to = cmsOpenProfileFromFile(target.toLocal8Bit().constData(), "r");
    cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_8, to, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    QImage expected(in.size(), QImage::Format_RGB888);
    // Row by row, because image rows may carry padding that a single call over all pixels would
    // take for colour.
    for (int y = 0; y < in.height(); ++y)
        cmsDoTransform(t, in.constScanLine(y), expected.scanLine(y), in.width());
    cmsDeleteTransform(t);
    cmsCloseProfile(to);
    cmsCloseProfile(srgb);
    // Exact equality: splitting the work must not change a single pixel.
    EXPECT_EQ(out, expected);
    EXPECT_NE(out, in);

    // A target rewritten in place is read again, not served from the kept transform.
    SaveGammaProfile(target, 2.6);
    {
        // As a later write would stamp it, however fast this test runs.
        QFile rewritten(target);
        // ReadWrite keeps the profile just written; WriteOnly would truncate it.
        ASSERT_TRUE(rewritten.open(QIODevice::ReadWrite));
        ASSERT_TRUE(rewritten.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
    QImage again;
    ASSERT_TRUE(ConvertManagedImage(state, in, again));
    EXPECT_NE(again, out);

    QFile junk(dir.filePath("junk.icc"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a profile at all");
    junk.close();
    for (const QString& bad : {dir.filePath("missing.icc"), junk.fileName()}) {
        state.targetProfile = bad;
        EXPECT_FALSE(ConvertManagedImage(state, in, out)) << bad.toStdString();
        // The output held the first result until now, so a failure has to clear it rather than
        // leave an old picture behind.
        EXPECT_TRUE(out.isNull());
    }
}

TEST(DeviceContextWidget, DrawsIntoTheWidgetWhileItPaints)
{
    struct Canvas : QWidget
    {
        bool drawn = false;
        void paintEvent(QPaintEvent*) override
        {
            auto dc = DeviceContext::CreateWidget(this);
            // A failure here returns from paintEvent with drawn still false, which the check after
            // the grab reports.
            ASSERT_TRUE(dc);
            EXPECT_EQ(dc->GetKind(), DeviceContext::Kind::Widget);
            EXPECT_EQ(dc->DeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
            EXPECT_EQ(dc->PixelSize(), size());
            EXPECT_EQ(dc->Image(), nullptr);
            dc->FillRect(QRect(0, 0, 10, 10), RGB(0, 0, 255));
            QImage red(2, 2, QImage::Format_RGB888);
            red.fill(Qt::red);
            // The 2 by 2 picture is stretched over a 10 by 10 square.
            drawn = dc->DrawImage(red, QRect(10, 10, 10, 10), red.rect(), SRCCOPY);
        }
    } canvas;
    canvas.resize(20, 20);
    // Grabbing runs the paint event at once, without showing the widget.
    const QImage shown = canvas.grab().toImage();
    EXPECT_TRUE(canvas.drawn);
    // (5, 5) lies in the filled square, (15, 15) in the picture drawn below and right of it.
    EXPECT_EQ(shown.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(15, 15), qRgb(255, 0, 0));

    // Outside its paint event a widget takes no drawing.
    auto dc = DeviceContext::CreateWidget(&canvas);
    QImage red(2, 2, QImage::Format_RGB888);
    EXPECT_FALSE(dc->DrawImage(red, QRect(0, 0, 2, 2), red.rect(), SRCCOPY));
    EXPECT_EQ(DeviceContext::CreateWidget(nullptr), nullptr);
}
