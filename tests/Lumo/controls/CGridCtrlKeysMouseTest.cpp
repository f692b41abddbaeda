/*
 * Drives a grid with keys and mouse events and checks what follows: focus cell, selection, open
 * editor, notifications and sizes. A test builds a GridWindow, sets up focus, items or modes, then
 * sends input as Qt events through QTest or straight to handlers such as OnKeyDown and
 * OnAutoScrollTimer. Results are read back from the grid's getters, its log or its rendered
 * pixels. Fixed rows and columns count in the indices, and mouse positions rest on cells of 50 x
 * 20 pixels. The editor is looked up anew after a Tab that goes on editing, since the old one has
 * ended by then.
 */
#include "Lumo/controls/CGridCtrl.h"

#include "GridTestSupport.h"
#include "Lumo/controls/CInPlaceEdit.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using Cell = std::pair<int, int>;

// The editor that is open (one that has ended may still wait for its deletion).
CInPlaceEdit* OpenEditor(CGridCtrl* grid)
{
    for (CInPlaceEdit* edit : grid->viewport()->findChildren<CInPlaceEdit*>())
        if (!edit->IsEditFinished())
            return edit;
    return nullptr;
}

TEST(CGridCtrlKeys, EveryKeyPressIsAnnouncedWithItsVirtualKey)
{
    // One row and one column are fixed, so cell (1,1) is the first body cell and can take the
    // focus.
    GridWindow w(3, 3, 1, 1);
    CGridCtrl& g = *w.grid;
    g.setFocus();
    g.MoveFocusCell(1, 1);
    std::vector<int> announced;
    QObject::connect(&g, &CGridCtrl::keyDown, [&](int vkey, Qt::KeyboardModifiers) { announced.push_back(vkey); });
    // Qt numbers keys such as Escape and Delete far above a byte, so the grid has to translate
    // them before it announces them. Digits and letters share their value with the character, as
    // '5' and 'Q' show.
    const std::pair<Qt::Key, int> keys[] = {{Qt::Key_Escape, 27}, {Qt::Key_Delete, 0x2E}, {Qt::Key_Backspace, 8},
                                            {Qt::Key_5, '5'},     {Qt::Key_F5, 0x74},     {Qt::Key_F2, VK_F2},
                                            {Qt::Key_Q, 'Q'},     {Qt::Key_Down, VK_DOWN}};
    for (const auto& [key, vkey] : keys) {
        // Cleared for each key, so front() is the first announcement of this press and not one
        // left from the key before.
        announced.clear();
        QTest::keyClick(&g, key, key == Qt::Key_Q ? Qt::ControlModifier : Qt::NoModifier);
        // This must stop the test when nothing was announced, because front() on an empty vector
        // is undefined.
        ASSERT_FALSE(announced.empty()) << vkey;
        EXPECT_EQ(announced.front(), vkey);
        // A key may have opened an editor on the focus cell. Ending it here gives the next key a
        // grid that is not editing.
        g.FinishEditing();
    }
}

TEST(CGridCtrlKeys, KeysMoveTheFocusByTheTable)
{
    struct Case
    {
        // A column of -1 stands for a focused row without a focused column. From there Tab enters
        // at the first body column, (2,-1) to (2,1), while Left enters at the last, (2,-1) to
        // (2,3).
        Cell from;
        int key;
        Qt::KeyboardModifiers modifiers;
        Cell expected;
    };
    // 5 rows and 4 columns, one of each fixed: body rows 1..4, columns 1..3.
    const Case cases[] = {
        {{2, 2}, VK_TAB, Qt::NoModifier, {2, 3}},
        {{2, 3}, VK_TAB, Qt::NoModifier, {3, 1}},
        {{4, 3}, VK_TAB, Qt::NoModifier, {4, 3}},
        {{2, 1}, VK_TAB, Qt::ShiftModifier, {1, 3}},
        {{1, 1}, VK_TAB, Qt::ShiftModifier, {1, 1}},
        {{2, -1}, VK_TAB, Qt::NoModifier, {2, 1}},
        {{2, 3}, VK_LINEFEED, Qt::NoModifier, {3, 1}},
        {{4, 2}, VK_LINEFEED, Qt::NoModifier, {4, 2}},
        {{2, 2}, VK_END, Qt::NoModifier, {2, 3}},
        {{2, 2}, VK_HOME, Qt::NoModifier, {2, 1}},
        {{2, 2}, VK_END, Qt::ControlModifier, {4, 2}},
        {{3, 2}, VK_HOME, Qt::ControlModifier, {1, 2}},
        {{1, 2}, VK_UP, Qt::NoModifier, {1, 2}},
        {{2, 2}, VK_DOWN, Qt::NoModifier, {3, 2}},
        {{2, 1}, VK_LEFT, Qt::NoModifier, {2, 1}},
        {{2, -1}, VK_LEFT, Qt::NoModifier, {2, 3}},
        {{2, 3}, VK_RIGHT, Qt::NoModifier, {2, 3}},
        {{3, 2}, VK_PRIOR, Qt::NoModifier, {1, 2}},
        {{2, 2}, VK_NEXT, Qt::NoModifier, {4, 2}},
    };
    for (const Case& c : cases) {
        // A fresh grid for each case keeps focus, selection and scrolling of one case out of the
        // next.
        GridWindow w(5, 4, 1, 1);
        w.grid->MoveFocusCell(c.from.first, c.from.second);
        // The handler is called directly with the virtual key, so the table tests the moves alone,
        // without Qt's key translation.
        w.grid->OnKeyDown(c.key, c.modifiers);
        EXPECT_EQ(w.grid->GetFocusCell(), c.expected) << c.key << " from " << c.from.first << "," << c.from.second;
    }
}

TEST(CGridCtrlKeys, HiddenRowsAndColumnsArePassedOver)
{
    GridWindow w(6, 4, 1, 1);
    CGridCtrl& g = *w.grid;
    // A height or width of 0 hides a row or column but keeps its index. Shown body rows are now 1,
    // 2, 4 and 5, and shown body columns 2 and 3.
    g.SetRowHeight(3, 0);
    g.SetColumnWidth(1, 0);
    struct Case
    {
        Cell from;
        int key;
        Cell expected;
    };
    const Case cases[] = {
        {{2, 2}, VK_DOWN, {4, 2}},
        {{4, 2}, VK_UP, {2, 2}},
        {{2, 3}, VK_HOME, {2, 1}},     // the first column is hidden and Left goes no further back
        {{2, 3}, VK_LEFT, {2, 2}},
        {{2, 3}, VK_LINEFEED, {4, 2}}, // the next shown row, its first shown column
        {{4, 3}, VK_LINEFEED, {5, 2}},
    };
    for (const Case& c : cases) {
        // One grid serves the whole table here, so each case sets its own start before the key.
        g.MoveFocusCell(c.from.first, c.from.second);
        g.OnKeyDown(c.key, Qt::NoModifier);
        EXPECT_EQ(g.GetFocusCell(), c.expected) << c.key << " from " << c.from.first << "," << c.from.second;
    }
    // A line feed with only hidden rows below leaves the focus where it is.
    g.SetRowHeight(5, 0);
    // Row 4 is now the last shown row. The same key moved from (4,3) to (5,2) in the table above,
    // while row 5 still had a height.
    g.MoveFocusCell(4, 3);
    g.OnKeyDown(VK_LINEFEED, Qt::NoModifier);
    EXPECT_EQ(g.GetFocusCell(), Cell(4, 3));
}

TEST(CGridCtrlKeys, MovesSelectFromTheAnchorAndShiftExtends)
{
    GridWindow w(5, 4, 1, 1);
    CGridCtrl& g = *w.grid;
    g.MoveFocusCell(1, 1);
    // A move without Shift drops the old selection and makes the new cell (2,1) both the selection
    // and the anchor.
    g.OnKeyDown(VK_DOWN, Qt::NoModifier);
    EXPECT_EQ(g.SelectedCells(), (std::set<Cell>{{2, 1}}));
    // Shift moves the focus to (2,2) and then (3,2) but leaves the anchor at (2,1). The selection
    // is the rectangle between the two: rows 2..3 by columns 1..2, four cells.
    g.OnKeyDown(VK_RIGHT, Qt::ShiftModifier);
    g.OnKeyDown(VK_DOWN, Qt::ShiftModifier);
    EXPECT_EQ(g.SelectedCells(), (std::set<Cell>{{2, 1}, {2, 2}, {3, 1}, {3, 2}}));
    EXPECT_EQ(g.GetAnchorCell(), Cell(2, 1));
    g.OnKeyDown('A', Qt::ControlModifier);
    // Four body rows by three body columns make 12; the fixed cells are not selected.
    EXPECT_EQ(g.SelectedCells().size(), 12u);
}

TEST(CGridCtrlKeys, TypingADigitEditsAndTabMovesTheEditOnPastReadOnlyCells)
{
    GridWindow w(3, 3, 1, 0);
    CGridCtrl& g = *w.grid;
    GridItem integer;
    // The mask says which fields of the item count, so the template passes on its type and nothing
    // else.
    integer.mask = GVIF_TYPE;
    integer.type = GCT_INTEGER;
    for (int c = 0; c < 3; ++c)
        g.SetColumnDefaults(c, integer);
    g.SetRowCount(3); // no change; cells below were made before the template
    for (int r = 1; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Cells that already exist don't pick up the column template, so each body cell gets
            // the type on its own.
            GridItem item = integer;
            item.row = r;
            item.column = c;
            g.SetItem(item);
        }
    // Puts a read-only cell at the start of row 2, right where Tab from the end of row 1 would
    // land.
    g.SetItemState(2, 0, GVIS_READONLY);
    g.setFocus();
    g.MoveFocusCell(1, 2);
    // The key goes to the grid, not to an editor. The digit opens the editor and is also its first
    // text.
    QTest::keyClicks(&g, QStringLiteral("4"));
    CInPlaceEdit* edit = OpenEditor(&g);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("4"));
    // Tab is sent to the editor, which ends it: the text is stored as a LONG, the focus moves on
    // and a new editor opens there.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(g.GetItemValue(1, 2), Variant(LONG(4)));
    // From the last column to the next row, past its read-only first cell, editing on.
    EXPECT_EQ(g.GetFocusCell(), Cell(2, 1));
    ASSERT_TRUE(g.HasOpenEditor());
    // The pointer from before belongs to an ended editor, so the open one is looked up again for
    // each key.
    QTest::keyClicks(OpenEditor(&g), QStringLiteral("9"));
    QTest::keyClick(OpenEditor(&g), Qt::Key_Tab);
    EXPECT_EQ(g.GetFocusCell(), Cell(2, 2));
    ASSERT_TRUE(g.HasOpenEditor());
    // Tab from the last cell of the last row does not move and ends editing.
    QTest::keyClick(OpenEditor(&g), Qt::Key_Tab);
    EXPECT_EQ(g.GetFocusCell(), Cell(2, 2));
    EXPECT_FALSE(g.HasOpenEditor());
    EXPECT_EQ(g.GetItemValue(2, 1), Variant(LONG(9)));
}

TEST(CGridCtrlMouse, AClickInASingleRowListNotifiesInOrder)
{
    GridWindow w(4, 3, 1, 0);
    CGridCtrl& g = *w.grid;
    // In list mode whole rows are selected, which is why the row entries in the log carry -1 as
    // their column.
    g.m_listMode = true;
    g.m_singleRowSelection = true;
    g.MoveFocusCell(1, 1);
    // Drops what MoveFocusCell logged, so that the expected text holds the click alone.
    w.grid->log.Clear();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(&g, 2, 2));
    // Each entry is a code followed by cells, and the order is part of the contract. The -100
    // entry names the old cell 1,1 before the new 2,2, whereas the -101 entry names the new cell
    // first.
    EXPECT_EQ(w.grid->log.Text(),
              QStringLiteral("-2 2,2,-100 1,1,2,2,-101 2,2,1,1,-123 2,-1,-126 -1,-1,-124 2,-1"));
    EXPECT_EQ(g.SelectedRows(), (std::set<int>{2}));
    w.grid->log.Clear();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(&g, 3, 0));
    EXPECT_EQ(g.SelectedRows(), (std::set<int>{3}));
    // This time the -124 entry also carries the row that was left: 3,-1 and then 2,-1. The first
    // click had only its own row to report.
    EXPECT_EQ(w.grid->log.entries.back(), QStringLiteral("-124 3,-1,2,-1"));
}

TEST(CGridCtrlMouse, CtrlClickOnTheOnlySelectedRowDeselectsItAndClearsTheFocus)
{
    GridWindow w(4, 3, 1, 0);
    CGridCtrl& g = *w.grid;
    g.m_listMode = true;
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(&g, 2, 1));
    EXPECT_EQ(g.SelectedRows(), (std::set<int>{2}));
    // Ctrl toggles one row and leaves the others alone, so row 3 joins row 2.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(&g, 3, 1));
    EXPECT_EQ(g.SelectedRows(), (std::set<int>{2, 3}));
    // The same click again takes row 3 out. Row 2 stays selected, yet the focus does not fall back
    // to it: it becomes (-1,-1).
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(&g, 3, 1));
    EXPECT_EQ(g.SelectedRows(), (std::set<int>{2}));
    EXPECT_EQ(g.GetFocusCell(), Cell(-1, -1));
}

TEST(CGridCtrlMouse, ClicksOnButtonsAndTheFocusCell)
{
    GridWindow w(3, 3);
    CGridCtrl& g = *w.grid;
    GridItem button;
    button.row = 1;
    button.column = 1;
    // Both bits are needed, one for the type and one for the state, or the matching field would
    // not count.
    button.mask = GVIF_TYPE | GVIF_STATE;
    button.type = GCT_BUTTON;
    button.state = GVIS_CLICKEDIT;
    g.SetItem(button);
    int clicks = 0;
    QObject::connect(&g, &CGridCtrl::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(&g, 1, 1));
    // The -101 entry names just the clicked cell, as no focus cell was left behind. The -105 entry
    // comes last, after the focus has moved.
    EXPECT_EQ(w.grid->log.Text(), QStringLiteral("-2 1,1,-101 1,1,-126 -1,-1,-105 1,1"));
    EXPECT_EQ(clicks, 1);

    // A second click on the focus cell edits it.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(&g, 0, 2));
    // The first click on (0,2) only moves the focus there; it takes a click on the cell that
    // already has the focus to open the editor.
    EXPECT_FALSE(g.HasOpenEditor());
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(&g, 0, 2));
    EXPECT_TRUE(g.HasOpenEditor());
}

} // namespace

namespace
{

TEST(CGridCtrlMouse, HoldingTheButtonBelowTheCellsScrollsAndExtendsTheSelection)
{
    GridWindow w(20, 3, 1, 0);
    CGridCtrl& g = *w.grid;
    // The press sets the anchor at (2,1) and starts the auto-scroll at once, before the pointer
    // has left the cells.
    QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(&g, 2, 1));
    EXPECT_TRUE(g.IsAutoScrolling());
    for (int tick = 0; tick < 6; ++tick)
        g.OnAutoScrollTimer(QPoint(60, g.viewport()->height() + 10));
    EXPECT_GT(g.GetScrollPos(SB_VERT), 0);
    const auto [focusRow, focusColumn] = g.GetFocusCell();
    EXPECT_GE(focusRow, 6);
    EXPECT_EQ(focusColumn, 1);
    // The selection must run without a gap from the anchor row to wherever the focus got,
    // including rows that have scrolled out of view.
    for (int row = 2; row <= focusRow; ++row)
        EXPECT_TRUE(g.IsCellSelected(row, 1)) << row;
    EXPECT_FALSE(g.IsCellSelected(1, 1));
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(&g, focusRow, 1));
    EXPECT_FALSE(g.IsAutoScrolling());
}

} // namespace

namespace
{

TEST(CGridCtrlMouse, DraggingAHeadingDividerSizesTheColumn)
{
    GridWindow w(4, 3, 1, 0);
    CGridCtrl& g = *w.grid;
    g.m_columnResizing = true;
    // The divider between columns 0 and 1 lies at x = 49/50 in the heading row.
    MoveMouse(g.viewport(), QPoint(51, 10));
    EXPECT_EQ(g.GetMouseMode(), 8);
    QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(51, 10));
    EXPECT_EQ(g.GetMouseMode(), 9);
    MoveMouse(g.viewport(), QPoint(80, 10), Qt::LeftButton);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 10));
    // The new width is the release position less the column's start: 80 - 0 = 80. It is not the
    // old width plus the distance moved, which would give 50 + 29 = 79.
    EXPECT_EQ(g.GetColumnWidth(0), 80) << "the previous column's divider";
    EXPECT_EQ(g.GetColumnWidth(1), 50);
    EXPECT_EQ(g.GetMouseMode(), 0);

    MoveMouse(g.viewport(), QPoint(100, 30)); // a body cell: no divider
    EXPECT_EQ(g.GetMouseMode(), 0);
    g.SetItemText(1, 1, QStringLiteral("A long text to fit the column to"));
    // Column 1 now runs from 80 to 130, so x = 128 lies just before its own divider. A divider can
    // be caught from either side.
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(128, 10));
    EXPECT_GT(g.GetColumnWidth(1), 100) << "a double click on the divider fits the column to its contents";

    g.m_columnResizing = false;
    // One pixel past the divider at 80, where a hover would give mode 8 if column sizing were on.
    MoveMouse(g.viewport(), QPoint(81, 10));
    EXPECT_EQ(g.GetMouseMode(), 0);
}

TEST(CGridCtrlMouse, LosingThePointerStopsTheAutoScroll)
{
    GridWindow w(20, 3, 1, 1);
    CGridCtrl& g = *w.grid;
    QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(&g, 2, 1));
    ASSERT_TRUE(g.IsAutoScrolling());
    // Moving the keyboard focus to another widget is enough to end the auto-scroll, although the
    // button was never released.
    w.window.other->setFocus();
    EXPECT_FALSE(g.IsAutoScrolling());
    const auto focus = g.GetFocusCell();
    // Runs the event loop for a while, so that a timer still going would show itself by moving the
    // focus.
    QTest::qWait(80);
    EXPECT_EQ(g.GetFocusCell(), focus);
}

TEST(CGridCtrlMouse, AnInvertedLineFollowsADividerDragUntilItEnds)
{
    struct Case
    {
        const char* name;
        bool columns;
        QPoint divider; // just after the divider of column (row) 1
        int origin;     // where column (row) 1 starts
    };
    // 4 rows and 3 columns of 50 x 20, one of each fixed.
    const Case cases[] = {{"column", true, {101, 10}, 50}, {"row", false, {10, 41}, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridWindow w(4, 3, 1, 1);
        CGridCtrl& g = *w.grid;
        g.m_columnResizing = g.m_rowResizing = true;
        // Lets one script serve both directions: pos runs along the drag, x for columns and y for
        // rows, and the other coordinate stays in the heading.
        const auto at = [&](int pos) { return c.columns ? QPoint(pos, c.divider.y()) : QPoint(c.divider.x(), pos); };
        const auto size = [&] { return c.columns ? g.GetColumnWidth(1) : g.GetRowHeight(1); };
        // Taken before any press, so it has no line in it and serves as the reference for the
        // inversion.
        const QImage before = g.viewport()->grab().toImage();
        // Whether the pixels at pos, across the whole client, are those of before inverted.
        const auto inverted = [&](const QImage& now, int pos) {
            // For columns these are y positions. For rows they are doubled to x = 10, 60, 140 and
            // 190, because the client is wider than it is high.
            for (int across : {5, 30, 70, 95}) {
                const QPoint p = c.columns ? QPoint(pos, across) : QPoint(across * 2, pos);
                // The mask drops the alpha byte, which the ~ would flip as well.
                if ((now.pixel(p) & 0xFFFFFF) != (~before.pixel(p) & 0xFFFFFF))
                    return false;
            }
            return true;
        };
        // No move announces the press: the press itself finds the divider.
        const auto press = [&](int pos) {
            QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, at(pos));
            EXPECT_EQ(g.GetMouseMode(), c.columns ? 9 : 7);
        };
        const int start = c.columns ? c.divider.x() : c.divider.y();

        press(start);
        EXPECT_EQ(g.GetSizingLine(), start);
        QImage now = g.viewport()->grab().toImage();
        EXPECT_TRUE(inverted(now, start) && inverted(now, start + 1)) << "two pixels wide at the pointer";
        // For the column case the line covers x = 101 and 102, so 100 and 103 must be untouched.
        EXPECT_FALSE(inverted(now, start - 1) || inverted(now, start + 2));
        MoveMouse(g.viewport(), at(c.origin + 60), Qt::LeftButton);
        EXPECT_EQ(g.GetSizingLine(), c.origin + 60);
        now = g.viewport()->grab().toImage();
        EXPECT_TRUE(inverted(now, c.origin + 60));
        EXPECT_FALSE(inverted(now, start)) << "the line left its old place";
        // For the column this asks for x = 20, left of its start at 50, and the line stops at 50.
        // For the row it asks for y = -10 and stops at 20.
        MoveMouse(g.viewport(), at(c.origin - 30), Qt::LeftButton);
        EXPECT_EQ(g.GetSizingLine(), c.origin) << "never before the origin of what is sized";
        MoveMouse(g.viewport(), at(c.origin + 45), Qt::LeftButton);
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, at(c.origin + 45));
        EXPECT_EQ(g.GetSizingLine(), -1);
        // The size is the release position less the origin, 95 - 50 for the column and 65 - 20 for
        // the row.
        EXPECT_EQ(size(), 45);
        EXPECT_EQ(g.GetMouseMode(), 0);

        // Escape and the loss of the pointer end the drag without sizing anything.
        const std::function<void()> cancels[] = {
            [&] { QTest::keyClick(&g, Qt::Key_Escape); },
            [&] { w.window.other->setFocus(); },
            [&] { MoveMouse(g.viewport(), at(c.origin + 75)); }, // the release went elsewhere
        };
        for (const auto& cancel : cancels) {
            // The divider now lies at origin + 45, so this press lands one pixel after it, as the
            // first one did.
            press(c.origin + 46);
            MoveMouse(g.viewport(), at(c.origin + 70), Qt::LeftButton);
            ASSERT_EQ(g.GetSizingLine(), c.origin + 70);
            cancel();
            EXPECT_EQ(g.GetSizingLine(), -1);
            EXPECT_EQ(g.GetMouseMode(), 0);
            // Once cancelled, further moves with the button down and the late release must not
            // revive the drag. The size stays 45, which the next round's press also relies on.
            MoveMouse(g.viewport(), at(c.origin + 80), Qt::LeftButton);
            QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, at(c.origin + 80));
            EXPECT_EQ(size(), 45);
            EXPECT_EQ(g.GetSizingLine(), -1);
        }
    }
}

} // namespace
