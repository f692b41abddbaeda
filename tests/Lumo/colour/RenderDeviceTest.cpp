/*
 * Checks that pictures drawn through a PrinterDevice or DisplayDevice get the colours LittleCMS
 * computes for the same profiles. The fixture writes three ICC profiles to a temporary folder and
 * names one of them in the edited print configuration. A test then draws a four-pixel swatch into
 * an in-memory DeviceContext, by DrawBitmap into row 0 and by RenderImage into row 1, and compares
 * both with an independent transform. The print configuration is shared state, so the output
 * profile is set before a device draws and put back in TearDown. Further tests cover the context
 * state restored by a device's destructor and the results without a context or profile.
 */
#include "Lumo/colour/DisplayDevice.h"
#include "Lumo/colour/ImageSourceSpace.h"
#include "Lumo/colour/PrinterDevice.h"
#include "Lumo/print/PrintConfig.h"
#include "Ostra/CMyException.h"
#include "Ostra/ColorSpace.h"
#include "platform/DeviceContext.h"
#include "imaging/Bitmap.h"
#include "imaging/Image.h"
#include "imaging/RenderParams.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <lcms2.h>

namespace
{

// HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE): no output profile for the destination.
constexpr HRESULT kNoProfile = static_cast<HRESULT>(0x800707DBu);

// A wide-gamut, gamma 1.8 RGB profile standing in for a printer, and a gamma 2.2 one with other
// primaries standing in for a monitor; an sRGB profile whose description names sRGB.
QString SaveProfile(const QString& path, double gamma, const cmsCIExyYTRIPLE& primaries, const char* description)
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    // One curve serves all three channels, so it is freed once, after the profile built from it
    // has been saved and closed.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    // cmsWriteTag keeps its own copy of the text, which is why the text can be freed before the
    // profile is saved.
    cmsWriteTag(p, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    cmsSaveProfileToFile(p, path.toLocal8Bit().constData());
    cmsCloseProfile(p);
    cmsFreeToneCurve(curve);
    return path;
}

// CIE x and y with Y = 1, in the order red, green, blue. The three sets differ, so a conversion
// between the profiles moves the swatch colours; with equal sets a skipped conversion could pass
// unnoticed.
const cmsCIExyYTRIPLE kWide{{0.7347, 0.2653, 1}, {0.1152, 0.8264, 1}, {0.1566, 0.0177, 1}};
const cmsCIExyYTRIPLE kSrgb{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
const cmsCIExyYTRIPLE kMonitor{{0.68, 0.32, 1}, {0.265, 0.69, 1}, {0.15, 0.06, 1}};

// Three saturated colours and a mid grey in one row. Format_RGB888 stores R, G and B as three
// bytes, the layout of TYPE_RGB_8, so LittleCMS can read the pixels directly.
QImage Swatch()
{
    QImage picture(4, 1, QImage::Format_RGB888);
    picture.setPixel(0, 0, qRgb(200, 30, 40));
    picture.setPixel(1, 0, qRgb(20, 180, 60));
    picture.setPixel(2, 0, qRgb(50, 60, 220));
    picture.setPixel(3, 0, qRgb(128, 128, 128));
    return picture;
}

// What LittleCMS makes of the swatch from the profile of the source space into target, proofed
// through proof when given.
QImage Reference(cmsHPROFILE source, const QString& target, const QString& proof, int intent)
{
    // The source profile stays the caller's and is not closed here, unlike the two opened from
    // files.
    cmsHPROFILE out = cmsOpenProfileFromFile(target.toLocal8Bit().constData(), "r");
    cmsHPROFILE proofing = proof.isEmpty() ? nullptr : cmsOpenProfileFromFile(proof.toLocal8Bit().constData(), "r");
    // With a proof, intent leads from the source into the proofed device and the relative
    // colorimetric intent from there to the output. Without cmsFLAGS_SOFTPROOFING LittleCMS would
    // ignore the proofing profile and make a plain transform.
    cmsHTRANSFORM t = proofing ? cmsCreateProofingTransform(source, TYPE_RGB_8, out, TYPE_RGB_8, proofing, intent,
                                                            INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_SOFTPROOFING)
                               : cmsCreateTransform(source, TYPE_RGB_8, out, TYPE_RGB_8, intent, 0);
    QImage in = Swatch();
    QImage result(in.size(), QImage::Format_RGB888);
    // The count is in pixels, not bytes. One call is enough because the picture has a single row;
    // with more rows, padding at the end of a scan line would shift the pixels that follow.
    cmsDoTransform(t, in.constBits(), result.bits(), 4);
    cmsDeleteTransform(t);
    cmsCloseProfile(out);
    if (proofing)
        cmsCloseProfile(proofing);
    return result;
}

class RenderDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        printer = SaveProfile(dir.filePath("printer.icc"), 1.8, kWide, "Test wide printer");
        srgbPrinter = SaveProfile(dir.filePath("srgb.icc"), 2.2, kSrgb, "sRGB IEC61966-2.1");
        monitor = SaveProfile(dir.filePath("monitor.icc"), 2.2, kMonitor, "Test monitor");
        // Both fields are read before UseOutputProfile overwrites them, since TearDown needs the
        // earlier values.
        saved = EditedPrintConfig().IcmProfileBitmap;
        savedTo = EditedPrintConfig().ToWhat;
        UseOutputProfile(printer);
    }
    void TearDown() override
    {
        EditedPrintConfig().IcmProfileBitmap = saved;
        EditedPrintConfig().ToWhat = savedTo;
    }
    static void UseOutputProfile(const QString& path)
    {
        EditedPrintConfig().ToWhat = 1; // bitmap files
        EditedPrintConfig().IcmProfileBitmap = path;
    }
    static CColorManagement::SettingsPtr Settings(bool enabled, bool proofing, int bitmapSpace)
    {
        // Intent keeps its default. The references are computed with intent 0, so the default has
        // to give the same conversion for the comparisons to hold.
        auto s = std::make_shared<CColorManagement::Settings>();
        s->Enabled = enabled;
        s->SoftProofing = proofing;
        s->BitmapSpace = bitmapSpace;
        return s;
    }
    static std::shared_ptr<Bitmap> SwatchBitmap()
    {
        auto bitmap = std::make_shared<Bitmap>();
        QImage picture = Swatch();
        EXPECT_EQ(bitmap->AttachDib(std::move(picture)), S_OK);
        return bitmap;
    }
    // The swatch drawn 1:1 through the device, once directly and once by the renderer's call-back.
    static void DrawBoth(RenderDevice& device, DeviceContext& dc, QImage& direct, QImage& rendered)
    {
        // A source space without a table takes the picture's colour space from the settings, so
        // BitmapSpace alone decides it here.
        ImageSourceSpace space(nullptr);
        const auto bitmap = SwatchBitmap();
        // A failed ASSERT leaves just this function, not the calling test. The output image then
        // stays as it was, and the caller's comparison runs on that.
        ASSERT_EQ(device.DrawBitmap(space, *bitmap, QRect(0, 0, 4, 1), QRect(0, 0, 4, 1), SRCCOPY), S_OK);
        direct = dc.Image()->copy(0, 0, 4, 1);
        const auto image = Image::Create();
        ASSERT_EQ(image->AttachBitmap(bitmap), S_OK);
        // The numbers work as a centre and a size: (2, 1.5) with 4 by 1 covers x 0 to 4 and y 1 to
        // 2, which is the row named by PixelRect{0, 1, 4, 2}. The context therefore needs at least
        // two rows, and the direct drawing in row 0 stays untouched.
        const ImageFrame frame(0, 2, 1.5, 4, 1);
        ASSERT_EQ(device.RenderImage(space, *image, RenderParams(PixelRect{0, 1, 4, 2}), frame, ImagePlacement(frame),
                                     513),
                  S_OK);
        rendered = dc.Image()->copy(0, 1, 4, 1);
    }

    // Deletes the folder with the profiles when the fixture is destroyed, which comes after
    // TearDown.
    QTemporaryDir dir;
    QString printer, srgbPrinter, monitor, saved;
    int savedTo = 0;
};

cmsHPROFILE BuiltInSrgb()
{
    // The static pointer keeps the space alive, and with it the profile handle returned. Callers
    // must not close that handle, as later cases use it again.
    static ColorSpacePtr space = GetStandardColorSpace(1);
    return static_cast<cmsHPROFILE>(space->GetHandle(0)->Profile());
}

} // namespace

TEST_F(RenderDeviceTest, EachPictureIsManagedByDeviceAndSourceSpace)
{
    enum Device { Printer, Monitor };
    enum Expect { Unchanged, ToPrinter, SourceToMonitor, PrinterToMonitor, Proofed };
    // A bitmapSpace of 1 is sRGB; -1 means the pixels are already in the printer's space. Proofing
    // therefore changes the result in one combination, a monitor showing a picture with a space of
    // its own: simulating the printer adds nothing to colours that are the printer's already.
    const struct
    {
        Device device;
        bool proofing;
        int bitmapSpace;
        bool srgbOutput;
        Expect expect;
    } cases[] = {
        {Printer, false, 1, true, Unchanged},   // the printer's own space: data sent as it is
        {Printer, false, -1, false, Unchanged}, // pictures in the printer's space
        {Printer, false, 1, false, ToPrinter},
        {Printer, true, 1, false, ToPrinter},   // printers are never proofed
        {Monitor, false, -1, false, PrinterToMonitor},
        {Monitor, false, 1, false, SourceToMonitor},
        {Monitor, true, -1, false, PrinterToMonitor},
        {Monitor, true, 1, false, Proofed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        UseOutputProfile(c.srgbOutput ? srgbPrinter : printer);
        auto dc = DeviceContext::CreateImage(4, 2, 300, 300);
        ASSERT_TRUE(dc);
        // A monitor's target profile comes from its context, a printer's from the print
        // configuration set above.
        if (c.device == Monitor)
            ASSERT_TRUE(dc->SetICMProfile(monitor));
        QImage direct, rendered;
        std::unique_ptr<RenderDevice> device;
        if (c.device == Printer)
            device = std::make_unique<PrinterDevice>(dc.get(), Settings(true, c.proofing, c.bitmapSpace));
        else
            device = std::make_unique<DisplayDevice>(dc.get(), Settings(true, c.proofing, c.bitmapSpace));
        DrawBoth(*device, *dc, direct, rendered);

        cmsHPROFILE printerProfile = cmsOpenProfileFromFile(printer.toLocal8Bit().constData(), "r");
        QImage expected;
        switch (c.expect) {
        case Unchanged: expected = Swatch(); break;
        case ToPrinter: expected = Reference(BuiltInSrgb(), printer, QString(), 0); break;
        case SourceToMonitor: expected = Reference(BuiltInSrgb(), monitor, QString(), 0); break;
        case PrinterToMonitor: expected = Reference(printerProfile, monitor, QString(), 0); break;
        case Proofed: expected = Reference(BuiltInSrgb(), monitor, printer, 0); break;
        }
        cmsCloseProfile(printerProfile);
        // Guards the test itself: if the reference equalled the swatch, a device that converted
        // nothing would pass.
        if (c.expect != Unchanged)
            EXPECT_NE(expected, Swatch());
        EXPECT_EQ(direct, expected);
        EXPECT_EQ(rendered, expected);
        // Shows which path was taken as well as the colours: the last case has a proof context,
        // the seven before it have none, even where SoftProofing is on.
        EXPECT_EQ(device->GetProofContext() != nullptr, c.expect == Proofed);
    }
}

TEST_F(RenderDeviceTest, TheContextGetsItsStateBackAndTheProofContextIsMadeOnce)
{
    auto dc = DeviceContext::CreateImage(4, 2, 96, 96);
    ASSERT_TRUE(dc);
    ASSERT_TRUE(dc->SetICMProfile(monitor));
    // The context starts with its own profile, colour space 2 and management off, so that a state
    // merely reset to defaults would not pass the checks at the end.
    const ColorSpacePtr before = GetStandardColorSpace(2);
    dc->SetColorSpace(before->GetHandle(0));
    dc->SetICMMode(ICM_OFF);
    {
        // The inner scope matters, because the device gives the state back in its destructor.
        DisplayDevice device(dc.get(), Settings(true, true, 1));
        QImage direct, rendered;
        DrawBoth(device, *dc, direct, rendered);
        const DeviceContext* proof = device.GetProofContext();
        ASSERT_NE(proof, nullptr);
        // While the device lives, the context refers to its proof context; the link has to be gone
        // afterwards, or the context would point to a destroyed object.
        EXPECT_EQ(dc->GetIcmState().proofContext, proof);
        DrawBoth(device, *dc, direct, rendered);
        EXPECT_EQ(device.GetProofContext(), proof);
    }
    // ICM_QUERY returns the current mode without changing it.
    EXPECT_EQ(dc->SetICMMode(ICM_QUERY), ICM_OFF);
    EXPECT_EQ(dc->GetICMProfile(), monitor);
    EXPECT_EQ(dc->GetColorSpace(), before->GetHandle(0));
    EXPECT_EQ(dc->GetIcmState().proofContext, nullptr);
}

TEST_F(RenderDeviceTest, DisabledManagementDrawsUnchangedWithoutAProfile)
{
    UseOutputProfile(QString());
    auto dc = DeviceContext::CreateImage(4, 2, 96, 96);
    ASSERT_TRUE(dc);
    // Management is switched on first, so the device has to switch it off for drawing and on again
    // when it goes.
    dc->SetICMMode(ICM_ON);
    {
        PrinterDevice device(dc.get(), Settings(false, false, 1));
        QImage direct, rendered;
        DrawBoth(device, *dc, direct, rendered);
        EXPECT_EQ(direct, Swatch());
        EXPECT_EQ(rendered, Swatch());
        EXPECT_EQ(dc->SetICMMode(ICM_QUERY), ICM_OFF);
    }
    EXPECT_EQ(dc->SetICMMode(ICM_QUERY), ICM_ON);
}

TEST_F(RenderDeviceTest, FailuresAreResults)
{
    ImageSourceSpace space(nullptr);
    const auto bitmap = SwatchBitmap();
    // No context: nothing is drawn.
    PrinterDevice none(nullptr, Settings(true, false, 1));
    EXPECT_EQ(none.GetDC(), nullptr);
    EXPECT_EQ(none.DrawBitmap(space, *bitmap, QRect(0, 0, 4, 1), QRect(0, 0, 4, 1), SRCCOPY), E_FAIL);

    // Managed without an output profile: every managed picture fails, by the call-back too.
    UseOutputProfile(QString());
    // This context has one row, so the frame below is centred on y = 0.5 rather than 1.5.
    auto dc = DeviceContext::CreateImage(4, 1, 96, 96);
    PrinterDevice device(dc.get(), Settings(true, false, 1));
    // The getter throws, while RenderImage reports the same lack of a profile as an HRESULT;
    // callers of the two need different handling.
    EXPECT_THROW(device.GetPrinterProfile(), CMyException);
    const auto image = Image::Create();
    ASSERT_EQ(image->AttachBitmap(bitmap), S_OK);
    const ImageFrame frame(0, 2, 0.5, 4, 1);
    EXPECT_EQ(device.RenderImage(space, *image, RenderParams(PixelRect{0, 0, 4, 1}), frame, ImagePlacement(frame), 513),
              kNoProfile);
    // The pixel is still the white of the new image, so the failure came before anything was
    // drawn.
    EXPECT_EQ(dc->Image()->pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_THROW(device.GetProofProfile(), CMyException);
}
