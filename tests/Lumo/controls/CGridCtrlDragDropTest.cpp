/*
 * Drives CGridCtrl with synthetic mouse and drag events to check when a press begins a drag, what
 * the release then selects, and how CGridDropTarget frames a cell and pastes text. The grids write
 * their notifications to a text log, so one string comparison covers both content and order.
 * Starting a drag is replaced by a counter, which means the drag source and the drop target are
 * tested apart. For drops, SendDrag passes events to the viewport in the order of a real drag:
 * enter and move choose the drop cell, a drop pastes there, and leaving clears it.
 */
#include "Lumo/controls/CGridCtrl.h"
#include "Lumo/controls/CGridDropTarget.h"

#include "GridTestSupport.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace
{

using Cell = std::pair<int, int>;

// Counts the drags it would start instead of running the drag manager's loop.
class DragGrid : public RecordingGrid
{
public:
    using RecordingGrid::RecordingGrid;
    int drags = 0;

protected:
    // The base method is not called, so control returns at once and the test can go on to send the
    // release. The log entry shows where the drag falls among the notifications.
    void OnBeginDrag() override
    {
        ++drags;
        log.Add(QStringLiteral("drag"));
    }
};

// A shown window with a grid of four rows and three columns, row 0 being a heading. The cells take
// 3 * 50 = 150 pixels across and 4 * 20 = 80 down, in a grid of 200 by 100, so points such as
// (180, 50) and (190, 90) lie in the grid but beyond its cells.
struct DragWindow
{
    explicit DragWindow(bool dragAndDrop)
    {
        window.window.resize(240, 180);
        // The window is the parent and deletes the grid, so the plain pointer is valid for as long
        // as the DragWindow exists.
        grid = new DragGrid(&window.window);
        grid->setObjectName(QStringLiteral("1001"));
        grid->SetGridFont(TestFont());
        grid->setGeometry(QRect(0, 0, 200, 100));
        grid->SetDefaultRowHeight(20);
        EXPECT_TRUE(window.Show());
        grid->SetColumnCount(3);
        for (int c = 0; c < 3; ++c)
            grid->SetColumnWidth(c, 50);
        grid->SetRowCount(4);
        grid->SetHeaderRowCount(1);
        grid->m_dragAndDrop = dragAndDrop;
        grid->setFocus();
        // Handles the events still pending from showing and focusing, so that they do not mix with
        // those a test sends.
        QApplication::processEvents();
    }

    TestWindow window;
    DragGrid* grid = nullptr;
};

// The mouse sequences that may begin a drag, with the notifications they send in order. Each
// starts with the focus on (1,1) and cells (1,1)..(2,2) selected. No drag manager runs here, so
// the release that a real drag would take selects from the press cell to the release point.
TEST(CGridCtrlDrag, PressesOnTheSelectionBeginADrag)
{
    struct Case
    {
        const char* name;
        bool dragAndDrop;
        Cell press;
        QPoint moveOffset; // from the press point; far outside the window when large
        const char* log;
        int modeAfterMove;
        std::set<Cell> selectedAfterRelease;
    };
    const std::set<Cell> square{{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    // With dragging on, a log ends in -109 and "drag"; switched off, it has neither. The cell
    // after -109 need not be the pressed one: a press on (2,2) of the selection reports (1,1).
    // Mode 11 alone does not prove that a drag began, because leaving the window with dragging off
    // ends in 11 too. An offset of 400 from the centre of column 0 gives x = 425, well outside the
    // window's 240.
    const Case cases[] = {
        {"on a selected cell", true, {2, 2}, {3, 0}, "-2 2,2,-100 1,1,2,2,-101 2,2,1,1,-109 1,1,drag", 11, {{2, 2}}},
        {"on the focus cell", true, {1, 1}, {3, 0}, "-2 1,1,-109 1,1,drag", 11, {{1, 1}}},
        {"switched off", false, {2, 2}, {3, 0}, "-2 2,2,-100 1,1,2,2,-101 2,2,1,1,-126 -1,-1", 4, {{2, 2}}},
        {"leaving the window while selecting", true, {3, 0}, {400, 0},
         "-2 3,0,-100 1,1,3,0,-101 3,0,1,1,-126 -1,-1,-109 3,0,drag", 11, {{3, 0}}},
        {"leaving the window switched off", false, {3, 0}, {400, 0},
         "-2 3,0,-100 1,1,3,0,-101 3,0,1,1,-126 -1,-1", 11, {{3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragWindow w(c.dragAndDrop);
        DragGrid& g = *w.grid;
        // The click sets one corner and the Shift click extends to the other, which leaves the
        // focus away from (1,1). MoveFocusCell brings it back without touching the selection, as
        // the assertion confirms.
        QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(&g, 1, 1));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(&g, 2, 2));
        g.MoveFocusCell(1, 1);
        ASSERT_EQ(g.SelectedCells(), square);
        // Drops the entries of the preparation, so the expected text starts with the press.
        g.log.Clear();

        const QPoint at = CellCentre(&g, c.press.first, c.press.second);
        QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        MoveMouse(g.viewport(), at + c.moveOffset, Qt::LeftButton);
        EXPECT_EQ(g.log.Text(), QString::fromLatin1(c.log));
        EXPECT_EQ(g.GetMouseMode(), c.modeAfterMove);
        // The release comes at the press point even after a far move, so the range from press to
        // release is a single cell.
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(g.GetMouseMode(), 0);
        EXPECT_EQ(g.SelectedCells(), c.selectedAfterRelease);
    }
}

// A release in drag mode without a drag (the owner kept the notification) selects from the
// anchor to the cell under the pointer.
TEST(CGridCtrlDrag, AKeptBeginDragLeavesTheReleaseToSelect)
{
    class KeepingGrid : public DragGrid
    {
    public:
        using DragGrid::DragGrid;

    protected:
        bool OnNotifyParent(GridNotification& n, LRESULT& result) override
        {
            // Other notifications are let through with result untouched, so the grid handles the
            // press and the selection in its usual way.
            if (n.code != GVN_BEGINDRAG)
                return true;
            log.Add(QStringLiteral("kept"));
            // Returning false with result 1 tells the grid that the owner has dealt with the
            // notification; OnBeginDrag is then not called and drags stays 0.
            result = 1;
            return false;
        }
    };
    TestWindow window;
    auto* g = new KeepingGrid(&window.window);
    g->setGeometry(QRect(0, 0, 200, 100));
    ASSERT_TRUE(window.Show());
    g->SetColumnCount(3);
    g->SetRowCount(4);
    g->m_dragAndDrop = true;
    g->setFocus();
    // Cell (1,0) lies inside this range but is not the focus cell, so the press below falls on the
    // selection and can begin a drag. No heading row is set, which makes row 0 an ordinary row
    // here.
    g->SelectCellRange({0, 0, 1, 1});
    g->MoveFocusCell(0, 0);
    g->log.Clear();
    const QPoint at = CellCentre(g, 1, 0);
    QTest::mousePress(g->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    MoveMouse(g->viewport(), at + QPoint(2, 0), Qt::LeftButton);
    EXPECT_EQ(g->drags, 0);
    EXPECT_TRUE(g->log.Text().endsWith(QStringLiteral("kept"))) << g->log.Text().toStdString();
    // The press at (1,0) is the anchor and the release is at (2,1), which gives rows 1 to 2 and
    // columns 0 to 1. The earlier selection from (0,0) does not survive.
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(g, 2, 1));
    EXPECT_EQ(g->SelectedCells(), (std::set<Cell>{{1, 0}, {1, 1}, {2, 0}, {2, 1}}));
}

// After a drag the click the owner hears of belongs to the cell where the button came up: none
// when it came up beyond the cells.
TEST(CGridCtrlDrag, TheClickAfterADragIsWhereTheButtonCameUp)
{
    for (const bool onACell : {true, false}) {
        SCOPED_TRACE(onACell);
        DragWindow w(true);
        CGridCtrl& g = *w.grid;
        g.SelectCellRange({1, 1, 2, 2});
        g.MoveFocusCell(1, 1);
        int clicks = 0;
        QObject::connect(&g, &CGridCtrl::clicked, [&clicks] { ++clicks; });
        const QPoint at = CellCentre(&g, 2, 2);
        QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // The press on a selected cell is enough to enter drag mode, before the pointer has moved.
        ASSERT_EQ(g.GetMouseMode(), 11);
        // x = 180 is right of the last column, which ends at 150, though y = 50 is still level
        // with row 2.
        const QPoint up = onACell ? CellCentre(&g, 3, 0) : QPoint(180, 50);
        MoveMouse(g.viewport(), up, Qt::LeftButton);
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, up);
        // Press and release are on different cells, yet a release on (3,0) counts as one click.
        EXPECT_EQ(clicks, onACell ? 1 : 0);
    }
}

// Sends a drag event to the grid's window as the drag manager does; returns the answer.
Qt::DropAction SendDrag(CGridCtrl& g, QEvent::Type type, const QPoint& at, const QMimeData* data,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (type == QEvent::DragLeave) {
        // A leave event has no position and no answer; the value returned is a filler that callers
        // can ignore.
        QDragLeaveEvent leave;
        QApplication::sendEvent(g.viewport(), &leave);
        return Qt::IgnoreAction;
    }
    // Both actions are offered, so the answer shows which one the target picks for the given
    // modifiers.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    if (type == QEvent::Drop) {
        QDropEvent drop(at, offered, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(g.viewport(), &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
    // QDragEnterEvent derives from QDragMoveEvent, so one pointer serves for both kinds.
    std::unique_ptr<QDragMoveEvent> drag;
    if (type == QEvent::DragEnter)
        drag = std::make_unique<QDragEnterEvent>(at, offered, data, Qt::LeftButton, modifiers);
    else
        drag = std::make_unique<QDragMoveEvent>(at, offered, data, Qt::LeftButton, modifiers);
    // The event starts out refused. If no handler touches it, the result is IgnoreAction and not
    // an acceptance left from construction.
    drag->ignore();
    QApplication::sendEvent(g.viewport(), drag.get());
    return drag->isAccepted() ? drag->dropAction() : Qt::IgnoreAction;
}

// Enter, over and drop on a registered grid: the effect, the framed drop cell and what lands.
TEST(CGridCtrlDrop, TheDropTargetFramesTheCellAndPastesTheText)
{
    struct Case
    {
        const char* name;
        bool dragAndDrop;
        bool editable;
        bool readOnlyTarget;
        Cell target;
        Qt::KeyboardModifiers modifiers;
        Qt::DropAction effect;
        const char* log;
        const char* texts; // rows 1 to 3, cells by ',' and rows by '|'
    };
    // The text "a, tab, b, newline, c" fills cells from the target on, tabs moving right and
    // newlines down. From (1,1) that gives a in (1,1), b in (1,2) and c in (2,1), with one pair of
    // -105 and -106 for each cell written; (2,2) is left alone because the second line has a
    // single field. Ctrl changes the reported effect, not the way the text is pasted. A refused
    // drop leaves the log and the cells empty.
    const Case cases[] = {
        {"move", true, true, false, {1, 1}, Qt::NoModifier, Qt::MoveAction,
         "-105 1,1,-106 1,1,-105 1,2,-106 1,2,-105 2,1,-106 2,1", ",a,b|,c,|,,"},
        {"copy with Ctrl", true, true, false, {2, 0}, Qt::ControlModifier, Qt::CopyAction,
         "-105 2,0,-106 2,0,-105 2,1,-106 2,1,-105 3,0,-106 3,0", ",,|a,b,|c,,"},
        {"switched off", false, true, false, {1, 1}, Qt::NoModifier, Qt::IgnoreAction, "", ",,|,,|,,"},
        {"read-only cell", true, true, true, {1, 1}, Qt::NoModifier, Qt::IgnoreAction, "", ",,|,,|,,"},
        {"grid not editable", true, false, false, {1, 1}, Qt::NoModifier, Qt::IgnoreAction, "", ",,|,,|,,"},
        {"on a heading", true, true, false, {0, 1}, Qt::NoModifier, Qt::IgnoreAction, "", ",,|,,|,,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragWindow w(c.dragAndDrop);
        DragGrid& g = *w.grid;
        g.m_editable = c.editable;
        if (c.readOnlyTarget)
            g.SetItemState(c.target.first, c.target.second, GVIS_READONLY);
        // Declared after the window, so it is destroyed before the grid it is registered on.
        CGridDropTarget target;
        ASSERT_TRUE(target.Register(&g));
        QMimeData data;
        data.setText(QStringLiteral("a\tb\nc"));
        const QPoint at = CellCentre(&g, c.target.first, c.target.second);
        g.log.Clear();

        EXPECT_EQ(SendDrag(g, QEvent::DragEnter, at, &data, c.modifiers), c.effect);
        EXPECT_EQ(SendDrag(g, QEvent::DragMove, at, &data, c.modifiers), c.effect);
        const bool framed = c.effect != Qt::IgnoreAction;
        // The frame and the drop cell have to agree: both are set when the drag is accepted, and
        // neither is when it is refused.
        EXPECT_EQ((g.GetItemState(c.target.first, c.target.second) & GVIS_DROPHILITED) != 0, framed);
        EXPECT_EQ(g.GetDropCell(), framed ? c.target : Cell(-1, -1));
        EXPECT_EQ(SendDrag(g, QEvent::Drop, at, &data, c.modifiers), c.effect);
        EXPECT_EQ(g.log.Text(), QString::fromLatin1(c.log));
        // The frame must not outlast the drop, whether the text was pasted or refused.
        EXPECT_EQ(g.GetItemState(c.target.first, c.target.second) & GVIS_DROPHILITED, 0);
        EXPECT_EQ(g.GetDropCell(), Cell(-1, -1));
        QStringList rows;
        // Starts at row 1 because row 0 is the heading.
        for (int r = 1; r <= 3; ++r)
            rows << QStringList{g.GetItemText(r, 0), g.GetItemText(r, 1), g.GetItemText(r, 2)}.join(QLatin1Char(','));
        EXPECT_EQ(rows.join(QLatin1Char('|')), QString::fromLatin1(c.texts));
    }
}

// Moving over the cells carries the frame with the pointer; off the cells, on a cell that cannot
// take the text or on leaving it goes, and an unregistered target takes nothing.
TEST(CGridCtrlDrop, TheFrameFollowsThePointerAndGoesOnLeave)
{
    DragWindow w(true);
    DragGrid& g = *w.grid;
    // Gives the pointer a cell on its way that refuses the text.
    g.SetItemState(3, 2, GVIS_READONLY);
    CGridDropTarget target;
    QMimeData data;
    data.setText(QStringLiteral("x"));
    QMimeData noText;
    noText.setData(QStringLiteral("application/octet-stream"), "x");
    // Before Register the grid takes no drops, even for text over an editable cell.
    EXPECT_EQ(SendDrag(g, QEvent::DragEnter, CellCentre(&g, 1, 1), &data), Qt::IgnoreAction);
    EXPECT_FALSE(g.viewport()->acceptDrops());

    ASSERT_TRUE(target.Register(&g));
    EXPECT_TRUE(g.viewport()->acceptDrops());
    // Looks through the whole grid instead of the current cell, so a frame left behind on an
    // earlier cell would show up.
    auto framedCells = [&g] {
        std::set<Cell> cells;
        for (int r = 0; r < g.GetRowCount(); ++r)
            for (int c = 0; c < g.GetColumnCount(); ++c)
                if (g.GetItemState(r, c) & GVIS_DROPHILITED)
                    cells.insert({r, c});
        return cells;
    };
    // Data without text is refused over a cell that accepts text in the next step.
    EXPECT_EQ(SendDrag(g, QEvent::DragEnter, CellCentre(&g, 1, 1), &noText), Qt::IgnoreAction);
    EXPECT_EQ(framedCells(), std::set<Cell>{});
    EXPECT_EQ(SendDrag(g, QEvent::DragEnter, CellCentre(&g, 1, 1), &data), Qt::MoveAction);
    EXPECT_EQ(SendDrag(g, QEvent::DragMove, CellCentre(&g, 2, 2), &data), Qt::MoveAction);
    EXPECT_EQ(framedCells(), (std::set<Cell>{{2, 2}}));
    // A refusal on one cell removes the frame but does not end the drag: the move to (3,1) is
    // accepted again.
    EXPECT_EQ(SendDrag(g, QEvent::DragMove, CellCentre(&g, 3, 2), &data), Qt::IgnoreAction);
    EXPECT_EQ(framedCells(), std::set<Cell>{});
    EXPECT_EQ(SendDrag(g, QEvent::DragMove, CellCentre(&g, 3, 1), &data), Qt::MoveAction);
    // Right of the columns, which end at 150, and below the rows, which end at 80.
    EXPECT_EQ(SendDrag(g, QEvent::DragMove, QPoint(190, 90), &data), Qt::IgnoreAction);
    EXPECT_EQ(g.GetDropCell(), Cell(-1, -1));
    // Sets a frame once more, so that the leave has something to clear.
    EXPECT_EQ(SendDrag(g, QEvent::DragMove, CellCentre(&g, 1, 0), &data), Qt::MoveAction);
    SendDrag(g, QEvent::DragLeave, QPoint(), nullptr);
    EXPECT_EQ(framedCells(), std::set<Cell>{});
    // A drop after leaving has no drop cell and pastes nothing.
    EXPECT_EQ(SendDrag(g, QEvent::Drop, CellCentre(&g, 1, 0), &data), Qt::IgnoreAction);
    EXPECT_EQ(g.GetItemText(1, 0), QString());

    // Undoes Register: the viewport stops accepting drops, and a new enter is refused as it was at
    // the start.
    target.Revoke();
    EXPECT_FALSE(g.viewport()->acceptDrops());
    EXPECT_EQ(SendDrag(g, QEvent::DragEnter, CellCentre(&g, 1, 1), &data), Qt::IgnoreAction);
    EXPECT_EQ(framedCells(), std::set<Cell>{});
}

} // namespace
