// Printing the grid: how rows of given heights fall into pages, where the header, the heading row,
// the rows and the footer land on an image page, that focus and selection stay off paper, a
// grid with nothing to print, and a real PDF read back with the poppler tools.

#include "GridTestSupport.h"

#include "Lumo/controls/PrintGridDocument.h"
#include "platform/DeviceContext.h"
#include "platform/MessageBox.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

namespace
{
// The page as the printer font and the device make it, worked out here from the font itself.
struct Layout
{
    // The sizes down to rowsHeight are in logical units, in which a grid pixel counts as one;
    // device is in the pixels of the printed page.
    int charWidth = 0;
    int charHeight = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    // The height left for body rows on one page, which decides where pages break.
    int rowsHeight = 0;
    QSize device;

    // Scales a logical position to device pixels. The double keeps the fraction until the final
    // rounding: 21 on a 453-high page printed at 640 is 29.67, so pixel 30.
    int Y(int logical) const { return static_cast<int>(std::lround(double(logical) * device.height() / pageHeight)); }
    int X(int logical) const { return static_cast<int>(std::lround(double(logical) * device.width() / pageWidth)); }
    // Three text lines for the header, then the heading rows, which are repeated on every page.
    int BodyTop(const CGridCtrl& g) const { return 3 * charHeight + g.GetHeaderRowsHeight(); }
};

// Recomputes the page independently of the printing code, so a change in margins or scaling there
// shows up as a mismatch here. It must be called after the column widths and heading height are
// set, because both enter the result.
Layout ExpectedLayout(const CGridCtrl& g, QSize device)
{
    // Serves only to measure the font, so its size does not matter.
    auto dc = DeviceContext::CreateImage(8, 8, 100, 100);
    LOGFONT font;
    font.faceName = QStringLiteral("Times New Roman");
    // In a LOGFONT a negative height asks for the character height without the internal leading.
    font.height = -9;
    dc->SelectFont(font);
    Layout l;
    l.charWidth = dc->GetTextExtent(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ")).width() / 52;
    l.charHeight = dc->GetTextMetrics().height;
    // The page is as wide as all columns plus four character widths of margin on either side.
    // Three 100-wide columns and a character width of 5 give 340.
    l.pageWidth = static_cast<int>(g.GetTotalColumnsWidth()) + 8 * l.charWidth;
    // Takes the device's proportions so that both directions scale alike: 340 * 640 / 480 = 453.
    l.pageHeight = l.pageWidth * device.height() / device.width();
    // Three text lines are kept at the top and three at the bottom. With a line height of 10 and a
    // heading of 20, a 453-high page leaves 373 for rows.
    l.rowsHeight = l.pageHeight - 6 * l.charHeight - g.GetHeaderRowsHeight();
    l.device = device;
    return l;
}

// Gives each row a colour of its own, so finding the colour on a page proves the row was printed
// there. The parts stay within a byte up to row 13 (30 + 17 * 13 = 251); the painted rows end at
// 12.
COLORREF RowColour(int row)
{
    return RGB(30 + 17 * row, 160, 220 - 13 * row);
}

// Returns void because ASSERT_TRUE can only be used in such a function; a failure leaves this
// function but not the test that called it.
void PaintRow(CGridCtrl& g, int row)
{
    for (int column = 0; column < g.GetColumnCount(); ++column) {
        GridItem item;
        item.row = row;
        item.column = column;
        item.mask = GVIF_BKCLR;
        item.backColour = RowColour(row);
        ASSERT_TRUE(g.SetItem(item));
    }
}

// A grid of three 100-pixel columns and a heading row, in a window called "Price list".
struct PrintWindow : GridWindow
{
    // Row 0 is the heading, so body rows count from 1, as in the page lists of the tests.
    explicit PrintWindow(int bodyRows) : GridWindow(bodyRows + 1, 3, 1, 0)
    {
        // The window title is printed in the middle of the page header.
        window.window.setWindowTitle(QStringLiteral("Price list"));
        for (int c = 0; c < 3; ++c)
            grid->SetColumnWidth(c, 100);
        grid->SetItemText(0, 0, QStringLiteral("Item"));
        grid->SetItemText(0, 1, QStringLiteral("Price"));
    }
};

// Prints the grid through the host's loop onto an image of size, one picture per page.
std::vector<QImage> PrintToImages(CGridCtrl& g, QSize size, PrintInfo* info = nullptr)
{
    std::vector<QImage> pages;
    auto dc = DeviceContext::CreateImage(size.width(), size.height(), 100, 100);
    // The callback runs once a page has been drawn. All pages share one image, so the picture is
    // copied first and the image then whitened, or the next page would be drawn over this one.
    const bool ok = PrintGridDocument(g, *dc, QStringLiteral("grid"), [&](const PrintInfo& page) {
        EXPECT_EQ(page.currentPage, static_cast<int>(pages.size()) + 1);
        pages.push_back(dc->Image()->copy());
        dc->Image()->fill(Qt::white);
    }, info);
    // Success must mean that at least one page came out, and failure that none did.
    EXPECT_EQ(ok, !pages.empty());
    return pages;
}

// Forces the alpha byte to opaque so that colours compare equal whatever alpha the image format
// reports.
QSet<QRgb> Colours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) | 0xFF000000u);
    return colours;
}

// The first y at column x where the pixel has colour; -1 when none.
int FirstRowOf(const QImage& image, int x, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        if ((image.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u))
            return y;
    return -1;
}

// The same search along a row, used to find the left edge of the printed cells.
int FirstColumnOf(const QImage& image, int y, QRgb colour)
{
    for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u))
            return x;
    return -1;
}

// The y near expected (within 2 pixels) where at least 90 % of the pixels from x0 to x1 are dark.
int RuleNear(const QImage& image, int expected, int x0, int x1)
{
    for (int y = std::max(0, expected - 2); y <= std::min(image.height() - 1, expected + 2); ++y) {
        int dark = 0;
        for (int x = x0; x < x1; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
        // Compares in whole numbers: over 100 pixels, 90 dark ones are enough (900 >= 900). The
        // allowance lets a rule pass with a few lighter pixels.
        if (dark * 10 >= (x1 - x0) * 9)
            return y;
    }
    return -1;
}

// Dark means a grey value under 128, so faint smoothing at glyph edges does not count. The right
// and bottom edges are included, and the area must lie inside the image.
bool InkIn(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// A tool that is not installed or runs longer than 30 seconds gives a null string, so the caller's
// checks on the text fail rather than hang.
QString RunTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

const QSize kImagePage(480, 640);

TEST(CGridCtrlPrint, RowsFallIntoPagesByTheirHeights)
{
    // Heights are given as parts of the height a page has for rows (R); 0 hides a row.
    struct Case
    {
        const char* name;
        // Functions rather than numbers, because the height available to rows is known only once
        // the grid and its layout exist.
        std::vector<std::function<int(int)>> heights;
        bool newRowLine;
        std::vector<std::vector<int>> pages; // the body rows seen on each page
    };
    // The lambdas capture by value, as they outlive these helper calls. part rounds down and rest
    // takes what remains, so the sum is exact: for 373, two thirds-parts of 124 and a rest of 125
    // make 373, leaving not one unit over.
    const auto part = [](int num, int den) { return [=](int r) { return r * num / den; }; };
    const auto rest = [](int num, int den) { return [=](int r) { return r - r * num / den; }; };
    const auto fixed = [](int h) { return [=](int) { return h; }; };
    const auto taller = [](int extra) { return [=](int r) { return r + extra; }; };
    // A page takes rows while they fit, with an exact fit allowed. A row taller than the page
    // still gets a page of its own, so paging moves on, and the row after it opens another page.
    const std::vector<Case> cases = {
        {"rows that fill the page exactly", {part(1, 3), part(1, 3), rest(2, 3)}, false, {{1, 2, 3}}},
        {"the row that does not fit opens the next page", {part(1, 2), rest(1, 2), fixed(4)}, false, {{1, 2}, {3}}},
        {"a row taller than a page, first", {taller(30), fixed(10), fixed(10)}, false, {{1}, {2, 3}}},
        {"a row taller than a page, between", {fixed(10), taller(30), fixed(10)}, false, {{1}, {2}, {3}}},
        {"a hidden row takes no room", {part(1, 2), fixed(0), rest(1, 2)}, false, {{1, 3}}},
        {"the new-row line is counted", {part(1, 2), rest(1, 2)}, true, {{1, 2}, {3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintWindow w(static_cast<int>(c.heights.size()));
        CGridCtrl& g = *w.grid;
        // Setting the row count again with the flag on appends the new-row line after the body
        // rows.
        if (c.newRowLine) {
            g.m_newRowLine = true;
            g.SetRowCount(g.GetRowCount());
        }
        const Layout layout = ExpectedLayout(g, kImagePage);
        for (int row = 1; row < g.GetRowCount(); ++row) {
            // The new-row line has no entry in the table and gets 20, which no longer fits after
            // two halves that fill the page, so it lands on page 2.
            const int h = row <= static_cast<int>(c.heights.size()) ? c.heights[row - 1](layout.rowsHeight) : 20;
            g.SetRowHeight(row, h);
            PaintRow(g, row);
        }
        PrintInfo info;
        const std::vector<QImage> pages = PrintToImages(g, kImagePage, &info);
        ASSERT_EQ(pages.size(), c.pages.size());
        EXPECT_EQ(info.maxPage, static_cast<int>(c.pages.size()));
        for (size_t p = 0; p < pages.size(); ++p) {
            const QSet<QRgb> colours = Colours(pages[p]);
            std::vector<int> seen;
            // Rows are recognised by colour alone. A hidden row has no pixels and must be missing
            // from the list.
            for (int row = 1; row < g.GetRowCount(); ++row)
                if (colours.contains(ColorFromCOLORREF(RowColour(row)).rgb()))
                    seen.push_back(row);
            EXPECT_EQ(seen, c.pages[p]) << "page " << p + 1;
        }
    }
}

TEST(CGridCtrlPrint, PagePartsLandWhereTheLayoutPutsThem)
{
    PrintWindow w(12);
    CGridCtrl& g = *w.grid;
    for (int row = 1; row <= 12; ++row) {
        g.SetRowHeight(row, 40);
        PaintRow(g, row);
    }
    const Layout l = ExpectedLayout(g, kImagePage);
    // Makes sure at least two rows fit on a page, as the selection check at the end looks for row
    // 2 on the first page.
    ASSERT_GT(l.rowsHeight, 80);
    const int perPage = l.rowsHeight / 40;
    // Focus and selection are the screen's: the paper shows the cells' own colours.
    g.setFocus();
    // Without real keyboard focus, the missing focus frame on paper would prove nothing.
    ASSERT_TRUE(g.hasFocus());
    g.MoveFocusCell(1, 1);
    g.SelectCellRange(GridCellRange{2, 0, 2, 2});
    ASSERT_TRUE(g.IsCellSelected(2, 1));

    const std::vector<QImage> pages = PrintToImages(g, kImagePage);
    // Rounds up: with 9 rows to a page, (12 + 8) / 9 gives 2 pages.
    ASSERT_EQ(static_cast<int>(pages.size()), (12 + perPage - 1) / perPage);
    const int left = l.X(4 * l.charWidth);
    const int right = l.X(l.pageWidth - 4 * l.charWidth);
    // The middle of the 300-wide columns, where the centred title is expected too.
    const int midX = l.X(4 * l.charWidth + 150);
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const QImage& page = pages[p];
        EXPECT_GE(RuleNear(page, l.Y(2 * l.charHeight), left + 4, right - 4), 0) << "the line under the header";
        EXPECT_GE(RuleNear(page, l.Y(l.pageHeight - 2 * l.charHeight), left + 4, right - 4), 0)
            << "the line above the footer";
        // Stops above the rule, so that the line itself is not taken for header text.
        const int band = l.Y(2 * l.charHeight) - 1;
        EXPECT_TRUE(InkIn(page, QRect(midX - 30, 0, 60, band))) << "the window's title, centred";
        EXPECT_TRUE(InkIn(page, QRect(right - 30, 0, 30, band))) << "the application's title, right";
        EXPECT_FALSE(InkIn(page, QRect(left, 0, 30, band)));
        const int footer = l.Y(l.pageHeight - 2 * l.charHeight) + 2;
        EXPECT_TRUE(InkIn(page, QRect(left, footer, 30, page.height() - footer - 1))) << "the page number";
        EXPECT_TRUE(InkIn(page, QRect(left, l.Y(3 * l.charHeight) + 1, l.X(100) - 2, l.Y(20) - 2))) << "the heading text";

        // The page's first row starts right under the heading row, at the left margin.
        const int first = 1 + static_cast<int>(p) * perPage;
        const QRgb colour = ColorFromCOLORREF(RowColour(first)).rgb();
        EXPECT_NEAR(FirstRowOf(page, midX, colour), l.Y(l.BodyTop(g)), 1);
        // Samples 20 units into the row, half of its height of 40, to keep clear of the grid lines
        // at its edges.
        EXPECT_NEAR(FirstColumnOf(page, l.Y(l.BodyTop(g) + 20), colour), left, 1);
    }
    const QImage& one = pages[0];
    // A frame round the focus cell would push its colour down by the frame's pixel.
    EXPECT_EQ(FirstRowOf(one, midX, ColorFromCOLORREF(RowColour(1)).rgb()),
              FirstRowOf(pages[1], midX, ColorFromCOLORREF(RowColour(1 + perPage)).rgb()))
        << "no focus frame";
    // 60 units below the body top is the middle of row 2, the selected one, which spans 40 to 80.
    EXPECT_EQ(one.pixel(midX, l.Y(l.BodyTop(g) + 60)) | 0xFF000000u, ColorFromCOLORREF(RowColour(2)).rgb())
        << "no selection colour";
}

TEST(CGridCtrlPrint, NothingIsPrintedWithoutBodyRowsOrBeyondTheLastPage)
{
    QTemporaryDir dir;
    {
        PrintWindow w(0);
        CGridCtrl& g = *w.grid;
        const QString path = dir.filePath(QStringLiteral("empty.pdf"));
        auto pdf = DeviceContext::CreatePdf(path, 150, PageGeometry{1275, 1650, 0, 0, 1275, 1650});
        ASSERT_TRUE(pdf);
        int pagesDone = 0;
        PrintInfo info;
        // With a heading but no body rows, printing reports failure, runs no page callback and
        // leaves the page count at 0.
        EXPECT_FALSE(PrintGridDocument(g, *pdf, QStringLiteral("grid"), [&](const PrintInfo&) { ++pagesDone; }, &info));
        EXPECT_EQ(pagesDone, 0);
        EXPECT_EQ(info.maxPage, 0);
        EXPECT_FALSE(QFile::exists(path)) << "no document is left behind";

        auto image = DeviceContext::CreateImage(kImagePage.width(), kImagePage.height(), 100, 100);
        PrintInfo direct;
        // Calls the printing steps directly, without the loop that would have stopped earlier:
        // asking for a page of an empty layout must leave the paper white.
        g.BeginGridPrinting(*image, direct);
        g.PrintGridPage(*image, direct);
        EXPECT_EQ(Colours(*image->Image()), QSet<QRgb>{qRgb(255, 255, 255)});
    }
    {
        PrintWindow w(3);
        CGridCtrl& g = *w.grid;
        auto image = DeviceContext::CreateImage(kImagePage.width(), kImagePage.height(), 100, 100);
        PrintInfo info;
        g.BeginGridPrinting(*image, info);
        ASSERT_EQ(info.maxPage, 1);
        info.currentPage = 2;
        g.PrintGridPage(*image, info);
        // One colour in the whole image means nothing was drawn, neither header nor footer.
        EXPECT_EQ(Colours(*image->Image()).size(), 1) << "a page the layout does not have";
        // Ending the job drops the layout, so even page 1, which was valid before, draws nothing
        // afterwards.
        g.EndGridPrinting(*image, info);
        info.currentPage = 1;
        g.PrintGridPage(*image, info);
        EXPECT_EQ(Colours(*image->Image()).size(), 1) << "after printing ended";
    }
}

TEST(CGridCtrlPrint, APdfHasAPagePerGridPageWithItsRowsAndFooter)
{
    PrintWindow w(40);
    CGridCtrl& g = *w.grid;
    // The closing x keeps the labels apart in a text search: "r1x" is not found inside "r12x",
    // while "r1" would be.
    for (int row = 1; row <= 40; ++row)
        g.SetItemText(row, 0, QStringLiteral("r%1x").arg(row));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.pdf"));
    // Letter at 300 dpi with a quarter inch the printer cannot reach.
    const PageGeometry letter{2550, 3300, 75, 75, 2400, 3150};
    auto pdf = DeviceContext::CreatePdf(path, 300, letter);
    ASSERT_TRUE(pdf);
    // The layout is worked out from the printable area, 2400 by 3150, not from the full sheet.
    const Layout l = ExpectedLayout(g, QSize(letter.printableWidth, letter.printableHeight));
    const int perPage = l.rowsHeight / 20;
    const int expected = (40 + perPage - 1) / perPage;
    // The checks below read page 2, so the rows must need at least two pages.
    ASSERT_GE(expected, 2);

    PrintInfo info;
    ASSERT_TRUE(PrintGridDocument(g, *pdf, QStringLiteral("Price list"), {}, &info));
    EXPECT_EQ(info.maxPage, expected);
    // Releases the device before the tools run, so that the file is complete when they open it.
    pdf.reset();
    const QString facts = RunTool(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(facts.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(expected)))) << facts.toStdString();

    // Limits the output to page 2 and sends it to standard output. If 18 rows fit on a page, r19x
    // must be there and r18x must not, which catches a row repeated or lost at the break.
    const QString second = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                             QStringLiteral("2"), path, QStringLiteral("-")});
    EXPECT_TRUE(second.contains(QStringLiteral("Page 2 of %1").arg(expected))) << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Price list")));
    EXPECT_TRUE(second.contains(MessageBox::ApplicationName()));
    EXPECT_TRUE(second.contains(QStringLiteral("Item"))) << "the heading row on every page";
    EXPECT_TRUE(second.contains(QStringLiteral("r%1x").arg(perPage + 1))) << "the page's first row";
    EXPECT_FALSE(second.contains(QStringLiteral("r%1x").arg(perPage))) << "the previous page's last row";
}

} // namespace
