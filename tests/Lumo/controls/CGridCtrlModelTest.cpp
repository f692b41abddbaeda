/*
 * Checks the grid's in-memory model without looking at painting: how a cell's text and value drive
 * each other for its type, and how rows, columns, focus, selection and row data stay consistent as
 * the grid grows and shrinks. Every test builds its own grid, so no state passes between them.
 * Conversion tests run tables of cases through a one-cell grid and compare values as type-and-text
 * strings. Notification tests do their setup, clear a recorded log, act, and compare the whole
 * log, so both the order and the absence of extra entries count. The last tests put the grid in a
 * window, because fitting columns depends on the client width.
 */
#include "Lumo/controls/CGridCtrl.h"

#include "GridTestSupport.h"
#include "Lumo/controls/LocaleCurrency.h"
#include "Lumo/controls/LocaleDate.h"

#include <gtest/gtest.h>

namespace
{

// A grid with one column of the given type (and decimals), one row.
struct TypedCell
{
    // The column and its defaults must be in place before the row is added, since defaults reach
    // only cells made afterwards. With the row first, the cell would stay a plain text cell. The
    // decimals travel with the type under GVIF_TYPE and have no mask bit of their own here.
    explicit TypedCell(int type, int decimals = 0)
    {
        grid.SetColumnCount(1);
        GridItem defaults;
        defaults.mask = GVIF_TYPE;
        defaults.type = type;
        defaults.typeParam = decimals;
        grid.SetColumnDefaults(0, defaults);
        grid.SetRowCount(1);
    }
    CGridCtrl grid;
};

// Puts the variant type number in front of the text, so a LONG 12 ("3:12") cannot pass for a
// string "12". A value that has no text form shows as "?" instead of failing the conversion.
QString Describe(const Variant& v)
{
    if (v.IsEmpty())
        return QStringLiteral("empty");
    return QStringLiteral("%1:%2").arg(v.Type()).arg(v.ToString().value_or(QStringLiteral("?")));
}

TEST(CGridCtrlModel, SettingTextStoresTheValueByType)
{
    // Fixes the date order and the currency format for the cases below: "3/9/2024" must read as 9
    // March, not 3 September.
    const DefaultLocale locale("en_US");
    struct Case
    {
        int type;
        const char* text;
        QString expected;
    };
    const COleDateTime day(2024, 3, 9);
    // Integers take the leading number, give 0 when there is none, and stop at 2147483647 instead
    // of wrapping. Reals accept a comma or a point as the decimal mark. Currency counts
    // ten-thousandths, so $1,234.50 is 12345000. Empty text clears the value of a number or
    // multiline cell, as unreadable text does for dates and amounts and any text does for the
    // unknown type 42.
    const Case cases[] = {
        {GCT_INTEGER, "12abc", QStringLiteral("3:12")},
        {GCT_INTEGER, "x", QStringLiteral("3:0")},
        {GCT_INTEGER, "-7", QStringLiteral("3:-7")},
        {GCT_INTEGER, "99999999999", QStringLiteral("3:2147483647")},
        {GCT_INTEGER, "", QStringLiteral("empty")},
        {GCT_REAL, "2.5kg", QStringLiteral("5:2.5")},
        {GCT_REAL, "2,5", QStringLiteral("5:2.5")},
        {GCT_REAL, "-1e2", QStringLiteral("5:-100")},
        {GCT_REAL, "", QStringLiteral("empty")},
        {GCT_MULTILINE, "two\rlines", QStringLiteral("8:two\rlines")},
        {GCT_MULTILINE, "", QStringLiteral("empty")},
        {GCT_DATE, "3/9/2024", Describe(Variant::FromDate(day.Value()))},
        {GCT_DATE, "no date", QStringLiteral("empty")},
        {GCT_CURRENCY, "$1,234.50", Describe(Variant(Currency(12345000)))},
        {GCT_CURRENCY, "lots", QStringLiteral("empty")},
        {42, "anything", QStringLiteral("empty")},
    };
    for (const Case& c : cases) {
        TypedCell cell(c.type);
        // Starts from a value of 5 so that an expected "empty" proves the text cleared it, not
        // that the cell had no value to begin with.
        cell.grid.SetItemValue(0, 0, Variant(LONG(5)));
        cell.grid.SetItemText(0, 0, QString::fromLatin1(c.text));
        EXPECT_EQ(Describe(cell.grid.GetItemValue(0, 0)), c.expected) << c.type << " " << c.text;
    }
    // Text, choice and box cells keep their value whatever the text.
    for (int type : {GCT_TEXT, GCT_CHOICE, GCT_CHECKBOX, GCT_BUTTON, GCT_PLUSMINUS}) {
        TypedCell cell(type);
        cell.grid.SetItemValue(0, 0, Variant(LONG(5)));
        // The text "9" differs from the stored 5, so any conversion into the value would show.
        cell.grid.SetItemText(0, 0, QStringLiteral("9"));
        EXPECT_EQ(cell.grid.GetItemValue(0, 0), Variant(LONG(5))) << type;
    }
}

TEST(CGridCtrlModel, SettingTheValueShowsTextByType)
{
    struct Case
    {
        int type;
        int decimals;
        Variant value;
        const char* expected;
    };
    // A real shows a fixed number of decimals and keeps its point even with none, so 5.0 becomes
    // "5.". A result that rounds to zero drops its sign: -0.001 with two decimals is "0.00".
    // Integers round, so 2.6 gives "3", but 1e12 does not fit and shows blank, unlike typed text,
    // which is held at the largest value. Values that are not numbers, and the unknown type 17,
    // also give blank text.
    const Case cases[] = {
        {GCT_REAL, 2, Variant(0.05), "0.05"},
        {GCT_REAL, 2, Variant(-1.5), "-1.50"},
        {GCT_REAL, 2, Variant(0.5), "0.50"},
        {GCT_REAL, 0, Variant(5.0), "5."},
        {GCT_REAL, 3, Variant(LONG(2)), "2.000"},
        {GCT_REAL, 2, Variant(-0.001), "0.00"},
        {GCT_REAL, 2, Variant(CString(QStringLiteral("abc"))), ""},
        {GCT_REAL, 2, Variant(), ""},
        {GCT_INTEGER, 0, Variant(2.6), "3"},
        {GCT_INTEGER, 0, Variant(CString(QStringLiteral("12"))), "12"},
        {GCT_INTEGER, 0, Variant(1e12), ""},
        {GCT_MULTILINE, 0, Variant(LONG(8)), "8"},
        {GCT_MULTILINE, 0, Variant::Null(), ""},
        {17, 0, Variant(LONG(8)), ""},
    };
    for (const Case& c : cases) {
        TypedCell cell(c.type, c.decimals);
        // Leaves old text behind so that a blank result proves the text was overwritten.
        cell.grid.SetItemText(0, 0, QStringLiteral("old"));
        cell.grid.SetItemValue(0, 0, c.value);
        EXPECT_EQ(cell.grid.GetItemText(0, 0), QString::fromLatin1(c.expected)) << c.type << " " << c.expected;
        // Blank text made from a value still counts as present; it is not the same as the absent
        // text that a null string leaves.
        EXPECT_FALSE(cell.grid.GetCell(0, 0)->textAbsent);
    }
}

TEST(CGridCtrlModel, RealTextIgnoresTheLocaleAndDatesAndAmountsFollowIt)
{
    // German uses a decimal comma, groups with points and puts the day first, so each of the three
    // cell types would give a different result under the wrong rule.
    const DefaultLocale locale("de_DE");
    TypedCell real(GCT_REAL, 2);
    real.grid.SetItemValue(0, 0, Variant(1234.5));
    // The point stays the decimal mark and no grouping is added, although "1,25" with a comma is
    // still read back as 1.25 below.
    EXPECT_EQ(real.grid.GetItemText(0, 0), QStringLiteral("1234.50"));
    real.grid.SetItemText(0, 0, QStringLiteral("1,25"));
    EXPECT_EQ(real.grid.GetItemValue(0, 0), Variant(1.25));

    TypedCell amount(GCT_CURRENCY);
    amount.grid.SetItemValue(0, 0, Variant(Currency(12345000)));
    // The expected text comes from the formatter itself, so the test does not depend on how the
    // locale data spaces or places the currency sign.
    EXPECT_EQ(amount.grid.GetItemText(0, 0), FormatLocaleCurrency(COleCurrency(Currency(12345000))));
    // Feeds the cell's own text back in: formatting and parsing must agree, or editing an amount
    // without changing it would alter the value.
    amount.grid.SetItemText(0, 0, amount.grid.GetItemText(0, 0));
    EXPECT_EQ(amount.grid.GetItemValue(0, 0), Variant(Currency(12345000)));

    TypedCell date(GCT_DATE);
    const COleDateTime day(2024, 12, 31);
    date.grid.SetItemValue(0, 0, Variant::FromDate(day.Value()));
    EXPECT_EQ(date.grid.GetItemText(0, 0), QStringLiteral("31.12.2024"));
    // Day first, so this is 1 February; read month first it would be 2 January.
    date.grid.SetItemText(0, 0, QStringLiteral("1.2.2025"));
    EXPECT_EQ(date.grid.GetItemValue(0, 0), Variant::FromDate(COleDateTime(2025, 2, 1).Value()));
}

TEST(CGridCtrlModel, ChoiceTextAndTextCellsAreIndependent)
{
    TypedCell choice(GCT_CHOICE);
    // The value 2 is listed twice on purpose: the lookup shows the first match, "Two".
    choice.grid.SetColumnChoices(0, std::vector<GridChoice>{{Variant(LONG(1)), QStringLiteral("One")},
                                                             {Variant(LONG(2)), QStringLiteral("Two")},
                                                             {Variant(LONG(2)), QStringLiteral("Second two")}});
    // A choice cell works in one direction: setting the value looks up its text, but setting the
    // text leaves the value alone. The lookup compares type as well as content, so the string "2"
    // finds no entry and blanks the text.
    choice.grid.SetItemValue(0, 0, Variant(LONG(2)));
    EXPECT_EQ(choice.grid.GetItemText(0, 0), QStringLiteral("Two"));
    choice.grid.SetItemValue(0, 0, Variant(CString(QStringLiteral("2")))); // same number, other type
    EXPECT_EQ(choice.grid.GetItemText(0, 0), QString());
    choice.grid.SetItemText(0, 0, QStringLiteral("One"));
    EXPECT_EQ(choice.grid.GetItemValue(0, 0), Variant(CString(QStringLiteral("2"))));

    TypedCell text(GCT_TEXT);
    text.grid.SetItemText(0, 0, QStringLiteral("words"));
    text.grid.SetItemValue(0, 0, Variant(LONG(3)));
    EXPECT_EQ(text.grid.GetItemText(0, 0), QStringLiteral("words"));
    EXPECT_EQ(text.grid.GetItemValue(0, 0), Variant(LONG(3)));
}

TEST(CGridCtrlModel, CarriageReturnsAreKeptAsPilcrowsAndNullTextIsAbsent)
{
    TypedCell cell(GCT_TEXT);
    cell.grid.SetItemText(0, 0, QStringLiteral("a\rb"));
    // The stored text holds a pilcrow where the carriage return was. GetItemText turns it back,
    // while reading the cell directly gives the stored form.
    EXPECT_EQ(cell.grid.GetCell(0, 0)->text, QStringLiteral("a\u00B6b"));
    EXPECT_EQ(cell.grid.GetItemText(0, 0), QStringLiteral("a\rb"));
    // A fresh item addresses row 0, column 0, the grid's one cell. GetItem returns the stored
    // pilcrows unless its second argument asks for carriage returns.
    GridItem item;
    item.mask = GVIF_TEXT;
    EXPECT_TRUE(cell.grid.GetItem(item));
    EXPECT_EQ(item.text, QStringLiteral("a\u00B6b"));
    EXPECT_TRUE(cell.grid.GetItem(item, true));
    EXPECT_EQ(item.text, QStringLiteral("a\rb"));
    EXPECT_FALSE(item.textAbsent);

    // A null string marks the text as absent, yet reading it still gives an empty string; only the
    // flag tells the two apart.
    cell.grid.SetItemText(0, 0, QString());
    EXPECT_TRUE(cell.grid.GetCell(0, 0)->textAbsent);
    EXPECT_EQ(cell.grid.GetItemText(0, 0), QString());

    // SetItem takes both text and value as given, without converting between them.
    item = GridItem();
    // The mask selects the fields SetItem takes. In an integer or real cell the text "x\ry" and
    // the value 9 could not stand together if either were converted.
    item.mask = GVIF_TEXT | GVIF_VALUE | GVIF_STATE;
    item.text = QStringLiteral("x\ry");
    item.textAbsent = false;
    item.value = Variant(LONG(9));
    item.state = GVIS_SELECTED;
    EXPECT_TRUE(cell.grid.SetItem(item));
    EXPECT_EQ(cell.grid.GetCell(0, 0)->text, QStringLiteral("x\u00B6y"));
    EXPECT_EQ(cell.grid.GetItemValue(0, 0), Variant(LONG(9)));
    EXPECT_TRUE(cell.grid.IsCellSelected(0, 0));
    item.row = 5;
    EXPECT_FALSE(cell.grid.SetItem(item));
}

TEST(CGridCtrlModel, ColumnTemplatesApplyToCellsMadeLater)
{
    CGridCtrl grid;
    grid.SetColumnCount(2);
    grid.SetRowCount(1);
    GridItem defaults;
    defaults.mask = GVIF_TYPE | GVIF_FORMAT | GVIF_BKCLR;
    defaults.type = GCT_INTEGER;
    defaults.format = DT_RIGHT | DT_SINGLELINE;
    defaults.backColour = RGB(1, 2, 3);
    // Row 0 already exists here, so its cell keeps GCT_TEXT; the template shows up in rows 1 and
    // 2, which the later SetRowCount creates.
    grid.SetColumnDefaults(1, defaults);
    EXPECT_EQ(grid.GetCell(0, 1)->type, GCT_TEXT);
    grid.SetRowCount(3);
    EXPECT_EQ(grid.GetCell(2, 1)->type, GCT_INTEGER);
    EXPECT_EQ(grid.GetItemFormat(2, 1), DT_RIGHT | DT_SINGLELINE);
    EXPECT_EQ(grid.GetCell(2, 1)->backColour, RGB(1, 2, 3));
    // Without a template format, a new cell takes the format of the cell above.
    grid.GetCell(2, 0)->format = DT_CENTER;
    // The grid has rows 0 to 2, so index 3 appends and the cell above is the one just centred.
    grid.InsertRow(QStringLiteral("h"), 3);
    EXPECT_EQ(grid.GetItemFormat(3, 0), DT_CENTER);
    EXPECT_EQ(grid.GetItemFont(3, 0), grid.GetGridFont());
    // Out of range reads.
    EXPECT_EQ(grid.GetCell(9, 0), nullptr);
    EXPECT_EQ(grid.GetItemState(9, 0), 0);
    EXPECT_EQ(grid.GetItemImage(9, 0), -1);
    // An unknown column gives a pointer to an empty list, not null, so callers may dereference the
    // result without a check.
    EXPECT_TRUE(grid.GetColumnChoices(7)->empty());
    EXPECT_TRUE(grid.GetRowData(9).IsEmpty());
    EXPECT_EQ(grid.GetRowHeight(9), -1);
    EXPECT_FALSE(grid.SetRowHeight(0, -1));
}

TEST(CGridCtrlModel, InsertRowMakesAColumnAndMovesFocusAndSelection)
{
    RecordingGrid grid;
    // A grid without columns gets one, since the row's text needs a cell to go into. With no index
    // the row is appended.
    EXPECT_EQ(grid.InsertRow(QStringLiteral("first")), 0);
    EXPECT_EQ(grid.GetColumnCount(), 1);
    EXPECT_EQ(grid.GetItemText(0, 0), QStringLiteral("first"));
    EXPECT_EQ(grid.GetRowHeight(0), grid.GetDefaultRowHeight());

    grid.SetColumnCount(2);
    grid.SetRowCount(4);
    grid.MoveFocusCell(2, 1);
    grid.SetItemState(3, 0, GVIS_SELECTED);
    grid.SetSelectedRows({1, 2});
    // Everything at or below the insertion point moves down by one and everything above stays.
    // With index 2, the focus goes from row 2 to 3, selected rows {1, 2} become {1, 3}, and the
    // selected cell (3, 0) becomes (4, 0).
    EXPECT_EQ(grid.InsertRow(QStringLiteral("new"), 2), 2);
    EXPECT_EQ(grid.GetFocusCell(), std::make_pair(3, 1));
    EXPECT_TRUE(grid.GetItemState(3, 1) & GVIS_FOCUSED);
    EXPECT_EQ(grid.SelectedRows(), (std::set<int>{1, 3}));
    EXPECT_EQ(grid.SelectedCells(), (std::set<std::pair<int, int>>{{4, 0}}));
    // With five rows, index 5 would append, but 6 leaves a gap and is refused with the count
    // unchanged.
    EXPECT_EQ(grid.InsertRow(QStringLiteral("late"), 6), -1);
    EXPECT_EQ(grid.GetRowCount(), 5);
}

TEST(CGridCtrlModel, DeleteRowNotifiesAndShiftsFocusAndSelection)
{
    RecordingGrid grid;
    grid.SetColumnCount(2);
    grid.SetRowCount(5);
    grid.SetHeaderRowCount(1);
    grid.logCellsDestroyed = true;
    // Gives each row a value that names its original index, so the log of freed data shows which
    // row was really removed.
    for (int r = 0; r < 5; ++r)
        grid.SetRowData(r, Variant(LONG(r * 10)));
    grid.MoveFocusCell(3, 0);
    grid.SetSelectedRows({2, 4});
    grid.log.Clear();

    EXPECT_TRUE(grid.DeleteRow(1));
    // The row notification comes first, with column -1, then the OnDeleteRow hook, then one -103
    // entry per cell. Listeners to the first two therefore run before the cells are reported
    // destroyed.
    EXPECT_EQ(grid.log.Text(), QStringLiteral("-128 1,-1,OnDeleteRow 1,-103 1,0,-103 1,1"));
    EXPECT_EQ(grid.deletedData, QStringList{QStringLiteral("10")});
    EXPECT_EQ(grid.GetFocusCell(), std::make_pair(2, 0));
    EXPECT_EQ(grid.SelectedRows(), (std::set<int>{1, 3}));
    EXPECT_EQ(grid.GetRowData(1), Variant(LONG(20)));

    EXPECT_TRUE(grid.DeleteRow(2)); // the focus row
    EXPECT_EQ(grid.GetFocusCell(), std::make_pair(-1, -1));
    // Removing a fixed row also lowers the fixed row count; otherwise the first body row would
    // turn into a header.
    EXPECT_TRUE(grid.DeleteRow(0)); // a fixed row
    EXPECT_EQ(grid.GetFixedRowCount(), 0);
    EXPECT_FALSE(grid.DeleteRow(5));
    EXPECT_EQ(grid.GetRowCount(), 2);
}

TEST(CGridCtrlModel, ShrinkingNotifiesAndFreesEveryRemovedRowOnceInOrder)
{
    RecordingGrid grid;
    grid.SetColumnCount(1);
    grid.SetRowCount(6);
    for (int r = 0; r < 6; ++r)
        grid.SetRowData(r, Variant(LONG(r)));
    grid.MoveFocusCell(4, 0);
    grid.log.Clear();
    grid.SetRowCount(2);
    // Rows are reported under the indexes they had before the call, 2 to 5 upwards, and each row's
    // notification is followed at once by its hook. The focus sat in row 4, so it ends at (-1,
    // -1).
    EXPECT_EQ(grid.log.Text(), QStringLiteral("-128 2,-1,OnDeleteRow 2,-128 3,-1,OnDeleteRow 3,-128 4,-1,"
                                              "OnDeleteRow 4,-128 5,-1,OnDeleteRow 5"));
    EXPECT_EQ(grid.deletedData, (QStringList{"2", "3", "4", "5"}));
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetFocusCell(), std::make_pair(-1, -1));
}

TEST(CGridCtrlModel, NewRowLineStaysLastAndCannotBeDeleted)
{
    RecordingGrid grid;
    // Set before any rows exist, so that SetRowCount adds the extra line. Counts passed to
    // SetRowCount leave the line out, while GetRowCount includes it unless called with false: 2
    // set, 3 reported.
    grid.m_newRowLine = true;
    grid.SetColumnCount(1);
    grid.SetRowCount(2);
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetRowCount(false), 2);
    EXPECT_FALSE(grid.DeleteRow(2));
    // Appending goes in front of the new-row line, which moves from index 2 to 3. That is why
    // index 4 below, behind the line, is refused.
    EXPECT_EQ(grid.InsertRow(QStringLiteral("x")), 2);
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.GetItemText(2, 0), QStringLiteral("x"));
    EXPECT_EQ(grid.InsertRow(QStringLiteral("y"), 4), -1);
    grid.SetRowCount(5);
    EXPECT_EQ(grid.GetRowCount(), 6);
    grid.DeleteBodyRows();
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetRowCount(false), 0);
}

TEST(CGridCtrlModel, DeleteBodyRowsKeepsFixedRowsAndClearsTheSelection)
{
    RecordingGrid grid;
    grid.SetColumnCount(2);
    grid.SetRowCount(4);
    grid.SetHeaderRowCount(1);
    grid.MoveFocusCell(2, 1);
    grid.SetItemState(3, 1, GVIS_SELECTED);
    grid.log.Clear();
    grid.DeleteBodyRows();
    EXPECT_EQ(grid.GetRowCount(), 1);
    // Body rows go from the last to the first, the opposite of the order when SetRowCount shrinks
    // the grid. Row 0 is fixed and is not reported.
    EXPECT_EQ(grid.log.Text(), QStringLiteral("-128 3,-1,OnDeleteRow 3,-128 2,-1,OnDeleteRow 2,-128 1,-1,OnDeleteRow 1"));
    EXPECT_TRUE(grid.SelectedCells().empty());
    EXPECT_EQ(grid.GetFocusCell(), std::make_pair(-1, -1));
    // Redrawing must be on again afterwards, or the grid would stop updating on screen.
    EXPECT_TRUE(grid.GetRedraw());
}

TEST(CGridCtrlModel, ColumnCountKeepsFocusSortAndStretchInRange)
{
    CGridCtrl grid;
    grid.SetColumnCount(4);
    grid.SetRowCount(2);
    grid.SetHeaderColumnCount(3);
    grid.SetStretchColumn(3);
    grid.MoveFocusCell(1, 3);
    // Cutting four columns to two removes the focus column and the stretch column, both index 3,
    // and leaves fewer columns than the three fixed ones. The fixed count drops to 2, the focus
    // clears and the fit mode returns to none.
    grid.SetColumnCount(2);
    EXPECT_EQ(grid.GetFixedColumnCount(), 2);
    EXPECT_EQ(grid.GetFocusCell(), std::make_pair(-1, -1));
    EXPECT_EQ(grid.GetFitMode(), GFIT_NONE);
    grid.SetColumnCount(3);
    EXPECT_EQ(grid.GetColumnWidth(2), grid.GetDefaultColumnWidth());
    // A new column must also get a cell in the rows that already exist.
    EXPECT_NE(grid.GetCell(1, 2), nullptr);
}

TEST(CGridCtrlModel, ReleaseRowsRunsTheRowReleaseAndTheDestructorDoesNot)
{
    // Made with new so that the test can choose the moment of destruction and watch what is sent
    // during it.
    auto* grid = new RecordingGrid;
    grid->SetColumnCount(1);
    grid->SetRowCount(3);
    for (int r = 0; r < 3; ++r)
        grid->SetRowData(r, Variant(LONG(100 + r)));
    grid->log.Clear();
    grid->ReleaseRows();
    EXPECT_EQ(grid->log.Text(), QStringLiteral("-128 0,-1,OnDeleteRow 0,-128 1,-1,OnDeleteRow 1,-128 2,-1,OnDeleteRow 2"));
    EXPECT_EQ(grid->deletedData, (QStringList{"100", "101", "102"}));
    EXPECT_EQ(grid->GetRowCount(), 0);
    EXPECT_EQ(grid->GetColumnCount(), 1);

    // Adds rows again so the destructor has something it could report. It sends nothing, so an
    // owner whose row data needs the release must call ReleaseRows before deleting the grid.
    grid->SetRowCount(2);
    int notified = 0;
    QObject::connect(grid, &CGridCtrl::gridNotify, [&notified](const GridNotification&) { ++notified; });
    delete grid;
    EXPECT_EQ(notified, 0);
}

TEST(CGridCtrlModel, RowDataHoldsAValueOrARecord)
{
    CGridCtrl grid;
    grid.SetColumnCount(1);
    grid.SetRowCount(3);
    int record = 7;
    // A row holds either a pointer or a value: setting one replaces the other, and the getter for
    // the other kind then gives null or empty.
    EXPECT_TRUE(grid.SetRowPointer(1, &record));
    EXPECT_EQ(grid.GetRowPointer<int>(1), &record);
    EXPECT_TRUE(grid.GetRowData(1).IsEmpty());
    grid.SetRowData(1, Variant(LONG(3)));
    EXPECT_EQ(grid.GetRowPointer(1), nullptr);
    EXPECT_FALSE(grid.SetRowPointer(3, &record));
    EXPECT_EQ(grid.GetRowPointer(-1), nullptr);
}

TEST(CGridCtrlModel, ModifiedMarksCellsAndTheGrid)
{
    CGridCtrl grid;
    grid.SetColumnCount(2);
    grid.SetRowCount(2);
    grid.SetModified(true, 1, 0);
    EXPECT_TRUE(grid.GetModified());
    EXPECT_TRUE(grid.GetItemState(1, 0) & GVIS_MODIFIED);
    grid.SetModified(true, 0, 1);
    // Clearing one cell does not clear the grid's own flag; (1, 0) is still marked too. Only the
    // call without a cell resets the grid and its cells together.
    grid.SetModified(false, 0, 1);
    EXPECT_FALSE(grid.GetItemState(0, 1) & GVIS_MODIFIED);
    EXPECT_TRUE(grid.GetModified());
    grid.SetModified(false);
    EXPECT_FALSE(grid.GetModified());
    EXPECT_FALSE(grid.GetItemState(1, 0) & GVIS_MODIFIED);
}

TEST(CGridCtrlModel, MoveFocusNotifiesAroundTheMove)
{
    RecordingGrid grid;
    grid.SetColumnCount(2);
    grid.SetRowCount(3);
    grid.MoveFocusCell(1, 1);
    // With no previous focus there is nothing to leave, so only -101 is sent, and it carries the
    // new cell alone.
    EXPECT_EQ(grid.log.Text(), QStringLiteral("-101 1,1"));
    grid.log.Clear();
    EXPECT_EQ(grid.MoveFocusCell(2, 0), std::make_pair(1, 1));
    // -100 goes out before the move as old cell, new cell; -101 follows after it as new cell, old
    // cell. Moving to the cell that already has the focus sends neither.
    EXPECT_EQ(grid.log.Text(), QStringLiteral("-100 1,1,2,0,-101 2,0,1,1"));
    EXPECT_FALSE(grid.GetItemState(1, 1) & GVIS_FOCUSED);
    EXPECT_TRUE(grid.GetItemState(2, 0) & GVIS_FOCUSED);
    grid.log.Clear();
    grid.MoveFocusCell(2, 0);
    EXPECT_EQ(grid.log.Text(), QString());
}

TEST(CGridCtrlModel, FitColumnsToTheClient)
{
    struct Case
    {
        int mode;
        int client;
        std::vector<int> widths;
        std::vector<int> expected;
    };
    // Proportional fitting scales by the current widths and fills the space exactly: 50, 30, 20 in
    // 200 doubles, and in 99 the rounded widths still add up to 99. When all widths are zero there
    // is no ratio, so the first column takes everything. Stretching gives the last column what the
    // others leave, 200 - 80 = 120, but does not shrink it when they leave less than nothing, as
    // in 60 - 80.
    const Case cases[] = {
        {GFIT_PROPORTIONAL, 200, {50, 30, 20}, {100, 60, 40}},
        {GFIT_PROPORTIONAL, 99, {50, 30, 20}, {49, 30, 20}},
        {GFIT_PROPORTIONAL, 10, {0, 0, 0}, {10, 0, 0}},
        {GFIT_STRETCH, 200, {50, 30, 20}, {50, 30, 120}},
        {GFIT_STRETCH, 60, {50, 30, 20}, {50, 30, 20}},
    };
    for (const Case& c : cases) {
        // The fixed column (25 wide) is left out of the space.
        GridWindow w(1, 4, 0, 1, QSize(c.client + 25, 60));
        w.grid->SetColumnWidth(0, 25);
        for (int i = 0; i < 3; ++i)
            w.grid->SetColumnWidth(i + 1, c.widths[static_cast<size_t>(i)]);
        // The expected widths hold only if no frame or scroll bar takes pixels from the viewport.
        ASSERT_EQ(w.grid->viewport()->width(), c.client + 25);
        if (c.mode == GFIT_PROPORTIONAL)
            w.grid->SetProportionalColumns();
        else
            w.grid->SetStretchColumn(-1);
        std::vector<int> widths;
        for (int i = 1; i < 4; ++i)
            widths.push_back(w.grid->GetColumnWidth(i));
        EXPECT_EQ(widths, c.expected) << c.mode << " " << c.client;
        EXPECT_EQ(w.grid->GetColumnWidth(0), 25);
    }
}

TEST(CGridCtrlModel, ResizingRefitsTheStretchColumn)
{
    GridWindow w(1, 2, 0, 0, QSize(200, 60));
    w.grid->SetStretchColumn(1);
    EXPECT_EQ(w.grid->GetColumnWidth(1), 150);
    // The fit mode is kept, so the resize alone refits: column 0 stays at 50 and column 1 goes
    // from 200 - 50 to 260 - 50.
    w.grid->resize(260, 60);
    EXPECT_EQ(w.grid->GetColumnWidth(1), 210);
}

} // namespace
