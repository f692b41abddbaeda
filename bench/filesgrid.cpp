// How the Manual tab's files grid keeps up with a large folder: 10,000 bitmap files arriving in
// scan order (not sorted) are placed by bisection, the loader asks for its next file after every
// load, and the grid is scrolled page by page with every visible thumbnail drawn. Thumbnails come
// from the files' icons: nothing is read from disk here.
//
//   bench_filesgrid [--files N]

#include "Lumo/app/CFilesCtl.h"
#include "Lumo/app/GeneralSettings.h"
#include "Lumo/jobs/CImageFile.h"
#include "Lumo/jobs/CImageSource.h"
#include "imaging/Bitmap.h"

#include "BenchWidgets.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <random>

namespace
{

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class BenchFile : public CImageFile
{
public:
    using CImageFile::CImageFile;
    bool IsScript() const override { return false; }
    std::unique_ptr<Bitmap> LoadPreviewBitmap() override { return nullptr; }
};

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    const int count = CountOption(QCoreApplication::arguments(), QStringLiteral("--files"), 10000);

    FilesSortBy = 1;
    FilesSortNumerically = true;
    FilesSortReverse = false;
    std::vector<std::shared_ptr<CImageFile>> files;
    files.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("IMG_%1.jpg").arg(i);
        files.push_back(std::make_shared<BenchFile>(std::make_shared<CImageSource>("/bench/" + name), name));
    }
    std::shuffle(files.begin(), files.end(), std::mt19937(7));

    CFilesCtl grid;
    grid.resize(300, 600);
    grid.show();

    auto start = Clock::now();
    for (const auto& file : files)
        grid.AddFile(file);
    const double add = MsSince(start);

    // The loader's walk: ask, load (a small flat preview), ask again.
    const int loads = std::min(count, 2000);
    start = Clock::now();
    for (int i = 0; i < loads; ++i) {
        const std::shared_ptr<CImageFile> next = grid.NextFileToLoad();
        if (!next)
            break;
        auto bitmap = std::make_unique<Bitmap>();
        QImage picture(64, 48, QImage::Format_RGB888);
        picture.fill(qRgb(120, 140, 160));
        bitmap->AttachDib(std::move(picture));
        next->SetPreview(std::move(bitmap));
    }
    const double next = MsSince(start);

    // Each row's thumbnail is drawn from its file once and kept: the first pass over the rows
    // makes them (reading back previews the cache swapped out), the second only copies them.
    QImage target(grid.viewport()->size(), QImage::Format_RGB32);
    const auto scroll = [&](int& pages) {
        grid.OnVScroll(SB_TOP);
        pages = 0;
        const auto begin = Clock::now();
        while (pages < 100 && grid.GetScrollPos(SB_VERT) < grid.GetScrollLimit(SB_VERT)) {
            QPainter painter(&target);
            grid.PaintGrid(painter, target.rect());
            painter.end();
            grid.OnVScroll(SB_PAGEDOWN);
            ++pages;
        }
        return MsSince(begin);
    };
    int pages = 0;
    const double firstPaint = scroll(pages);
    const double paint = scroll(pages);

    std::printf("files grid of %d files, client %dx%d\n", count, target.width(), target.height());
    std::printf("  add in scan order:     %8.3f ms per file\n", add / count);
    std::printf("  next file + load:      %8.3f ms per file (%d files)\n", next / std::max(1, loads), loads);
    std::printf("  page down + paint:     %8.3f ms per page (%d pages), first time %.3f ms\n",
                paint / std::max(1, pages), pages, firstPaint / std::max(1, pages));
    return 0;
}
