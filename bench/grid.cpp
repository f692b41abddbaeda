// How fast the grid fills, scrolls and paints at the size of a long files list: 10,000 rows of
// five typed columns under a heading row, in a 640 x 480 window. Scrolling is line by line over
// the first thousand rows, then page by page back up from the end, each step painted into an
// off-screen picture as a window repaint would be; only the visible cells are drawn, so a step
// costs the same at row 10 and at row 9,990.
//
//   bench_grid [--rows N]

#include "Lumo/controls/CGridCtrl.h"

#include "BenchWidgets.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <chrono>
#include <cstdio>

namespace
{

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Paints the whole client as a repaint of the window would.
void Paint(CGridCtrl& grid, QImage& target)
{
    QPainter painter(&target);
    grid.PaintGrid(painter, target.rect());
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    const int rows = CountOption(QCoreApplication::arguments(), QStringLiteral("--rows"), 10000);

    CGridCtrl grid;
    grid.resize(640, 480);
    grid.show();
    const int types[] = {GCT_TEXT, GCT_INTEGER, GCT_REAL, GCT_CHECKBOX, GCT_CURRENCY};

    auto start = Clock::now();
    grid.SetRedraw(false);
    grid.SetColumnCount(5);
    for (int c = 0; c < 5; ++c) {
        GridItem defaults;
        defaults.mask = GVIF_TYPE;
        defaults.type = types[c];
        defaults.typeParam = 2;
        grid.SetColumnDefaults(c, defaults);
        grid.SetColumnWidth(c, 120);
    }
    grid.SetRowCount(rows + 1);
    grid.SetHeaderRowCount(1);
    for (int r = 1; r <= rows; ++r) {
        grid.SetItemText(r, 0, QStringLiteral("Picture %1.jpg").arg(r));
        grid.SetItemValue(r, 1, Variant(LONG(r)));
        grid.SetItemValue(r, 2, Variant(r * 0.25));
        grid.SetItemValue(r, 3, Variant(r % 2 == 0));
        grid.SetItemValue(r, 4, Variant(Currency(LONGLONG(r) * 12500)));
    }
    grid.SetRedraw(true, true);
    const double fill = MsSince(start);

    QImage target(grid.viewport()->size(), QImage::Format_RGB32);
    Paint(grid, target);

    // Line steps over the first thousand rows, then the thumb to the end and pages back up.
    int lineSteps = 0;
    start = Clock::now();
    while (lineSteps < 1000 && grid.GetScrollPos(SB_VERT) < grid.GetScrollLimit(SB_VERT)) {
        grid.OnVScroll(SB_LINEDOWN);
        Paint(grid, target);
        ++lineSteps;
    }
    const double lines = MsSince(start);
    grid.OnVScroll(SB_THUMBTRACK, grid.GetScrollLimit(SB_VERT));

    int pageSteps = 0;
    start = Clock::now();
    while (grid.GetScrollPos(SB_VERT) > 0) {
        grid.OnVScroll(SB_PAGEUP);
        Paint(grid, target);
        ++pageSteps;
    }
    const double pages = MsSince(start);

    start = Clock::now();
    for (int r = rows; r > 0; r -= 97)
        grid.ScrollCellIntoView(r, 4);
    const double jumps = MsSince(start);

    std::printf("grid of %d rows x 5 columns, client %dx%d\n", rows, target.width(), target.height());
    std::printf("  fill:              %8.1f ms\n", fill);
    std::printf("  line down + paint: %8.3f ms per step (%d steps)\n", lines / std::max(1, lineSteps), lineSteps);
    std::printf("  page up + paint:   %8.3f ms per step (%d steps)\n", pages / std::max(1, pageSteps), pageSteps);
    std::printf("  scroll into view:  %8.3f ms per call\n", jumps / std::max(1, rows / 97));
    return 0;
}
