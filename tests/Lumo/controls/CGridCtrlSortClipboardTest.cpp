/*
 * Checks how CGridCtrl sorts, swaps, copies, cuts and pastes rows. Table builds a small grid whose
 * rows keep their first text as row data, so after a sort Order() shows where each row went,
 * whatever its cells hold. The recording grid logs its notifications as a code followed by row and
 * column. Set-up also notifies, so the log is cleared just before the action whose messages a test
 * compares.
 */
#include "Lumo/controls/CGridCtrl.h"

#include "GridTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// A grid with a heading row and the given column types; rows are filled from texts
// ("a|1|x" fills three columns) and carry their first text as row data.
struct Table
{
    // The new-row line is switched on before the row count is set, and the column types are in
    // place before the texts go in, so that "10" in an integer column is stored as a number.
    Table(std::vector<int> types, const QStringList& rows, bool newRowLine = false)
    {
        grid.m_newRowLine = newRowLine;
        grid.SetColumnCount(static_cast<int>(types.size()));
        for (size_t c = 0; c < types.size(); ++c) {
            GridItem defaults;
            defaults.mask = GVIF_TYPE;
            defaults.type = types[c];
            grid.SetColumnDefaults(static_cast<int>(c), defaults);
        }
        grid.SetRowCount(rows.size() + 1);
        grid.SetHeaderRowCount(1);
        for (int r = 0; r < rows.size(); ++r) {
            // split() keeps empty parts: "b|" gives "b" and "", so column 1 gets an empty text.
            const QStringList fields = rows[r].split(QLatin1Char('|'));
            for (int c = 0; c < fields.size(); ++c)
                grid.SetItemText(r + 1, c, fields[c]);
            grid.SetRowData(r + 1, Variant(fields[0]));
        }
        grid.log.Clear();
    }
    // The row data of the body rows in order.
    QString Order() const
    {
        QStringList order;
        // Starts below the heading row; GetRowCount(false) leaves out the new-row line, which has
        // no place in the order.
        for (int r = 1; r < grid.GetRowCount(false); ++r)
            order << grid.GetRowData(r).ToString().value_or(QString());
        return order.join(QLatin1Char(' '));
    }
    RecordingGrid grid;
};

TEST(CGridCtrlSort, SortsByTheColumnTypeWithTiesBrokenByTheNextColumns)
{
    struct Case
    {
        std::vector<int> types;
        QStringList rows;
        int column;
        bool ascending;
        const char* expected;
    };
    // Integers sort as numbers with the empty cell first: empty, -3, 9, 10 gives b d c a. Ties are
    // broken from column 0 on, not from the column to the right: p and r share 2.5, and p comes
    // first although its last column ("b") is greater than r's ("a"). A button column does not
    // order rows by its texts, so column 0 decides and gives a b c instead of c a b.
    const Case cases[] = {
        {{GCT_TEXT, GCT_INTEGER}, {"a|10", "b|", "c|9", "d|-3"}, 1, true, "b d c a"},
        {{GCT_TEXT, GCT_INTEGER}, {"a|10", "b|", "c|9", "d|-3"}, 1, false, "a c d b"},
        {{GCT_TEXT, GCT_TEXT}, {"b|x", "B|y", "a|z"}, 0, true, "a b B"},
        {{GCT_TEXT, GCT_REAL, GCT_TEXT}, {"r|2.5|a", "q|1|z", "p|2.5|b"}, 1, true, "q p r"},
        {{GCT_TEXT, GCT_BUTTON}, {"c|x", "a|y", "b|z"}, 1, true, "a b c"},
    };
    for (const Case& c : cases) {
        Table t(c.types, c.rows);
        EXPECT_TRUE(t.grid.SortOnColumn(c.column, c.ascending));
        EXPECT_EQ(t.Order(), QString::fromLatin1(c.expected)) << c.expected;
        // A sort sends -130 and then -131, both with row -1 and the sorted column.
        EXPECT_EQ(t.grid.log.Text(), QStringLiteral("-130 -1,%1,-131 -1,%1").arg(c.column));
    }
    Table t({GCT_TEXT}, {"a"});
    EXPECT_FALSE(t.grid.SortOnColumn(3, true));
}

TEST(CGridCtrlSort, TieBreakingSkipsFlaggedColumnsAndEndsWithRowNumbers)
{
    Table t({GCT_INTEGER, GCT_TEXT, GCT_TEXT}, {"1|z|b", "1|a|a", "0|m|c", "1|a|a"});
    // Rows 2 and 4 have equal texts, so row 4 gets its own row data to tell them apart after the
    // sort.
    t.grid.SetRowData(4, Variant(CString(QStringLiteral("last"))));
    t.grid.SetColumnFlags(1, GCF_NOTIEBREAK);
    t.grid.SortOnColumn(0, true);
    // Column 1 takes no part in ties; of the two equal rows the lower number stays first.
    EXPECT_EQ(t.Order(), QStringLiteral("0 1 last 1"));
    EXPECT_EQ(t.grid.GetItemText(4, 2), QStringLiteral("b"));
}

TEST(CGridCtrlSort, ChoicesSortByTheirTextsAndTheNewRowLineStaysLast)
{
    Table t({GCT_CHOICE, GCT_TEXT}, {}, true);
    t.grid.SetColumnChoices(0, std::vector<GridChoice>{{Variant(LONG(1)), QStringLiteral("Zebra")},
                                                        {Variant(LONG(2)), QStringLiteral("Ant")},
                                                        {Variant(LONG(3)), QStringLiteral("Moth")}});
    // The values run 1, 2, 3 but their texts are Zebra, Ant, Moth. Sorting by text gives 2 3 1,
    // while sorting by value would leave the rows as they are.
    for (LONG v : {1, 2, 3}) {
        const int row = t.grid.InsertRow(QString());
        t.grid.SetItemValue(row, 0, Variant(v));
        t.grid.SetRowData(row, Variant(v));
    }
    const int line = t.grid.GetRowCount() - 1;
    t.grid.SetItemText(line, 1, QStringLiteral("the line"));
    t.grid.SortOnColumn(0, true);
    EXPECT_EQ(t.Order(), QStringLiteral("2 3 1"));
    EXPECT_EQ(t.grid.GetItemText(line, 1), QStringLiteral("the line"));
}

TEST(CGridCtrlSort, SwappedRowsTakeFocusSelectionAndDataAlong)
{
    Table t({GCT_TEXT, GCT_TEXT}, {"a|1", "b|2", "c|3"});
    t.grid.SetRowHeight(1, 33);
    t.grid.MoveFocusCell(1, 1);
    t.grid.SetItemState(1, 0, GVIS_SELECTED);
    t.grid.SetSelectedRows({1});
    t.grid.log.Clear();
    // Rows 1 and 3 trade places, so focus, cell selection, row selection and the height of 33 are
    // all expected at row 3, and no notification is sent.
    EXPECT_TRUE(t.grid.SwapRows(1, 3));
    EXPECT_EQ(t.Order(), QStringLiteral("c b a"));
    EXPECT_EQ(t.grid.GetFocusCell(), std::make_pair(3, 1));
    EXPECT_EQ(t.grid.SelectedCells(), (std::set<std::pair<int, int>>{{3, 0}}));
    EXPECT_EQ(t.grid.SelectedRows(), (std::set<int>{3}));
    EXPECT_EQ(t.grid.GetRowHeight(3), 33);
    EXPECT_EQ(t.grid.log.Text(), QString());

    // The comparison reverses the present order, c b a, into a b c. The temporary unique_ptr lives
    // until the end of the full expression, so the pointer stays valid throughout the sort.
    t.grid.SortRowsWith([](int a, int b, void* data) { return (b - a) * *static_cast<int*>(data); }, true,
                        std::make_unique<int>(1).get());
    EXPECT_EQ(t.Order(), QStringLiteral("a b c"));
}

void Select(CGridCtrl& grid, std::initializer_list<std::pair<int, int>> cells)
{
    // SetItemState replaces the whole state, so the old bits are merged in; otherwise selecting
    // the focus cell would drop its focus mark.
    for (const auto& [row, column] : cells)
        grid.SetItemState(row, column, grid.GetItemState(row, column) | GVIS_SELECTED);
}

QString CopiedText(CGridCtrl& grid)
{
    // The caller owns the returned data. It is null when there is neither a selection nor a focus
    // cell, which is reported as "null" to differ from an empty text.
    std::unique_ptr<QMimeData> data(grid.CopySelectionText());
    return data ? data->text() : QStringLiteral("null");
}

TEST(CGridCtrlClipboard, CopiesTheSelectionAsTabbedLines)
{
    Table t({GCT_TEXT, GCT_TEXT, GCT_TEXT}, {"a|b|c", "d|e|f", "g|h|i"});
    EXPECT_EQ(CopiedText(t.grid), QStringLiteral("null"));
    t.grid.MoveFocusCell(2, 1);
    EXPECT_EQ(CopiedText(t.grid), QStringLiteral("e")) << "the focus cell alone";
    Select(t.grid, {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}});
    EXPECT_EQ(CopiedText(t.grid), QStringLiteral("a\tb\tc\nd\te\tf"));
    t.grid.SetItemState(1, 1, 0);
    EXPECT_EQ(CopiedText(t.grid), QStringLiteral("a\t\tc\nd\te\tf")) << "unselected cells copy as empty fields";
}

TEST(CGridCtrlClipboard, PasteFillsEditableCellsAndRoundTripsTheGridsText)
{
    Table t({GCT_TEXT, GCT_INTEGER, GCT_TEXT}, {"a|1|x", "b|2|y", "c|3|z", "d|4|w"});
    t.grid.SetItemText(1, 2, QString());
    Select(t.grid, {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}});
    // A line break inside a cell is copied as a pilcrow, so it cannot be taken for the end of a
    // row; pasting turns it back into "\r".
    t.grid.SetItemText(2, 0, QStringLiteral("two\rlines"));
    const QString copied = CopiedText(t.grid);
    EXPECT_EQ(copied, QStringLiteral("a\t1\t\ntwo\u00B6lines\t2\ty"));

    auto data = std::make_unique<QMimeData>();
    data->setText(copied);
    t.grid.SetItemState(4, 2, GVIS_READONLY);
    t.grid.log.Clear();
    EXPECT_TRUE(t.grid.PasteClipboardText(3, 0, data.get()));
    EXPECT_EQ(t.grid.GetItemText(3, 0), QStringLiteral("a"));
    EXPECT_EQ(t.grid.GetItemValue(3, 1), Variant(LONG(1))) << "parsed by the cell's type";
    EXPECT_EQ(t.grid.GetItemText(3, 2), QString()) << "the empty field empties its cell";
    EXPECT_EQ(t.grid.GetItemText(4, 0), QStringLiteral("two\rlines"));
    EXPECT_EQ(t.grid.GetItemText(4, 2), QStringLiteral("w")) << "a read-only cell is not pasted into";
    // Two rows of three fields meet one read-only cell, which leaves five cells written with two
    // notifications each: 10.
    EXPECT_EQ(t.grid.log.entries.size(), 10);
    EXPECT_TRUE(t.grid.GetItemState(3, 0) & GVIS_MODIFIED);

    data->setText(QStringLiteral("more\tand more\tand more"));
    EXPECT_TRUE(t.grid.PasteClipboardText(4, 1, data.get())) << "fields past the table are dropped";
    EXPECT_EQ(t.grid.GetItemText(4, 1), QStringLiteral("more"));
    // Text that is no number is still stored in the integer cell, but its value reads as 0.
    EXPECT_EQ(t.grid.GetItemValue(4, 1), Variant(LONG(0)));
    // The first field hits the read-only cell and the others fall past the last column. Nothing is
    // written, so the paste reports false, as it does for a row that does not exist.
    EXPECT_FALSE(t.grid.PasteClipboardText(4, 2, data.get()));
    EXPECT_FALSE(t.grid.PasteClipboardText(9, 0, data.get()));
}

TEST(CGridCtrlClipboard, CutEmptiesEditableCellsAndKeepsTheFocusMark)
{
    Table t({GCT_TEXT, GCT_INTEGER}, {"a|1", "b|2"});
    t.grid.SetItemState(2, 0, GVIS_READONLY);
    t.grid.MoveFocusCell(1, 1);
    Select(t.grid, {{1, 0}, {1, 1}, {2, 0}});
    t.grid.log.Clear();
    t.grid.OnCutCommand();
    // The copy spans the rectangle around the selection, so the unselected cell (2, 1) becomes the
    // empty field after "b". The read-only cell (2, 0) is copied but neither emptied nor notified.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\t1\nb\t"));
    EXPECT_EQ(t.grid.log.Text(), QStringLiteral("-105 1,0,-106 1,0,-105 1,1,-106 1,1"));
    EXPECT_EQ(t.grid.GetItemText(1, 1), QString());
    EXPECT_TRUE(t.grid.GetItemValue(1, 1).IsEmpty());
    EXPECT_EQ(t.grid.GetItemState(1, 1) & (GVIS_FOCUSED | GVIS_SELECTED), GVIS_FOCUSED);
    EXPECT_EQ(t.grid.GetItemText(2, 0), QStringLiteral("b"));

    // Ctrl+V pastes at the selection's top-left cell.
    Select(t.grid, {{1, 0}});
    QGuiApplication::clipboard()->setText(QStringLiteral("p\t7"));
    t.grid.OnKeyDown('V', Qt::ControlModifier);
    EXPECT_EQ(t.grid.GetItemText(1, 0), QStringLiteral("p"));
    EXPECT_EQ(t.grid.GetItemValue(1, 1), Variant(LONG(7)));
    EXPECT_TRUE(t.grid.OnUpdatePasteCommand());
    t.grid.m_editable = false;
    EXPECT_FALSE(t.grid.OnUpdatePasteCommand());
    EXPECT_FALSE(t.grid.OnUpdateCutCommand());
}

TEST(CGridCtrlSort, AHeadingClickInListModeSortsAndTogglesTheDirection)
{
    GridWindow w(4, 2, 1, 0);
    CGridCtrl& g = *w.grid;
    g.m_listMode = true;
    // (r * 2) % 3 is 2, 1, 0 for rows 1 to 3, so the rows start as c, b, a and the first click has
    // to reorder them.
    for (int r = 1; r < 4; ++r)
        g.SetItemText(r, 0, QString(QChar('a' + (r * 2) % 3)));
    QRect heading;
    ASSERT_TRUE(g.GetCellRectangle(0, 0, heading));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, heading.center());
    EXPECT_EQ(g.GetSortColumn(), 0);
    EXPECT_EQ(g.GetItemText(1, 0) + g.GetItemText(2, 0) + g.GetItemText(3, 0), QStringLiteral("abc"));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, heading.center());
    EXPECT_EQ(g.GetItemText(1, 0) + g.GetItemText(2, 0) + g.GetItemText(3, 0), QStringLiteral("cba"));
    // A third sort would turn the order back to a, b, c; "c" staying in row 1 shows that the click
    // no longer sorts.
    g.SetColumnFlags(0, GCF_NOHEADERSORT);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, heading.center());
    EXPECT_EQ(g.GetItemText(1, 0), QStringLiteral("c"));
}

} // namespace
