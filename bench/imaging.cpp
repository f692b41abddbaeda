// Times the bitmap path of the print engine on one picture: header, preview decode, load at 24
// bits, resample, look-up table, sharpen, turn and save, in megapixels per second per step; then
// the whole print path (a JPEG printed onto 8 x 10 in at 300 dpi: load at the device size,
// resample, table, sharpen, turn, TIFF) in a process of its own, its wall time and peak memory
// beside libvips's and ImageMagick's command-line tools doing the same steps, and the preview
// decode beside djpeg's 1/8 scale, each when installed (nothing is installed from here).
//
//   bench_imaging [picture] [--size WxH] [--format CODE] [--quality CODE] [--kernel K]
//
// Without a picture a 6000 x 4000 photograph-like picture is generated and written as a JPEG
// to a temporary file first. --size is the resample target of the step timings (default
// 1800x1200, a 6 x 4 inch print at 300 dpi); --format the output format code of those steps
// (default 10, JPEG). The print path always writes TIFF at 3000 x 2400 (10 x 8 in, the picture's
// aspect kept inside it).

#include "BenchPictures.h"
#include "imaging/Bitmap.h"
#include "imaging/BitmapFileInfo.h"
#include "imaging/BitmapFormat.h"
#include "imaging/LutTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
void Report(const char* step, double megapixels, qint64 nanoseconds)
{
    const double seconds = nanoseconds / 1e9;
    std::printf("%-16s %8.2f MP %9.3f s %9.1f MP/s\n", step, megapixels, seconds, seconds > 0 ? megapixels / seconds : 0.0);
    std::fflush(stdout);
}

bool Step(const char* step, double megapixels, const std::function<HRESULT()>& work)
{
    QElapsedTimer timer;
    timer.start();
    const HRESULT hr = work();
    const qint64 ns = timer.nsecsElapsed();
    if (FAILED(hr)) {
        std::fprintf(stderr, "%s failed: 0x%08x\n", step, static_cast<unsigned>(hr));
        return false;
    }
    Report(step, megapixels, ns);
    return true;
}

double Mp(const QSize& s)
{
    return s.width() * static_cast<double>(s.height()) / 1e6;
}

LutTable PrintTable()
{
    LutTable table;
    table.entries = 256;
    table.channels = 4;
    table.bytes.resize(256 * 4);
    for (int c = 0; c < 4; ++c)
        for (int e = 0; e < 256; ++e)
            table.bytes[c * 256 + e] = static_cast<char>(std::lround(255 * std::pow(e / 255.0, c == 0 ? 0.9 : 1.0 + 0.05 * c)));
    return table;
}

// What a finished child process cost.
struct Run
{
    bool ok = false;
    double seconds = 0;
    double peakMiB = 0;
};

// Runs a command, waits for it and reads its wall time and peak resident memory.
Run Spawn(const QStringList& command)
{
    std::vector<QByteArray> bytes;
    for (const QString& a : command)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    Run run;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.peakMiB = usage.ru_maxrss / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// A chain of commands run one after the other: the times add up, the peak is the largest.
Run Chain(const std::vector<QStringList>& commands)
{
    Run total;
    total.ok = true;
    for (const QStringList& c : commands) {
        const Run r = Spawn(c);
        total.ok = total.ok && r.ok;
        total.seconds += r.seconds;
        total.peakMiB = std::max(total.peakMiB, r.peakMiB);
    }
    return total;
}

// The tool's path when it is installed and is what it says it is; empty otherwise.
QString Tool(const QStringList& names, const QString& versionArgument, const QString& mark)
{
    for (const QString& name : names) {
        const QString path = QStandardPaths::findExecutable(name, {"/usr/bin", "/usr/local/bin", "/bin"});
        if (path.isEmpty())
            continue;
        // A stand-in of the same name must not be taken for the tool.
        QTemporaryDir dir;
        const QString out = dir.filePath("version");
        const QString shell = QStringLiteral("%1 %2 > %3 2>&1").arg(path, versionArgument, out);
        if (!Spawn({"sh", "-c", shell}).ok)
            continue;
        QFile f(out);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(mark.toLatin1()))
            return path;
    }
    return {};
}

void ReportRun(const char* what, const Run& run, const Run& ours)
{
    if (!run.ok) {
        std::printf("%-28s failed\n", what);
        return;
    }
    std::printf("%-28s %8.3f s %8.1f MiB peak", what, run.seconds, run.peakMiB);
    if (ours.ok && &run != &ours)
        std::printf("   ours/theirs: time %.2fx, memory %.2fx", ours.seconds / run.seconds, ours.peakMiB / run.peakMiB);
    std::printf("\n");
    std::fflush(stdout);
}

// The print path alone, as the print engine runs it: the process the comparison times.
int PrintPath(const QString& input, const QString& output, const QSize& device)
{
    BitmapFileInfo info;
    if (FAILED(info.Open(input)))
        return 1;
    // The picture's aspect kept inside the device size.
    const double f = std::min(device.width() / static_cast<double>(info.Size().width()),
                              device.height() / static_cast<double>(info.Size().height()));
    const QSize target(std::max(1, static_cast<int>(std::lround(info.Size().width() * f))),
                       std::max(1, static_cast<int>(std::lround(info.Size().height() * f))));
    Bitmap bitmap;
    bitmap.SetNeededSize(target);
    if (FAILED(bitmap.LoadFile(input, 24)) || FAILED(bitmap.Resample(target.width(), target.height(), 24)) ||
        FAILED(bitmap.ApplyTable(PrintTable())) || FAILED(bitmap.Sharpen(3, 100)) || FAILED(bitmap.Turn(0.25f)) ||
        FAILED(bitmap.SaveFile(output, BitmapFormat::Tiff, 0, 0)))
        return 1;
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == "--generate") {
        Bitmap source;
        source.AttachDib(GeneratedPhotograph(6000, 4000));
        source.SetResolution(300, 300);
        return FAILED(source.SaveFile(args[1], BitmapFormat::Jpeg, 0, 2)) ? 1 : 0;
    }
    if (args.size() == 4 && args[0] == "--print-path") {
        const QStringList wh = args[3].split('x');
        return PrintPath(args[1], args[2], QSize(wh.value(0).toInt(), wh.value(1).toInt()));
    }
    QString input;
    QSize target(1800, 1200);
    int format = BitmapFormat::Jpeg;
    int quality = 2;
    int kernel = 3;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == "--size") {
            const QStringList wh = value.split('x');
            target = QSize(wh.value(0).toInt(), wh.value(1).toInt());
            ++i;
        } else if (a == "--format") {
            format = value.toInt();
            ++i;
        } else if (a == "--quality") {
            quality = value.toInt();
            ++i;
        } else if (a == "--kernel") {
            kernel = value.toInt();
            ++i;
        } else {
            input = a;
        }
    }
    if (target.isEmpty() || !BitmapFormat::IsWritable(format)) {
        std::fprintf(stderr, "usage: bench_imaging [picture] [--size WxH] [--format CODE] [--quality CODE] [--kernel K]\n");
        return 2;
    }

    QTemporaryDir dir;
    const QString self = QCoreApplication::applicationFilePath();
    if (input.isEmpty()) {
        // Made by a child, so this process stays small: the tools it starts below inherit its
        // peak memory in their own figures (the kernel counts it across exec).
        input = dir.filePath("generated.jpg");
        if (!Spawn({self, "--generate", input}).ok) {
            std::fprintf(stderr, "cannot write the generated picture\n");
            return 1;
        }
        std::printf("input: generated 6000 x 4000 JPEG\n");
    } else {
        std::printf("input: %s\n", qPrintable(input));
    }

    BitmapFileInfo info;
    if (!Step("header", 0, [&] { return info.Open(input); }))
        return 1;
    const QSize size = info.Size();
    std::printf("picture: %d x %d, format %d, %.1f MB on disk\n", size.width(), size.height(), info.FormatCode(),
                QFileInfo(input).size() / 1e6);

    const double tf = std::sqrt(131072.0 / (size.width() * static_cast<double>(size.height()) * 3));
    const QSize thumbnail(std::max(1, static_cast<int>(size.width() * tf)), std::max(1, static_cast<int>(size.height() * tf)));

    // The whole print path in processes of their own, side by side.
    const QSize device(3000, 2400);
    const double fit = std::min(device.width() / static_cast<double>(size.width()), device.height() / static_cast<double>(size.height()));
    const QSize print(static_cast<int>(std::lround(size.width() * fit)), static_cast<int>(std::lround(size.height() * fit)));
    std::printf("\nprint path: %d x %d -> %d x %d, table, sharpen, turn, TIFF\n", size.width(), size.height(),
                print.width(), print.height());
    const QString tiff = dir.filePath("print.tif");
    Run ours = Spawn({self, "--print-path", input, tiff, QStringLiteral("%1x%2").arg(device.width()).arg(device.height())});
    for (int i = 0; i < 2; ++i) { // the best of three, as for the others
        const Run again = Spawn({self, "--print-path", input, tiff, QStringLiteral("%1x%2").arg(device.width()).arg(device.height())});
        if (again.ok && again.seconds < ours.seconds)
            ours = again;
    }
    ReportRun("ours", ours, ours);
    const auto best = [](const std::function<Run()>& run) {
        Run b = run();
        for (int i = 0; i < 2; ++i) {
            const Run r = run();
            if (r.ok && (!b.ok || r.seconds < b.seconds))
                b = r;
        }
        return b;
    };
    const QString vips = Tool({"vips"}, "--version", "vips-");
    if (!vips.isEmpty()) {
        const QString scale = QString::number(fit, 'f', 6);
        const QString a = dir.filePath("a.v"), b = dir.filePath("b.v");
        const Run run = best([&] {
            return Chain({{vips, "resize", input, a, scale, "--kernel", "lanczos3"},
                          {vips, "sharpen", a, b},
                          {vips, "rot", b, tiff, "d90"}});
        });
        ReportRun("libvips (resize, sharpen, rot)", run, ours);
    } else {
        std::printf("libvips: not installed\n");
    }
    const QString magick = Tool({"magick", "convert-im6.q16", "convert"}, "-version", "ImageMagick");
    if (!magick.isEmpty()) {
        const QString geometry = QStringLiteral("%1x%2!").arg(print.width()).arg(print.height());
        const Run run = best([&] {
            return Spawn({magick, input, "-filter", "Lanczos", "-resize", geometry, "-unsharp", "0x1", "-rotate", "-90",
                          "-compress", "none", tiff});
        });
        ReportRun("ImageMagick (one convert)", run, ours);
    } else {
        std::printf("ImageMagick: not installed\n");
    }

    // The preview decode beside djpeg's 1/8 scale.
    if (BitmapFormat::WriteCode(info.FormatCode()) == BitmapFormat::Jpeg ||
        BitmapFormat::WriteCode(info.FormatCode()) == BitmapFormat::JpegProgressive) {
        const QString djpeg = Tool({"djpeg"}, "-version", "libjpeg");
        double previewSeconds = 1e9;
        for (int i = 0; i < 5; ++i) {
            Bitmap p;
            p.SetDecodeSize(thumbnail);
            QElapsedTimer timer;
            timer.start();
            if (FAILED(p.LoadFile(input, 24)))
                break;
            previewSeconds = std::min(previewSeconds, timer.nsecsElapsed() / 1e9);
        }
        std::printf("\npreview decode (ours)         %8.4f s\n", previewSeconds);
        if (!djpeg.isEmpty()) {
            const Run run = best([&] { return Spawn({djpeg, "-scale", "1/8", "-outfile", "/dev/null", input}); });
            if (run.ok)
                std::printf("djpeg -scale 1/8              %8.4f s   ours/theirs: %.2fx\n", run.seconds, previewSeconds / run.seconds);
        } else {
            std::printf("djpeg: not installed\n");
        }
    }

    std::printf("\nsteps in this process:\n");
    // A preview as the file lists load it: decoded small, never at full size.
    Bitmap preview;
    preview.SetDecodeSize(thumbnail);
    if (!Step("preview decode", Mp(size), [&] { return preview.LoadFile(input, 24); }))
        return 1;

    Bitmap bitmap;
    if (!Step("load 24 bits", Mp(size), [&] { return bitmap.LoadFile(input, 24); }))
        return 1;
    if (!Step("resample", Mp(size), [&] { return bitmap.Resample(target.width(), target.height(), 24); }))
        return 1;

    const LutTable table = PrintTable();
    if (!Step("table", Mp(target), [&] { return bitmap.ApplyTable(table); }))
        return 1;
    if (!Step("sharpen", Mp(target), [&] { return bitmap.Sharpen(kernel, 100); }))
        return 1;
    if (!Step("turn", Mp(target), [&] { return bitmap.Turn(0.25f); }))
        return 1;
    const QString output = dir.filePath("output");
    if (!Step("save", Mp(target), [&] { return bitmap.SaveFile(output, format, 0, quality); }))
        return 1;

    // The same passes at full size, as a page rendered at print resolution meets them.
    Bitmap full;
    if (FAILED(full.LoadFile(input, 24)))
        return 1;
    Step("table full", Mp(size), [&] { return full.ApplyTable(table); });
    Step("sharpen full", Mp(size), [&] { return full.Sharpen(kernel, 100); });
    Step("turn full", Mp(size), [&] { return full.Turn(0.25f); });
    Step("save full", Mp(size), [&] { return full.SaveFile(output, format, 0, quality); });

    return 0;
}
