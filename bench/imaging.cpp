// Times the bitmap path of the print engine on one picture: header, preview decode, load at 24
// bits, resample, look-up table, sharpen, turn and save, in megapixels per second per step.
//
//   bench_imaging [picture] [--size WxH] [--format CODE] [--quality CODE] [--kernel K]
//
// Without a picture a 6000 x 4000 photograph-like picture is generated and written as a JPEG
// to a temporary file first. --size is the resample target (default 1800x1200, a 6 x 4 inch print
// at 300 dpi); --format the output format code (default 10, JPEG).

#include "BenchPictures.h"
#include "imaging/Bitmap.h"
#include "imaging/BitmapFileInfo.h"
#include "imaging/BitmapFormat.h"
#include "imaging/LutTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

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
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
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
    if (input.isEmpty()) {
        input = dir.filePath("generated.jpg");
        if (!WriteGeneratedJpeg(input))
            return 1;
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

    // A preview as the file lists load it: decoded small, never at full size.
    Bitmap preview;
    const double f = std::sqrt(131072.0 / (size.width() * static_cast<double>(size.height()) * 3));
    preview.SetDecodeSize(QSize(std::max(1, static_cast<int>(size.width() * f)), std::max(1, static_cast<int>(size.height() * f))));
    if (!Step("preview decode", Mp(size), [&] { return preview.LoadFile(input, 24); }))
        return 1;

    Bitmap bitmap;
    if (!Step("load 24 bits", Mp(size), [&] { return bitmap.LoadFile(input, 24); }))
        return 1;
    if (!Step("resample", Mp(size), [&] { return bitmap.Resample(target.width(), target.height(), 24); }))
        return 1;

    LutTable table;
    table.entries = 256;
    table.channels = 4;
    table.bytes.resize(256 * 4);
    for (int c = 0; c < 4; ++c)
        for (int e = 0; e < 256; ++e)
            table.bytes[c * 256 + e] = static_cast<char>(std::lround(255 * std::pow(e / 255.0, c == 0 ? 0.9 : 1.0 + 0.05 * c)));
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
