// Times one page printed to a bitmap file end to end through the print task: a 24 MP JPEG laid
// onto 10 x 8 inches at 300 dpi, decoded at the size needed, drawn into the page's bitmap, then
// the look-up table, sharpening and a JPEG file, as the bitmap destination writes it. Reports the
// wall time and the peak memory of this process beside libvips and ImageMagick doing the same
// steps on the same file (when they are installed), with the ratios.
//
//   bench_printtobitmap [picture.jpg]
//
// The page here is drawn by a plain fitting drawer, without colour management on any side;
// bench_printpage times the page's own colour-managed drawing.

#include "Lumo/engine/BitmapPageDrawer.h"
#include "Lumo/engine/CPrintTask.h"
#include "Lumo/engine/CPrintToBitmap.h"
#include "Lumo/engine/PrintSnapshot.h"
#include "Lumo/jobs/CPage.h"
#include "BenchMeasures.h"
#include "BenchPictures.h"
#include "imaging/Bitmap.h"
#include "imaging/BitmapFileInfo.h"
#include "imaging/BitmapFormat.h"
#include "imaging/ImageSize.h"
#include "imaging/LutTable.h"
#include "imaging/LutTableVariant.h"
#include "platform/DeviceContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace {

// main prints one JpegPage through CPrintTask, whose snapshot hands its settings and a FitDrawer
// to the bitmap destination. The page carries just a path and a fixed size; the drawer takes that
// path, decodes the file and copies the picture centred into the page's bitmap, so decoding falls
// inside the timed part. The settings must be complete before the task starts. The command-line
// tools run after this process's own time and peak have been taken.
constexpr int kDpi = 300;
constexpr double kWidthInches = 10;
constexpr double kHeightInches = 8;

// Stands for a page without holding any pixels. Render and Clone give nothing, so this page can
// only be printed with a drawer that knows its type and reads path, as FitDrawer does.
class JpegPage : public CPage
{
public:
    explicit JpegPage(const QString& path) : CPage(nullptr, 1), path(path) {}
    std::unique_ptr<CPage> Clone() const override { return nullptr; }
    bool IsScript() const override { return false; }
    CString GetReference() const override { return QStringLiteral("bench"); }
    void GetSize(float out[2]) const override
    {
        out[0] = kWidthInches;
        out[1] = kHeightInches;
    }
    float GetWidth() const override { return kWidthInches; }
    float GetHeight() const override { return kHeightInches; }
    bool Render(RenderDevice&, const QRect&, const ImageSize&) override { return false; }

    QString path;
};

// The picture fitted into the page, decoded at the size it is drawn at.
class FitDrawer : public BitmapPageDrawer
{
public:
    // Returns false when the file cannot be opened, decoded or drawn; the bitmap is local, so the
    // decoded pixels are freed on every way out.
    bool Draw(CPage& page, DeviceContext& dc, const QRect& area, const ImageSize&, int, const ImageFrame&) override
    {
        // The cast is unchecked: this drawer may be given JpegPage objects only.
        const QString& path = static_cast<JpegPage&>(page).path;
        BitmapFileInfo info;
        if (FAILED(info.Open(path)))
            return false;
        // The largest size of the same shape that fits: 6000 x 4000 in an area of 3000 x 2400
        // becomes 3000 x 2000.
        const QSize fitted = info.Size().scaled(area.size(), Qt::KeepAspectRatio);
        Bitmap bitmap;
        // Must come before LoadFile, which does the decoding; set afterwards it could no longer
        // save time or memory.
        bitmap.SetDecodeSize(fitted);
        if (FAILED(bitmap.LoadFile(path, 24)))
            return false;
        // Half of the spare space goes before the picture: with 2000 of 2400 rows used it starts
        // 200 rows down. An odd spare pixel ends up on the right or at the bottom.
        const QRect dest(area.x() + (area.width() - fitted.width()) / 2,
                         area.y() + (area.height() - fitted.height()) / 2, fitted.width(), fitted.height());
        // The source rectangle is the bitmap's real size, not fitted, so a picture decoded at some
        // other size is still drawn whole and scaled to dest.
        return SUCCEEDED(bitmap.Draw(dc, dest, QRect(QPoint(0, 0), bitmap.Size()), SRCCOPY));
    }
};

// Passes main's settings and drawer on to the destination. Nothing is taken from the edited
// configuration, so a run depends on what main sets here.
class BenchSnapshot : public PrintSnapshot
{
public:
    explicit BenchSnapshot(FitDrawer& drawer) : m_drawer(drawer) {}
    void TakeEditedConfiguration() override {}
    std::unique_ptr<CPrintTo> CreateDestination() override
    {
        return std::make_unique<CPrintToBitmap>(settings, m_drawer);
    }
    CString GetDestinationNameUnc() const override { return QStringLiteral("Bitmap (JPEG)"); }
    bool GetBreakupJob() const override { return false; }
    int GetBreakupJobInto() const override { return 0; }
    void ForceCutMarks() override { settings.CutMarksOn = true; }

    DestinationSettings settings;

private:
    // Not owned. main declares the drawer before the snapshot, so it is destroyed after it.
    FitDrawer& m_drawer;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString input = InputOrGeneratedJpeg(app.arguments().value(1), dir);
    if (input.isEmpty())
        return 1;
    // Rejects an unreadable file before anything is timed, and supplies the size for the memory
    // figures below.
    BitmapFileInfo info;
    if (FAILED(info.Open(input))) {
        std::fprintf(stderr, "not a picture: %s\n", qPrintable(input));
        return 1;
    }
    const QSize picture = info.Size();
    // 300 * 10 and 300 * 8 give 3000 x 2400 pixels; the other tools are given the same numbers.
    const int pageWidth = int(kDpi * kWidthInches), pageHeight = int(kDpi * kHeightInches);
    std::printf("input %d x %d, page %d x %d at %d dpi\n", picture.width(), picture.height(), pageWidth, pageHeight,
                kDpi);

    FitDrawer drawer;
    BenchSnapshot snapshot(drawer);
    snapshot.settings.OutputPath = dir.filePath("out");
    QDir().mkpath(snapshot.settings.OutputPath);
    snapshot.settings.BitmapDPI = kDpi;
    snapshot.settings.IndexLineBitmap.On = false;
    snapshot.settings.LutTable = GammaTable();
    snapshot.settings.Sharpen = SharpenValues{true, 3, 100};
    // Reset after the setup and just before the timer, so that the peak belongs to the print
    // alone.
    ResetPeak();
    const double before = PeakSelfMegabytes();
    QElapsedTimer timer;
    timer.start();
    {
        CPrintTask task(snapshot);
        task.PrintPage(std::make_shared<JpegPage>(input));
        if (!task.GetErrorText().isEmpty()) {
            std::fprintf(stderr, "print failed: %s\n", qPrintable(task.GetErrorText()));
            return 1;
        }
    }
    const double ours = timer.nsecsElapsed() / 1e9;
    const double peak = PeakSelfMegabytes();
    // Three bytes a pixel, without row padding: 6000 x 4000 gives 68.7 MB and the page 20.6 MB.
    // They are a yardstick for the peak, which shows whether the picture was held at full size.
    // The conversion to double keeps the product from overflowing an int.
    const double decoded = picture.width() * double(picture.height()) * 3 / 1048576;
    const double raster = pageWidth * double(pageHeight) * 3 / 1048576;
    std::printf("%-12s %8.3f s  peak %7.1f MB (at the start %.1f MB; decoded picture %.1f MB, page %.1f MB)\n",
                "quillmark", ours, peak, before, decoded, raster);

    const QString size = QStringLiteral("%1x%2").arg(pageWidth).arg(pageHeight);
    if (!QStandardPaths::findExecutable("vips").isEmpty()) {
        const QString a = dir.filePath("a.v"), b = dir.filePath("b.v"), c = dir.filePath("c.v");
        // Without a crop the thumbnail keeps the picture's shape and may be smaller than the page,
        // so embed fills it up with white to the full page. Later steps then handle as many pixels
        // as the print does.
        const double vips = RunTools({{"vips", "thumbnail", input, a, QString::number(pageWidth), "--height",
                                       QString::number(pageHeight)},
                                      {"vips", "embed", a, b, "0", "0", QString::number(pageWidth),
                                       QString::number(pageHeight), "--extend", "white"},
                                      {"vips", "gamma", b, c, "--exponent", "1.1"},
                                      {"vips", "sharpen", c, dir.filePath("vips.jpg[Q=90]")}});
        // The guard also keeps the ratio from dividing by zero; below 1 means this program was
        // faster.
        if (vips > 0)
            std::printf("%-12s %8.3f s  peak %7.1f MB  ours/theirs %.2f\n", "libvips", vips,
                        PeakMegabytes(RUSAGE_CHILDREN), ours / vips);
    }
    if (!QStandardPaths::findExecutable("convert").isEmpty()) {
        // One process does all the steps, and convert applies its options in the order given: the
        // gravity and background must precede the extent that uses them, and the padding precedes
        // gamma and sharpening so that these work on the whole page.
        const double magick = RunTools({{"convert", input, "-resize", size, "-gravity", "center", "-background",
                                         "white", "-extent", size, "-gamma", "1.1", "-unsharp", "1x1+1+0",
                                         "-quality", "90", dir.filePath("magick.jpg")}});
        if (magick > 0)
            std::printf("%-12s %8.3f s  peak %7.1f MB  ours/theirs %.2f\n", "ImageMagick", magick,
                        PeakMegabytes(RUSAGE_CHILDREN), ours / magick);
    }
    return 0;
}
