// Times the print path of one bitmap page, step by step and end to end: a 24 MP JPEG in an
// 8 x 10 inch pack frame at 300 dpi, drawn through the printer device with colour management
// (sRGB source, a calibrated output profile), then the look-up table, sharpening and the JPEG
// file, as the bitmap destination writes it. Reports the times and the peak memory beside libvips
// doing the same steps on the same file when it is installed (bench/printpage_vips.sh runs both).
//
//   bench_printpage [picture.jpg]

#include "Lumo/colour/CColorManagement.h"
#include "Lumo/colour/ImageDrawing.h"
#include "Lumo/colour/ImageSourceSpace.h"
#include "Lumo/colour/PrinterDevice.h"
#include "Lumo/engine/BitmapPageDrawer.h"
#include "Lumo/engine/CPrintTask.h"
#include "Lumo/engine/CPrintToBitmap.h"
#include "Lumo/engine/PrintSnapshot.h"
#include "Lumo/jobs/CImageFileBitmap.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/CPageBitmap.h"
#include "Lumo/print/PrintConfig.h"
#include "BenchMeasures.h"
#include "BenchPictures.h"
#include "imaging/Bitmap.h"
#include "imaging/BitmapFormat.h"
#include "imaging/LutTable.h"
#include "imaging/LutTableVariant.h"
#include "platform/DeviceContext.h"
#include "platform/IcmColorSpace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace {

// main draws one page twice: first as separate calls timed one by one, then through CPrintTask
// with a BenchSnapshot that supplies the bitmap destination. Both runs share the opened picture,
// the pack, the look-up table and the output profile, so the process-wide colour and print
// settings must be set before the first drawing. The peak is reset between the runs to keep the
// first out of the second's figure. The libvips commands come last and read the same input and
// profile from disk.
constexpr int kDpi = 300;

// A wide-gamut printer-like profile (primaries of a wide RGB space, gamma 1.8).
bool WriteOutputProfile(const QString& path)
{
    LogColorSpace space;
    // One XYZ triple per primary: red, green, blue. The three X values add up to 0.9643, the Y
    // values to 1.0 and the Z values to 0.8252, close to the D50 white that ICC profiles are based
    // on; changed primaries should keep these sums.
    const double xyz[9] = {0.7161, 0.2587, 0.0000, 0.1009, 0.7247, 0.0518, 0.1473, 0.0166, 0.7734};
    // The endpoints are fixed point with 30 fraction bits, so 1.0 is 1073741824 and 0.7161 becomes
    // 768906520.
    for (int i = 0; i < 9; ++i)
        space.endpoints[i] = static_cast<LONG>(xyz[i] * 1073741824.0);
    // The gammas have 16 fraction bits: 1.8 * 65536 is 117964.8, cut to 117964.
    for (DWORD& g : space.gammas)
        g = static_cast<DWORD>(1.8 * 65536);
    QByteArray bytes;
    if (!CreateProfileFromLogColorSpace(space, QStringLiteral("Bench wide printer"), bytes))
        return false;
    QFile file(path);
    // A short write counts as a failure too. The file closes when it goes out of scope here,
    // before main passes its path on.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A print configuration held in memory. TakeEditedConfiguration does nothing, so the values main
// puts into settings stay as they are; they must be filled in before the task asks for a
// destination.
class BenchSnapshot : public PrintSnapshot
{
public:
    void TakeEditedConfiguration() override {}
    std::unique_ptr<CPrintTo> CreateDestination() override
    {
        return std::make_unique<CPrintToBitmap>(settings, BitmapPageDrawer::Printer());
    }
    CString GetDestinationNameUnc() const override { return QStringLiteral("Bitmap (JPEG)"); }
    bool GetBreakupJob() const override { return false; }
    int GetBreakupJobInto() const override { return 0; }
    void ForceCutMarks() override { settings.CutMarksOn = true; }

    DestinationSettings settings;
};

// Returns the time since the last start or restart and starts the next lap at once, so successive
// calls split a run into adjoining parts. Whatever stands between two calls is counted in the
// later one.
double Seconds(QElapsedTimer& timer)
{
    const double s = timer.nsecsElapsed() / 1e9;
    timer.restart();
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // value(1) gives an empty string when no argument was passed, where indexing would be out of
    // range.
    const QString input = InputOrGeneratedJpeg(app.arguments().value(1), dir);
    if (input.isEmpty())
        return 1;
    const QString profile = dir.filePath("printer.icc");
    if (!WriteOutputProfile(profile)) {
        std::fprintf(stderr, "cannot write the output profile\n");
        return 1;
    }
    const auto opened = OpenBitmapFile(input);
    if (!opened.second) {
        std::fprintf(stderr, "not a picture: %s\n", qPrintable(input));
        return 1;
    }
    // The settings are filled in completely before they are handed to the shared ColorManagement
    // object, which both runs draw with.
    auto settings = std::make_shared<CColorManagement::Settings>();
    settings->Enabled = true;
    settings->BitmapSpace = 1;
    ColorManagement.SetSettings(settings);
    EditedPrintConfig().ToWhat = 1;
    EditedPrintConfig().IcmProfileBitmap = profile;
    PrintingPrintConfig().IndexLineOnBitmap = false;

    CPacks::CPack pack(QStringLiteral("8x10"), QStringLiteral("8 x 10"));
    pack.AddLens(Lens{0, 0, 8, 10});
    // The lens stays 8 x 10; only the page is turned. A 6000 x 4000 picture gives a 10 x 8 inch
    // page and a 3000 x 2400 raster, while a square picture counts as portrait.
    const bool landscape = opened.second->GetPixelHeight() < opened.second->GetPixelWidth();
    const double pageW = landscape ? 10 : 8, pageH = landscape ? 8 : 10;
    const int rasterW = int(pageW * kDpi), rasterH = int(pageH * kDpi);
    std::printf("input %d x %d, frame %d x %d at %d dpi\n", opened.second->GetPixelWidth(),
                opened.second->GetPixelHeight(), rasterW, rasterH, kDpi);
    const Variant lut = GammaTable();

    // Step by step, as the page and the bitmap destination run them.
    {
        QElapsedTimer timer;
        timer.start();
        // The size is worked out before loading so that the picture need not be decoded larger
        // than the page can use. This lap covers both the calculation and the decoding.
        const QSize needed = CPageBitmap::NeededPictureSize(pack, opened.second->GetPixelWidth(),
                                                            opened.second->GetPixelHeight(), kDpi, kDpi, 1.0);
        std::shared_ptr<Bitmap> picture = opened.second->LoadBitmap(needed);
        if (!picture)
            return 1;
        const double decode = Seconds(timer);
        auto dc = DeviceContext::CreateImage(rasterW, rasterH, kDpi, kDpi);
        const double raster = Seconds(timer);
        HRESULT hr = E_FAIL;
        {
            // The device gets a bare pointer to dc, so this block ends it before TakeImage takes
            // the raster out of dc. Its destruction is counted in the drawing time.
            PrinterDevice device(dc.get());
            ImageSourceSpace space(opened.first);
            hr = DrawBitmapPage(device, space, QRect(0, 0, rasterW, rasterH), pack, picture, ImageCrop{},
                                ImageSize(3, pageW, pageH), 1, CString());
        }
        if (FAILED(hr)) {
            std::fprintf(stderr, "drawing failed: 0x%08X\n", unsigned(hr));
            return 1;
        }
        const double draw = Seconds(timer);
        // Drops the decoded picture before the page bitmap is processed, so that this function
        // does not hold both. The release and the handover of the raster fall into the table's
        // lap.
        picture.reset();
        Bitmap out;
        out.AttachDib(dc->TakeImage());
        out.ApplyLutTable(lut);
        const double table = Seconds(timer);
        out.Sharpen(3, 100);
        const double sharpen = Seconds(timer);
        out.SaveFile(dir.filePath("steps.jpg"), BitmapFormat::Jpeg, 0, 2);
        const double save = Seconds(timer);
        std::printf("steps: decode %.3f (at %d x %d), raster %.3f, colour-managed draw %.3f, table %.3f, "
                    "sharpen %.3f, JPEG %.3f s\n",
                    decode, needed.width(), needed.height(), raster, draw, table, sharpen, save);
    }

    // End to end through the print task and the bitmap destination.
    BenchSnapshot snapshot;
    snapshot.settings.OutputPath = dir.filePath("out");
    QDir().mkpath(snapshot.settings.OutputPath);
    snapshot.settings.BitmapDPI = kDpi;
    snapshot.settings.IndexLineBitmap.On = false;
    snapshot.settings.LutTable = lut;
    // The same table, radius and amount as in the single steps above, so that the two runs can be
    // compared.
    snapshot.settings.Sharpen = SharpenValues{true, 3, 100};
    auto page = std::make_shared<CPageBitmap>(opened.second, CString());
    page->SetPack(pack);
    // The opened picture and the settings are already in memory here, which is why the starting
    // value is printed beside the final peak.
    ResetPeak();
    const double before = PeakSelfMegabytes();
    QElapsedTimer timer;
    timer.start();
    {
        // The task lives in its own block so that its destruction is timed as well; the error text
        // has to be read before that.
        CPrintTask task(snapshot);
        task.PrintPage(page);
        if (!task.GetErrorText().isEmpty()) {
            std::fprintf(stderr, "print failed: %s\n", qPrintable(task.GetErrorText()));
            return 1;
        }
    }
    const double ours = timer.nsecsElapsed() / 1e9;
    std::printf("%-12s %8.3f s  peak %7.1f MB (at the start %.1f MB)\n", "quillmark", ours, PeakSelfMegabytes(),
                before);

    if (!QStandardPaths::findExecutable("vips").isEmpty()) {
        const QString a = dir.filePath("a.v"), b = dir.filePath("b.v"), c = dir.filePath("c.v");
        // Each command reads the file the one before it wrote. The thumbnail covers the frame and
        // is cropped at the centre, then come colour, gamma and sharpening, in the order of the
        // steps above.
        const double vips = RunTools(
            {{"vips", "thumbnail", input, a, QString::number(rasterW), "--height", QString::number(rasterH), "--crop",
              "centre"},
             {"vips", "icc_transform", a, b, profile, "--input-profile", "srgb"},
             {"vips", "gamma", b, c, "--exponent", "1.1"},
             {"vips", "sharpen", c, dir.filePath("vips.jpg[Q=90]")}});
        // A time of zero or less gives no line and no division. A ratio above 1 means this program
        // was slower: 1.2 s against 0.8 s prints 1.50. RUSAGE_CHILDREN reports the largest
        // finished child, not the sum of the four.
        if (vips > 0)
            std::printf("%-12s %8.3f s  peak %7.1f MB  ours/theirs %.2f\n", "libvips", vips,
                        PeakMegabytes(RUSAGE_CHILDREN), ours / vips);
    } else {
        std::printf("libvips not installed: no comparison\n");
    }
    return 0;
}
