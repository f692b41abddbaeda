/*
 * Checks where a grid places its cells, how it scrolls and what it paints. The geometry tests
 * compare cell origins, hits, visibility and scroll positions with numbers worked out from cells
 * of 50 x 20 pixels. The painting tests render the viewport to an image through Render and probe
 * single pixels with At, mostly on a PaintedGrid, whose colours tell backgrounds, lines and the
 * outside apart. Item states and display switches have to be set before rendering, because an
 * image shows the grid as it was at that moment. Sizes that depend on the font are computed from
 * its metrics and not written as constants.
 */
#include "Lumo/controls/CGridCtrl.h"

#include "GridTestSupport.h"
#include "platform/SystemMetrics.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace
{

using Cell = std::pair<int, int>;

QImage Render(CGridCtrl* grid)
{
    // The fixed 32-bit format makes pixel values comparable whatever format the platform's grab
    // delivers.
    return grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor At(const QImage& image, int x, int y)
{
    // Building the colour from a QRgb ignores alpha and makes it opaque, so it compares equal to
    // colours given as plain red, green and blue.
    return QColor(image.pixel(x, y));
}

TEST(CGridCtrlLayout, CellOriginsAndHitsFollowTheScrollPosition)
{
    GridWindow w(10, 3, 1, 1);
    CGridCtrl& g = *w.grid;
    QPoint origin;
    ASSERT_TRUE(g.GetCellTopLeft(1, 1, origin));
    // The fixed column takes x = 0..49 and the fixed row y = 0..19, so the body starts at (50,20).
    EXPECT_EQ(origin, QPoint(50, 20));
    QRect rect;
    ASSERT_TRUE(g.GetCellRectangle(2, 2, rect));
    EXPECT_EQ(rect, QRect(100, 40, 50, 20));

    struct Hit
    {
        QPoint point;
        bool fixedAllowed;
        Cell expected;
    };
    // Row and column are found separately: (150,30) is past the last column but still in row 1,
    // giving (1,-1). The point (149,59) is the last pixel of cell (2,2). With fixed cells not
    // allowed, a point on one gives (-1,-1).
    const Hit before[] = {
        {{10, 10}, true, {0, 0}},   {{10, 10}, false, {-1, -1}}, {{60, 30}, true, {1, 1}},
        {{149, 59}, true, {2, 2}},  {{150, 30}, true, {1, -1}},  {{60, -1}, true, {-1, 1}},
    };
    for (const Hit& h : before)
        EXPECT_EQ(g.HitTestCell(h.point, h.fixedAllowed), h.expected) << h.point.x() << "," << h.point.y();

    // One line down moves the body by the height of row 1, so row 2 takes its place at y = 20.
    g.OnVScroll(SB_LINEDOWN);
    EXPECT_EQ(g.GetFirstShownCell(), Cell(2, 1));
    // A cell scrolled out under the fixed rows has no position, and the call reports that by
    // returning false.
    EXPECT_FALSE(g.GetCellTopLeft(1, 1, origin));
    ASSERT_TRUE(g.GetCellTopLeft(2, 1, origin));
    EXPECT_EQ(origin, QPoint(50, 20));
    ASSERT_TRUE(g.GetCellTopLeft(0, 0, origin)); // fixed cells never scroll
    EXPECT_EQ(origin, QPoint(0, 0));
    EXPECT_EQ(g.HitTestCell({60, 30}), Cell(2, 1));
    // Without the second argument fixed cells are hit too.
    EXPECT_EQ(g.HitTestCell({10, 10}), Cell(0, 0));
}

TEST(CGridCtrlLayout, HiddenRowsAreHitOnlyWhereNoOtherRowIs)
{
    GridWindow w(4, 2);
    CGridCtrl& g = *w.grid;
    g.SetRowHeight(1, 0);
    g.SetRowHeight(3, 0);
    // Row 1 lies at 20 with row 2; row 3 at 40, past every row that has a height.
    EXPECT_EQ(g.HitTestCell({10, 21}).first, 2);
    // The hidden last row can be hit up to two pixels past its start at 40; at 43 there is no row
    // any more.
    EXPECT_EQ(g.HitTestCell({10, 41}).first, 3);
    EXPECT_EQ(g.HitTestCell({10, 42}).first, 3);
    EXPECT_EQ(g.HitTestCell({10, 43}).first, -1);
    // The shown range is one span of indices, so it includes the hidden rows 1 and 3.
    EXPECT_EQ(g.GetShownBodyRange(), (GridCellRange{0, 0, 3, 1}));
}

TEST(CGridCtrlLayout, ARowCutOffByLessThanAFifthOfARowCountsAsVisible)
{
    struct Case
    {
        int clientHeight;
        bool visible;
    };
    // Row 4 runs from 80 to 100.
    for (const Case c : {Case{97, true}, Case{96, true}, Case{95, false}, Case{100, true}}) {
        GridWindow w(6, 2, 0, 0, QSize(200, c.clientHeight));
        // The cases count in single pixels, so the viewport must have exactly the height asked
        // for, with nothing lost to a frame or scroll bar.
        ASSERT_EQ(w.grid->viewport()->height(), c.clientHeight);
        // At a height of 96 four of the row's 20 pixels are cut off and it still counts; at 95
        // five are cut and it does not.
        EXPECT_EQ(w.grid->IsCellInView(4, 1), c.visible) << c.clientHeight;
        EXPECT_FALSE(w.grid->IsCellInView(5, 1));
        EXPECT_TRUE(w.grid->IsCellInView(0, 0));
    }
    // Columns follow a looser rule: column 2 counts although only 20 of its 50 pixels fit into the
    // 120, because its start is inside.
    GridWindow narrow(2, 6, 0, 0, QSize(120, 60));
    EXPECT_TRUE(narrow.grid->IsCellInView(0, 2));  // starts at 100, inside the client
    EXPECT_FALSE(narrow.grid->IsCellInView(0, 3)); // starts at 150
}

TEST(CGridCtrlLayout, ScrollRequestsStayWithinTheLimit)
{
    // 9 body rows of 20 under one fixed row; the body shows 80 pixels, so the limit is 100.
    GridWindow w(10, 2, 1, 0);
    CGridCtrl& g = *w.grid;
    ASSERT_EQ(g.viewport()->height(), 100);
    EXPECT_EQ(g.GetScrollLimit(SB_VERT), 100);
    EXPECT_TRUE(g.verticalScrollBar()->isVisible());
    // Two columns of 50 fit into the client, so there is nothing to scroll sideways.
    EXPECT_FALSE(g.horizontalScrollBar()->isVisible());
    EXPECT_EQ(g.verticalScrollBar()->maximum(), 100);
    // A page is the height of the body without the fixed row: 100 - 20 = 80.
    EXPECT_EQ(g.verticalScrollBar()->pageStep(), 80);

    struct Step
    {
        int request;
        int expected;
    };
    // Each step starts where the last one ended, so the order matters. A page down from 20 gives
    // 100, a page down from 80 would give 160 and is cut to the limit of 100.
    const Step steps[] = {
        {SB_LINEDOWN, 20}, {SB_PAGEDOWN, 100}, {SB_LINEDOWN, 100}, {SB_LINEUP, 80},   {SB_PAGEUP, 0},
        {SB_LINEUP, 0},    {SB_BOTTOM, 100},   {SB_TOP, 0},        {SB_PAGEDOWN, 80}, {SB_PAGEDOWN, 100},
    };
    for (const Step& s : steps) {
        g.OnVScroll(s.request);
        EXPECT_EQ(g.GetScrollPos(SB_VERT), s.expected) << s.request;
        EXPECT_EQ(g.verticalScrollBar()->value(), s.expected);
    }
    // A tracked position is taken as it is and not rounded to a row. Body rows start at 0, 20, 40
    // and 60, so row 4 is the first at or after 45.
    g.OnVScroll(SB_THUMBTRACK, 45);
    EXPECT_EQ(g.GetScrollPos(SB_VERT), 45);
    EXPECT_EQ(g.GetFirstShownCell().first, 4); // the first row that starts at or after 45
    g.OnVScroll(SB_THUMBTRACK, 500);
    EXPECT_EQ(g.GetScrollPos(SB_VERT), 100);

    // A line up takes the height of the previous row that has one.
    g.OnVScroll(SB_TOP);
    g.SetRowHeight(3, 0);
    g.SetRowHeight(2, 30);
    // Row 1 now takes 0..19 and row 2 takes 20..49, while the hidden row 3 and row 4 both start at
    // 50. The first shown row is the one with a height, row 4.
    g.OnVScroll(SB_THUMBTRACK, 50);
    ASSERT_EQ(g.GetFirstShownCell().first, 4);
    g.OnVScroll(SB_LINEUP);
    // The hidden row 3 is passed over and row 2 gives the step: 50 - 30 = 20.
    EXPECT_EQ(g.GetScrollPos(SB_VERT), 20);
}

TEST(CGridCtrlLayout, TheWheelPostsLinesOrPages)
{
    GridWindow w(30, 2, 1, 0);
    CGridCtrl& g = *w.grid;
    // Starts well inside the range of 0 to 500 (29 body rows of 20 less the 80 shown), so no case
    // runs into an end.
    g.OnVScroll(SB_THUMBTRACK, 200);
    struct Case
    {
        int lines;
        int delta;
        int expected;
    };
    // The cases build on each other. The turn of -40 is kept until the -80 completes a notch of
    // 120, even though the line count is set again in between. A line count of -1 means whole
    // pages.
    const Case cases[] = {
        {3, 120, 140},   // three lines up
        {3, -120, 200},  // three lines down
        {1, -40, 200},   // less than a notch: waits
        {1, -80, 220},   // ... until the turns make one
        {-1, 120, 140},  // a page up (80)
        {-1, -240, 300}, // two pages down
    };
    for (const Case& c : cases) {
        g.SetWheelLines(c.lines);
        const int before = g.GetScrollPos(SB_VERT);
        TurnWheel(g.viewport(), c.delta);
        EXPECT_EQ(g.GetScrollPos(SB_VERT), before) << "scrolling is posted, not done at once";
        // Delivers the posted scroll requests; until then the position is unchanged.
        QCoreApplication::processEvents();
        EXPECT_EQ(g.GetScrollPos(SB_VERT), c.expected) << c.lines << " " << c.delta;
    }
}

TEST(CGridCtrlLayout, ScrollCellIntoViewBringsFarCellsIn)
{
    GridWindow w(1000, 8, 1, 1);
    CGridCtrl& g = *w.grid;
    // The target is far outside the view in both directions, so the rows and the columns have to
    // scroll.
    g.ScrollCellIntoView(700, 6);
    EXPECT_TRUE(g.IsCellInView(700, 6));
    QRect rect;
    ASSERT_TRUE(g.GetCellRectangle(700, 6, rect));
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the height less 1.
    EXPECT_LE(rect.bottom(), g.viewport()->height() - 1);
    EXPECT_LE(rect.right(), g.viewport()->width() - 1);
    // The jump must leave redrawing switched on, or the grid would stop painting afterwards.
    EXPECT_TRUE(g.GetRedraw());
    g.ScrollCellIntoView(3, 1);
    EXPECT_TRUE(g.IsCellInView(3, 1));
    // Scrolling back stops as soon as the cell is in view, which puts it first, right after the
    // fixed cells.
    EXPECT_EQ(g.GetFirstShownCell(), Cell(3, 1));
}

TEST(CGridCtrlLayout, FitToContentsMeasuresTextAndBoxes)
{
    GridWindow w(2, 2);
    CGridCtrl& g = *w.grid;
    g.SetItemText(0, 0, QStringLiteral("A rather long text"));
    g.FitColumnToContents(0);
    const QFontMetrics metrics(g.font());
    // The text gets a margin on both sides and two more pixels.
    EXPECT_EQ(g.GetColumnWidth(0),
              metrics.size(Qt::TextSingleLine, QStringLiteral("A rather long text")).width() + 2 * g.GetCellMargin() + 2);
    GridItem box;
    box.row = 1;
    box.column = 1;
    box.mask = GVIF_TYPE;
    box.type = GCT_CHECKBOX;
    g.SetItem(box);
    const QSize measured = g.MeasureCell(1, 1);
    // The taller of text and box sets the line, then come both margins and the height of the box
    // once more. Fitting the row adds another 2 pixels on top, as the column fit does.
    EXPECT_EQ(measured.height(),
              std::max(metrics.height(), g.GetCheckBoxSize().height()) + 2 * g.GetCellMargin() + g.GetCheckBoxSize().height());
    g.FitRowToContents(1);
    EXPECT_EQ(g.GetRowHeight(1), measured.height() + 2);
}

TEST(CGridCtrlLayout, TheFontSetsMarginAndDefaultSizes)
{
    // No window is needed here: the margin and the default sizes come from the font alone.
    CGridCtrl g;
    g.SetGridFont(TestFont());
    const QFontMetrics metrics(g.font());
    EXPECT_EQ(g.GetCellMargin(), metrics.horizontalAdvance(QLatin1Char(' ')));
    // Negative leading counts as 0. The high word of the dialog base units is the vertical one,
    // and multiplying before dividing keeps the precision: a unit of 16 gives 16 * 3 / 8 = 6.
    EXPECT_EQ(g.GetDefaultRowHeight(),
              metrics.height() + std::max(0, metrics.leading()) + ((GetDialogBaseUnits() >> 16) & 0xFFFF) * 3 / 8);
    EXPECT_EQ(g.GetDefaultColumnWidth(), 16 * metrics.averageCharWidth() + 2 * g.GetCellMargin());
    g.SetColumnCount(1);
    g.SetRowCount(1);
    LOGFONT bold = TestFont();
    bold.weight = FW_BOLD;
    // The cell was created under the old font and has none of its own, so it must report the
    // grid's new font.
    g.SetGridFont(bold);
    EXPECT_EQ(g.GetItemFont(0, 0), bold);
    EXPECT_EQ(g.font().weight(), QFont::Bold);
}

// Painting probes on a 3 x 3 grid with one fixed row and column, distinct colours everywhere.
struct PaintedGrid : GridWindow
{
    PaintedGrid() : GridWindow(3, 3, 1, 1)
    {
        grid->m_colBack = QColor(255, 255, 255);
        grid->m_colFixedBack = QColor(200, 200, 200);
        grid->m_colBeyond = QColor(255, 0, 0);
        grid->m_colGridLines = QColor(0, 0, 255);
        grid->m_colDisabledBack = QColor(0, 255, 255);
    }
};

TEST(CGridCtrlLayout, PaintsBackgroundsLinesAndSelection)
{
    PaintedGrid p;
    CGridCtrl& g = *p.grid;
    // Going through rgb() gives a plain opaque colour of the same kind that At returns; otherwise
    // the comparison could fail on how the colour is stored.
    const QColor highlight(GetSysColor(COLOR_HIGHLIGHT).rgb());
    g.SetItemState(1, 2, GVIS_SELECTED);
    g.SetItemState(2, 2, GVIS_SELECTED | GVIS_NOHILITE);
    GridItem green;
    green.row = 2;
    green.column = 1;
    green.mask = GVIF_BKCLR;
    green.backColour = RGB(0, 200, 0);
    g.SetItem(green);
    const QImage image = Render(&g);
    struct Probe
    {
        QPoint at;
        QColor expected;
        const char* what;
    };
    // A cell's lines lie in its own last column and row of pixels: column 1 spans 50..99 with its
    // line at 99, and row 1 spans 20..39 with its line at 39. The cells end at x = 150 and y = 60,
    // so 170 and 70 are beyond them.
    const Probe probes[] = {
        {{25, 10}, QColor(200, 200, 200), "fixed corner"},
        {{75, 10}, QColor(200, 200, 200), "fixed heading"},
        {{75, 30}, QColor(255, 255, 255), "body cell"},
        {{99, 30}, QColor(0, 0, 255), "vertical line"},
        {{75, 39}, QColor(0, 0, 255), "horizontal line"},
        {{125, 30}, highlight, "selected cell"},
        {{125, 50}, QColor(255, 255, 255), "selected, never highlighted"},
        {{75, 50}, QColor(0, 200, 0), "own back colour"},
        {{170, 30}, QColor(255, 0, 0), "beyond the columns"},
        {{75, 70}, QColor(255, 0, 0), "beyond the rows"},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(At(image, probe.at.x(), probe.at.y()), probe.expected) << probe.what;
    // The dark line under the fixed row and right of the fixed column.
    EXPECT_EQ(At(image, 75, 19).rgb(), GetSysColor(COLOR_3DDKSHADOW).rgb());

    g.m_gridLines = GVL_NONE;
    g.m_fillClient = true;
    const QImage plain = Render(&g);
    EXPECT_EQ(At(plain, 99, 30), QColor(255, 255, 255)) << "no vertical line";
    EXPECT_EQ(At(plain, 170, 30), QColor(255, 255, 255)) << "the cells fill the client";

    // Disabling overrides both the body colour and the highlight, so cell (1,2) looks like its
    // neighbour although its selected state is still set.
    g.setEnabled(false);
    const QImage disabled = Render(&g);
    EXPECT_EQ(At(disabled, 75, 30), QColor(0, 255, 255));
    EXPECT_EQ(At(disabled, 125, 30), QColor(0, 255, 255)) << "no selection on a disabled grid";
}

TEST(CGridCtrlLayout, TheFocusCellGetsAFrameWhileTheGridHasTheFocus)
{
    PaintedGrid p;
    CGridCtrl& g = *p.grid;
    g.MoveFocusCell(1, 1);
    // The old state is read and extended, so that bits set by moving the focus are kept.
    g.SetItemState(1, 1, g.GetItemState(1, 1) | GVIS_SELECTED);
    g.setFocus();
    ASSERT_TRUE(g.hasFocus());
    QImage image = Render(&g);
    // x = 50 is the left edge of cell (1,1), where the frame runs; x = 75 is its middle.
    EXPECT_EQ(At(image, 50, 30), QColor(Qt::black));
    EXPECT_EQ(At(image, 75, 30), QColor(255, 255, 255)) << "the frame case wins over the selection";
    // Without the frame the selected focus cell is highlighted like any other. The same happens
    // further down when the grid loses the keyboard focus.
    g.m_noFocusFrame = true;
    image = Render(&g);
    EXPECT_EQ(At(image, 50, 30).rgb(), GetSysColor(COLOR_HIGHLIGHT).rgb());
    g.m_noFocusFrame = false;
    p.window.other->setFocus();
    image = Render(&g);
    EXPECT_EQ(At(image, 50, 30).rgb(), GetSysColor(COLOR_HIGHLIGHT).rgb());
}

// The columns in row y where the check box frame (black) starts and ends.
std::pair<int, int> BoxSpan(const QImage& image, int y, int from, int to)
{
    // Both ends stay -1 when the row has no black pixel, which is how a missing box is recognised.
    int first = -1;
    int last = -1;
    for (int x = from; x < to; ++x) {
        if (At(image, x, y) == QColor(Qt::black)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

TEST(CGridCtrlLayout, BoxesSitCentredOrAtTheMarginAndShowTheirState)
{
    PaintedGrid p;
    CGridCtrl& g = *p.grid;
    // Columns 1 and 2 now span 50..109 and 110..169, each with 59 pixels in front of its line.
    g.SetColumnWidth(1, 60);
    g.SetColumnWidth(2, 60);
    for (int column : {1, 2}) {
        GridItem item;
        item.mask = GVIF_TYPE;
        item.type = GCT_CHECKBOX;
        for (int row : {1, 2}) {
            item.row = row;
            item.column = column;
            g.SetItem(item);
        }
    }
    g.SetItemValue(1, 1, Variant(true));  // no text: centred
    g.SetItemValue(1, 2, Variant(false)); // with text: at the margin
    g.SetItemText(1, 2, QStringLiteral(""));
    g.SetItemValue(2, 1, Variant());      // no value: no box
    const QImage image = Render(&g);
    // The drawn frame is one pixel larger each way than the size the grid reports.
    const QSize box = g.GetCheckBoxSize() + QSize(1, 1);
    // Row 1 has 19 pixels above its line. A drawn box 14 high would start at 20 + 5 / 2 = 22, as
    // the division rounds down.
    const int y = 20 + (19 - box.height()) / 2; // the top edge of the boxes

    const int centred = 50 + (59 - box.width()) / 2;
    EXPECT_EQ(BoxSpan(image, y, 50, 109), std::make_pair(centred, centred + box.width() - 1));
    const int margin = 110 + g.GetCellMargin();
    EXPECT_EQ(BoxSpan(image, y, 110, 169).first, margin);
    // The y of 49 is the middle of row 2, so it would cross the sides of a box centred there.
    EXPECT_EQ(BoxSpan(image, 40 + 9, 50, 109).first, -1) << "an empty value draws no box";

    // The tick leaves dark pixels inside the ticked box only.
    auto darkInside = [&](int left) {
        int dark = 0;
        // Two pixels are left out on each side, so that the frame itself is not counted as part of
        // the tick.
        for (int yy = y + 2; yy < y + box.height() - 2; ++yy)
            for (int xx = left + 2; xx < left + box.width() - 2; ++xx)
                dark += At(image, xx, yy) == QColor(Qt::black);
        return dark;
    };
    EXPECT_GT(darkInside(centred), 6);
    EXPECT_EQ(darkInside(margin), 0);
}

TEST(CGridCtrlLayout, PlusMinusBoxesShowPlusForFalse)
{
    PaintedGrid p;
    CGridCtrl& g = *p.grid;
    GridItem item;
    item.mask = GVIF_TYPE;
    item.type = GCT_PLUSMINUS;
    item.row = 1;
    for (int column : {1, 2}) {
        item.column = column;
        g.SetItem(item);
    }
    g.SetItemValue(1, 1, Variant(true));
    g.SetItemValue(1, 2, Variant(false));
    const QImage image = Render(&g);
    const QSize box = g.GetCheckBoxSize() + QSize(1, 1);
    const int top = 20 + (19 - box.height()) / 2;
    auto centre = [&](int left) { return QPoint(left + box.width() / 2, top + box.height() / 2); };
    // Of the 50 pixels of a cell the last is the line, so the box is centred in 49.
    auto left = [&](int cell) { return cell + (49 - box.width()) / 2; };
    const QPoint minus = centre(left(50));
    const QPoint plus = centre(left(100));
    // The horizontal bar is common to both signs, so the pixel above the centre is the one that
    // tells them apart.
    EXPECT_EQ(At(image, minus.x() - 2, minus.y()), QColor(Qt::black));
    EXPECT_EQ(At(image, minus.x(), minus.y() - 2), QColor(Qt::white)) << "'-' has no upright";
    EXPECT_EQ(At(image, plus.x(), plus.y() - 2), QColor(Qt::black)) << "'+' has one";
}

TEST(CGridCtrlLayout, HiddenRowsAreNotDrawnAndButtonsAskTheOwner)
{
    PaintedGrid p;
    CGridCtrl& g = *p.grid;
    g.SetRowHeight(1, 0);
    GridItem green;
    green.row = 2;
    green.column = 1;
    green.mask = GVIF_BKCLR | GVIF_TYPE;
    green.type = GCT_BUTTON;
    green.backColour = RGB(0, 200, 0);
    g.SetItem(green);
    g.SetItemText(2, 1, QStringLiteral("Go"));
    QStringList asked;
    QObject::connect(&g, &CGridCtrl::drawButton, [&asked](const GridDrawNotification& n) {
        // The owner gets the cell without its lines, 49 x 19 of the 50 x 20, and is asked once,
        // for the button cell alone.
        asked << QStringLiteral("%1 %2,%3 %4x%5").arg(n.code).arg(n.row).arg(n.column).arg(n.rect.width()).arg(n.rect.height());
        // The inset of 2 leaves a rim to the grid. The rectangle starts at y = 20, so the fill
        // starts at 22 and the probe at (52,21) still finds the green background.
        n.dc->fillRect(n.rect.adjusted(2, 2, -2, -2), QColor(10, 20, 30));
    });
    const QImage image = Render(&g);
    EXPECT_EQ(asked, QStringList{QStringLiteral("-129 2,1 49x19")});
    // Row 2 takes the place of the hidden row 1.
    EXPECT_EQ(At(image, 52, 21), QColor(0, 200, 0));
    EXPECT_EQ(At(image, 75, 30), QColor(10, 20, 30));
}

TEST(CGridCtrlLayout, TextIsClippedToItsCellAndDragImageShowsTheFocusCell)
{
    PaintedGrid p;
    CGridCtrl& g = *p.grid;
    GridItem black;
    black.row = 1;
    black.column = 1;
    black.mask = GVIF_FGCLR;
    black.textColour = RGB(0, 0, 0);
    g.SetItem(black);
    g.SetItemText(1, 1, QStringLiteral("WWWWWWWWWWWWWWWWWWWW"));
    const QImage image = Render(&g);
    int dark = 0;
    // Counts over the inside of the cell only, x = 50..98 and y = 20..38. The grey threshold also
    // catches smoothed edges of the letters.
    for (int x = 50; x < 99; ++x)
        for (int y = 20; y < 39; ++y)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 10);
    EXPECT_EQ(At(image, 99, 30), QColor(0, 0, 255)) << "the text stops before the next cell";
    EXPECT_EQ(At(image, 105, 30), QColor(255, 255, 255));

    // There is no focus cell yet, so there is nothing to make an image of. Once there is one, the
    // image has the full cell size, lines included.
    EXPECT_TRUE(g.MakeDragImage().isNull());
    g.MoveFocusCell(1, 1);
    EXPECT_EQ(g.MakeDragImage().size(), QSize(50, 20));
}

} // namespace

namespace
{

TEST(CGridCtrlLayout, TheTitleTipShowsTextTooWideForItsCell)
{
    GridWindow w(3, 3);
    CGridCtrl& g = *w.grid;
    g.SetItemText(1, 1, QStringLiteral("A text far too long for fifty pixels"));
    g.SetItemText(1, 2, QStringLiteral("ok"));
    auto tip = [] {
        // The tip is a window of its own and not a child of the grid, so it has to be searched for
        // among the top-level widgets.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<CTitleTip*>(top))
                return t;
        return static_cast<CTitleTip*>(nullptr);
    };
    // The point lies in cell (1,2), whose text fits. The tip object must exist after this move,
    // though it stays hidden.
    MoveMouse(g.viewport(), QPoint(125, 30));
    ASSERT_NE(tip(), nullptr);
    EXPECT_FALSE(tip()->isVisible()) << "the text fits";
    MoveMouse(g.viewport(), QPoint(75, 30));
    EXPECT_TRUE(tip()->isVisible());
    // Trimmed because only the words matter here, not any blanks around them.
    EXPECT_EQ(tip()->Text().trimmed(), QStringLiteral("A text far too long for fifty pixels"));
    g.OnVScroll(SB_LINEDOWN);
    EXPECT_FALSE(tip()->isVisible()) << "scrolling hides the tip";
    g.m_titleTips = false;
    // The same move raised the tip before, so it is the switch alone that keeps it hidden.
    MoveMouse(g.viewport(), QPoint(75, 30));
    EXPECT_FALSE(tip()->isVisible());
}

} // namespace
