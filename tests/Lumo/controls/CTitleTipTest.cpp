/*
 * Checks a tip that lays the full text over a grid cell too narrow for it, holds the mouse while
 * it is up, and hands mouse and key events on to the grid. TipWindow shows and focuses a FakeGrid
 * before it creates the tip on it. The tests run the event loop before they read the grid's log,
 * so events that are passed on through the queue have arrived by then. Expected positions add up
 * the cell's corner, kOffset and the point within the tip.
 */
#include "Lumo/controls/CTitleTip.h"

#include "ControlsTestSupport.h"
#include "platform/GdiConvert.h"

#include <QFontMetrics>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace
{

// Stands in for the grid: writes down the mouse and key events it gets.
class FakeGrid : public QWidget
{
public:
    explicit FakeGrid(QWidget* parent) : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
    }
    SignalLog log;

protected:
    // Positions are logged in the grid's own coordinates, so an event passed on with the tip's
    // coordinates would show up as a wrong number.
    void mousePressEvent(QMouseEvent* e) override { log.Add(QStringLiteral("press %1,%2").arg(e->x()).arg(e->y())); }
    void mouseReleaseEvent(QMouseEvent* e) override { log.Add(QStringLiteral("release %1,%2").arg(e->x()).arg(e->y())); }
    void mouseMoveEvent(QMouseEvent* e) override { log.Add(QStringLiteral("move %1,%2").arg(e->x()).arg(e->y())); }
    void keyPressEvent(QKeyEvent* e) override { log.Add(QStringLiteral("key %1").arg(e->text())); }
};

constexpr int kOffset = 2;

struct TipWindow
{
    TipWindow()
    {
        grid = new FakeGrid(&window.window);
        grid->setGeometry(20, 20, 250, 140);
        // A negative LOGFONT height asks for the height of the characters, not of the whole line
        // cell.
        font.height = -12;
        font.faceName = QStringLiteral("DejaVu Sans");
        EXPECT_TRUE(window.Show());
        grid->setFocus();
        tip.Create(grid);
    }

    // The width of the text as the tip shows it.
    int TextWidth(const QString& text) const
    {
        // The tip puts a space on each side of the text, so both are measured too, in the same
        // font and at the grid's resolution.
        return QFontMetrics(FontFromSpec(font, grid->logicalDpiY())).horizontalAdvance(QLatin1Char(' ') + text + QLatin1Char(' '));
    }

    // Without a hover rectangle the cell itself serves as one.
    void Show(const QRect& cell, const QString& text, const QRect* hover = nullptr)
    {
        tip.ShowTip(cell, text, kOffset, hover, &font);
    }

    TestWindow window;
    FakeGrid* grid = nullptr;
    LOGFONT font;
    CTitleTip tip;
};

const QString kText = QStringLiteral("A rather long cell text");

TEST(CTitleTip, ShowsOnlyForTextsTooWideForTheCell)
{
    TipWindow w;
    const int width = w.TextWidth(kText);
    // Room for the text and three offsets: it fits.
    w.Show(QRect(10, 30, width + 3 * kOffset, 18), kText);
    EXPECT_FALSE(w.tip.isVisible());
    // One pixel less than the room that just sufficed: the limit is the text width plus 6, and
    // here it is plus 5.
    w.Show(QRect(10, 30, width + 3 * kOffset - 1, 18), kText);
    ASSERT_TRUE(w.tip.isVisible());
    // The tip starts two pixels into the cell, is wider than the text by the same two, and keeps
    // the cell's height.
    EXPECT_EQ(w.tip.geometry(), QRect(w.grid->mapToGlobal(QPoint(10 + kOffset, 30)), QSize(kOffset + width, 18)));
    EXPECT_EQ(w.tip.Text(), QLatin1Char(' ') + kText + QLatin1Char(' '));
    EXPECT_EQ(QWidget::mouseGrabber(), &w.tip);

    w.tip.HideTip();
    EXPECT_FALSE(w.tip.isVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // An empty cell shows nothing.
    w.Show(QRect(10, 30, 0, 18), kText);
    EXPECT_FALSE(w.tip.isVisible());
}

TEST(CTitleTip, ShowingAgainMovesOnlyTheHoverRectangle)
{
    TipWindow w;
    const QRect cell(10, 30, 40, 18);
    w.Show(cell, kText);
    ASSERT_TRUE(w.tip.isVisible());
    const QRect shown = w.tip.geometry();
    EXPECT_EQ(w.tip.HoverRect(), QRect(w.grid->mapToGlobal(cell.topLeft()), cell.size()));

    const QRect hover(60, 30, 80, 18);
    w.Show(QRect(60, 30, 30, 18), QStringLiteral("Another text that is long"), &hover);
    // While the tip is up, a second call leaves its place and text alone, although another cell
    // and text were given; only the hover rectangle is taken over.
    EXPECT_EQ(w.tip.geometry(), shown);
    EXPECT_EQ(w.tip.Text(), QLatin1Char(' ') + kText + QLatin1Char(' '));
    EXPECT_EQ(w.tip.HoverRect(), QRect(w.grid->mapToGlobal(hover.topLeft()), hover.size()));
}

TEST(CTitleTip, LeavingTheHoverRectangleHidesAndPassesTheMoveOn)
{
    TipWindow w;
    const QRect cell(10, 30, 40, 18);
    w.Show(cell, kText);
    ASSERT_TRUE(w.tip.isVisible());
    // Points in the tip's own coordinates; the tip starts offset pixels into the cell.
    MoveMouse(&w.tip, QPoint(5, 5));
    EXPECT_TRUE(w.tip.isVisible());
    // The cell is 18 pixels high, so y = 40 is outside it. In the grid this is the point (10 + 2 +
    // 5, 30 + 40), or (17, 70).
    MoveMouse(&w.tip, QPoint(5, 40));
    EXPECT_FALSE(w.tip.isVisible());
    QApplication::processEvents();
    EXPECT_EQ(w.grid->log.Text(), QStringLiteral("move %1,%2").arg(10 + kOffset + 5).arg(30 + 40));
}

TEST(CTitleTip, AClickOnTheTipReachesTheCellBeneath)
{
    TipWindow w;
    w.Show(QRect(10, 30, 40, 18), kText);
    ASSERT_TRUE(w.tip.isVisible());
    // The press already hides the tip, yet the release must reach the grid too, at the same point
    // (16, 36).
    QTest::mouseClick(&w.tip, Qt::LeftButton, Qt::NoModifier, QPoint(4, 6));
    EXPECT_FALSE(w.tip.isVisible());
    QApplication::processEvents();
    const QString at = QStringLiteral("%1,%2").arg(10 + kOffset + 4).arg(30 + 6);
    EXPECT_EQ(w.grid->log.Text(), QStringLiteral("press ") + at + QStringLiteral(",release ") + at);
}

TEST(CTitleTip, AKeyHidesTheTipAndGoesToTheGrid)
{
    TipWindow w;
    w.Show(QRect(10, 30, 40, 18), kText);
    ASSERT_TRUE(w.tip.isVisible());
    // The key is sent to the grid, which keeps the focus while the tip is up.
    QTest::keyClick(w.grid, Qt::Key_A);
    EXPECT_FALSE(w.tip.isVisible());
    QApplication::processEvents();
    EXPECT_EQ(w.grid->log.Text(), QStringLiteral("key a"));
}

TEST(CTitleTip, NothingWithoutAWindowOrTheFocus)
{
    CTitleTip unmade;
    LOGFONT font;
    // Create was not called, so ShowTip has no grid to work with and must simply do nothing.
    unmade.ShowTip(QRect(0, 0, 5, 5), kText, kOffset, nullptr, &font);
    EXPECT_FALSE(unmade.isVisible());
}

} // namespace
