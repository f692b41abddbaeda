/*
 * Drives a CPickList with keys, mouse, wheel, scroll bar and direct calls, and checks its
 * selection, top row, geometry, painted pixels and the order of its notifications. ListWindow
 * builds a RecordingList a whole number of rows high, shows and focuses it, then clears the log,
 * so that a test reads only what it caused itself. RecordingList puts signals and overridden
 * methods into one log, which makes their relative order testable. Mouse positions come from
 * RowPoint, which adds the frame's offset to the row's rectangle.
 */
#include "Lumo/controls/CPickList.h"

#include "ControlsTestSupport.h"

#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace
{

// A pick list that writes down its signals and its two overridable steps, in order.
class RecordingList : public CPickList
{
public:
    RecordingList()
    {
        // GetCurSel is read while the signal is being handled, so the entry also proves that the
        // new selection is already in place when selChanged goes out.
        connect(this, &CPickList::selChanged, [this] { log.Add(QStringLiteral("selChanged %1").arg(GetCurSel())); });
        connect(this, &CPickList::clicked, [this](int row) { log.Add(QStringLiteral("clicked %1").arg(row)); });
        connect(this, &CPickList::doubleClicked, [this](int row) { log.Add(QStringLiteral("doubleClicked %1").arg(row)); });
        connect(this, &CPickList::focusGained, [this] { log.Add(QStringLiteral("focusGained")); });
        connect(this, &CPickList::focusLost, [this] { log.Add(QStringLiteral("focusLost")); });
    }

    SignalLog log;

protected:
    // The overrides only log and do not call the base class. The tests still expect the matching
    // signal afterwards, so it must not depend on the base version of these methods having run.
    void OnItemClick(int row) override { log.Add(QStringLiteral("OnItemClick %1").arg(row)); }
    void OnItemDoubleClick(int row) override { log.Add(QStringLiteral("OnItemDoubleClick %1").arg(row)); }
};

// A list in an active window, visibleRows high, with rows given as texts: "-" is a separator,
// a leading '~' makes a greyed row.
struct ListWindow
{
    ListWindow(const QStringList& rows, int visibleRows, DWORD style = 0)
    {
        list = new RecordingList;
        // The font is set before GetRowHeight is read for the window's height, so that the height
        // and the rows shown later go by the same font.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        list->setFont(font);
        // The border takes one pixel at the top and one at the bottom; without these two extra
        // pixels fewer than visibleRows whole rows would fit.
        const int frame = (style & WS_BORDER) ? 2 : 0;
        list->Create(style | WS_CHILD | WS_VISIBLE, QRect(10, 10, 150, list->GetRowHeight() * visibleRows + frame),
                     &window.window, 1300);
        // AddItem's second argument greys the row and its third selects it, so no row starts out
        // selected.
        for (const QString& row : rows) {
            if (row == QLatin1String("-"))
                list->AddSeparator();
            else if (row.startsWith(QLatin1Char('~')))
                list->AddItem(row.mid(1), true, false);
            else
                list->AddItem(row, false, false);
        }
        EXPECT_TRUE(window.Show());
        list->setFocus();
        // Must come after showing and focusing, which may log focusGained.
        list->log.Clear();
    }

    // The centre of the visible row position, in the window's coordinates.
    QPoint RowPoint(int position) const { return list->RowRect(position).center() + list->ClientRect().topLeft(); }

    TestWindow window;
    RecordingList* list = nullptr;
};

QStringList Rows(int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QStringLiteral("Row %1").arg(i);
    return rows;
}

TEST(CPickList, ArrowKeysSkipSeparatorsAndStayQuiet)
{
    // Row numbers count the separators: A is 1, B is 3, C is 4. With nothing selected, Up takes
    // the last selectable row (4) and Down the first (1). From 1, Down passes separator 2 and
    // lands on 3; Up finds only separator 0 and stays.
    struct Case
    {
        int start; // selected before the key, -1 none
        Qt::Key key;
        int selected;
    };
    // Rows: separator, A, separator, B, C, separator.
    const Case cases[] = {
        {-1, Qt::Key_Up, 4},  {-1, Qt::Key_Down, 1}, {1, Qt::Key_Down, 3}, {3, Qt::Key_Up, 1},
        {1, Qt::Key_Up, 1},   {4, Qt::Key_Down, 4},  {4, Qt::Key_Up, 3},
    };
    for (const Case& c : cases) {
        // A new window per case keeps cases independent, and ten visible rows for six entries keep
        // scrolling out of the test.
        ListWindow w({"-", "A", "-", "B", "C", "-"}, 10);
        if (c.start >= 0)
            w.list->SetCurSel(c.start);
        // SetCurSel logs selChanged itself, so its entry has to go before the key is tested.
        w.list->log.Clear();
        QTest::keyClick(w.list, c.key);
        EXPECT_EQ(w.list->GetCurSel(), c.selected) << c.start << " key " << c.key;
        EXPECT_TRUE(w.list->log.entries.isEmpty()) << w.list->log.Text().toStdString();
    }
}

TEST(CPickList, KeysScrollTheSelectionIntoView)
{
    // The first Down selects row 0, so seven of them reach row 6. With five rows visible the top
    // must then be 2 (rows 2 to 6). Five times Up gives row 1, which lies above that top, so the
    // top follows to 1.
    ListWindow w(Rows(20), 5);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(w.list, Qt::Key_Down);
    EXPECT_EQ(w.list->GetCurSel(), 6);
    EXPECT_EQ(w.list->GetTopIndex(), 2);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(w.list, Qt::Key_Up);
    EXPECT_EQ(w.list->GetCurSel(), 1);
    EXPECT_EQ(w.list->GetTopIndex(), 1);
}

TEST(CPickList, PageKeysMoveTheTopRow)
{
    struct Case
    {
        int rows, visible, top;
        Qt::Key key;
        int newTop;
    };
    // A page is one row less than the visible rows, and the top stays between 0 and rows minus
    // visible. With 20 rows and 5 visible: 0 + 4 = 4, 14 + 4 = 18 is cut to 15, 10 - 4 = 6, and 2
    // - 4 is raised to 0.
    const Case cases[] = {
        {3, 10, 0, Qt::Key_PageDown, 0}, // all rows fit
        {20, 5, 0, Qt::Key_PageDown, 4},
        {20, 5, 14, Qt::Key_PageDown, 15},
        {20, 5, 15, Qt::Key_PageDown, 15},
        {20, 5, 10, Qt::Key_PageUp, 6},
        {20, 5, 2, Qt::Key_PageUp, 0},
    };
    for (const Case& c : cases) {
        ListWindow w(Rows(c.rows), c.visible);
        w.list->SetTopIndex(c.top);
        QTest::keyClick(w.list, c.key);
        EXPECT_EQ(w.list->GetTopIndex(), c.newTop) << c.rows << "/" << c.visible << " from " << c.top;
        // Paging moves the view only; it selects nothing.
        EXPECT_EQ(w.list->GetCurSel(), -1);
    }
}

TEST(CPickList, ClicksSelectThenNotify)
{
    ListWindow w({"A", "-", "~Grey", "B"}, 10);
    QTest::mouseClick(w.list, Qt::LeftButton, Qt::NoModifier, w.RowPoint(1)); // the separator
    // The window is ten rows high and holds four, so position 6 is a point inside the list with no
    // row under it.
    QTest::mouseClick(w.list, Qt::LeftButton, Qt::NoModifier, w.RowPoint(6)); // below the rows
    EXPECT_EQ(w.list->GetCurSel(), -1);
    EXPECT_TRUE(w.list->log.entries.isEmpty()) << w.list->log.Text().toStdString();

    // Greying does not stop a row from being selected or clicked.
    QTest::mouseClick(w.list, Qt::LeftButton, Qt::NoModifier, w.RowPoint(2));
    EXPECT_EQ(w.list->GetCurSel(), 2);
    // The selection changes first, then the overridable step runs, then the signal goes out.
    EXPECT_EQ(w.list->log.Text(), QStringLiteral("selChanged 2,OnItemClick 2,clicked 2"));

    // A click on the selected row is still a click, but no change.
    w.list->log.Clear();
    QTest::mouseClick(w.list, Qt::LeftButton, Qt::NoModifier, w.RowPoint(2));
    EXPECT_EQ(w.list->log.Text(), QStringLiteral("OnItemClick 2,clicked 2"));

    // A double click counts on the selected row only.
    w.list->log.Clear();
    QTest::mouseDClick(w.list, Qt::LeftButton, Qt::NoModifier, w.RowPoint(2));
    // mouseDClick also sends ordinary presses and releases, which may log clicks first; hence only
    // the end of the log is compared.
    EXPECT_TRUE(w.list->log.Text().endsWith(QStringLiteral("OnItemDoubleClick 2,doubleClicked 2"))) << w.list->log.Text().toStdString();
    w.list->log.Clear();
    // Sent by hand, without the press that would select row 0 first. Row 2 is still selected, so
    // the double click on row 0 must be dropped.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, w.RowPoint(0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.list, &dbl);
    EXPECT_TRUE(w.list->log.entries.isEmpty()) << w.list->log.Text().toStdString();
}

TEST(CPickList, AFramedListMeasuresInsideItsFrame)
{
    ListWindow w(Rows(8), 5, WS_BORDER);
    EXPECT_EQ(w.list->ClientRect(), w.list->rect().adjusted(1, 1, -1, -1));
    EXPECT_EQ(w.list->GetVisibleRows(), 5);
    QTest::mouseClick(w.list, Qt::LeftButton, Qt::NoModifier, w.RowPoint(4));
    EXPECT_EQ(w.list->GetCurSel(), 4);
    // A click on the frame's top line is no click on the first row.
    QTest::mouseClick(w.list, Qt::LeftButton, Qt::NoModifier, QPoint(20, 0));
    EXPECT_EQ(w.list->GetCurSel(), 4);
    // QRect::right() is the last column inside the rectangle, so width - 2 is the column just
    // inside the right frame line. Without a frame the bar reaches width - 1.
    EXPECT_EQ(w.list->ScrollBar()->geometry().right(), w.list->width() - 2);
    EXPECT_EQ(w.list->ScrollBar()->geometry().top(), 1);
}

TEST(CPickList, HoveringSelectsWithTheHoverStyle)
{
    ListWindow plain({"A", "B", "-"}, 5);
    // Without the hover style a mouse move alone must not select.
    MoveMouse(plain.list, plain.RowPoint(1));
    EXPECT_EQ(plain.list->GetCurSel(), -1);

    ListWindow hover({"A", "B", "-"}, 5, PLS_HOVERSELECT);
    MoveMouse(hover.list, hover.RowPoint(1));
    MoveMouse(hover.list, hover.RowPoint(2)); // the separator: the selection stays
    EXPECT_EQ(hover.list->GetCurSel(), 1);
    // One entry for two moves: hovering reports a changed selection but no click, and the
    // separator adds nothing.
    EXPECT_EQ(hover.list->log.Text(), QStringLiteral("selChanged 1"));
}

TEST(CPickList, SelectionByCall)
{
    ListWindow w({"A", "B"}, 5);
    EXPECT_EQ(w.list->GetCurSel(), -1);
    // The length counts one more than the characters of the text: 1 with no selection, 2 for "B".
    EXPECT_EQ(w.list->GetSelTextLength(), 1);
    EXPECT_EQ(w.list->GetSelText(), QString());
    // SetCurSel returns its argument even when it does nothing. With two rows, -5 and 2 are out of
    // range and leave the selection alone, so the return value does not tell success.
    EXPECT_EQ(w.list->SetCurSel(-5), -5);
    EXPECT_EQ(w.list->SetCurSel(2), 2);
    EXPECT_EQ(w.list->SetCurSel(1), 1);
    // Selecting the row that is already selected sends no second selChanged.
    EXPECT_EQ(w.list->SetCurSel(1), 1);
    EXPECT_EQ(w.list->log.Text(), QStringLiteral("selChanged 1"));
    EXPECT_EQ(w.list->GetSelText(), QStringLiteral("B"));
    EXPECT_EQ(w.list->GetSelTextLength(), 2);
    // Adding a selected row selects it without a word.
    EXPECT_EQ(w.list->AddItem(QStringLiteral("C"), false, true), 2);
    EXPECT_EQ(w.list->GetCurSel(), 2);
    EXPECT_EQ(w.list->log.entries.size(), 1);
}

TEST(CPickList, ValuesPerRow)
{
    // No window is created here: rows and their values work without Create.
    CPickList list;
    list.AddItem(QStringLiteral("A"), false, false);
    EXPECT_TRUE(list.GetItemValue(0).IsEmpty());
    list.SetItemValue(0, Variant(LONG(42)));
    list.SetItemValue(3, Variant(LONG(7))); // out of range: ignored
    EXPECT_EQ(list.GetItemValue(0), Variant(LONG(42)));
    // Reading outside the rows gives an empty Variant, just as a row without a value does.
    EXPECT_TRUE(list.GetItemValue(3).IsEmpty());
    EXPECT_TRUE(list.GetItemValue(-1).IsEmpty());
}

TEST(CPickList, ScrollBarFollowsTheRows)
{
    {
        // Five rows fill five places exactly, so no bar is needed; the sixth leaves one row over,
        // which makes the bar's maximum 6 - 5 = 1.
        ListWindow w(Rows(5), 5);
        EXPECT_FALSE(w.list->IsScrollBarShown());
        w.list->AddItem(QStringLiteral("one more"), false, false);
        EXPECT_TRUE(w.list->IsScrollBarShown());
        EXPECT_EQ(w.list->ScrollBar()->maximum(), 1);
    }
    ListWindow w(Rows(20), 5);
    QScrollBar* bar = w.list->ScrollBar();
    ASSERT_TRUE(w.list->IsScrollBarShown());
    // The maximum is the highest possible top row, 20 - 5. The page step holds all five visible
    // rows, though a page request moves the top by only four, keeping one row in sight.
    EXPECT_EQ(bar->maximum(), 15);
    EXPECT_EQ(bar->pageStep(), 5);
    EXPECT_EQ(bar->geometry().right(), w.list->width() - 1);

    // Scroll-bar requests move the top as the keys do.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(w.list->GetTopIndex(), 4);
    EXPECT_EQ(bar->value(), 4);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // From 4 a single step gives 5, and a page back gives 5 - 4 = 1.
    EXPECT_EQ(w.list->GetTopIndex(), 5);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(w.list->GetTopIndex(), 1);
    bar->setValue(12);
    EXPECT_EQ(w.list->GetTopIndex(), 12);

    // The wheel is swallowed.
    TurnWheel(w.list, -360);
    EXPECT_EQ(w.list->GetTopIndex(), 12);

    // With redrawing off rows come without recalculation; switching it on catches up.
    w.list->SetRedraw(false);
    for (int i = 0; i < 5; ++i)
        w.list->AddItem(QStringLiteral("late"), false, false);
    EXPECT_EQ(bar->maximum(), 15);
    w.list->SetRedraw(true);
    EXPECT_EQ(bar->maximum(), 20);
}

TEST(CPickList, SizeGripResizesAndEscapePutsItBack)
{
    ListWindow w(Rows(3), 5, PLS_SIZEGRIP);
    // Kept to compare with after Escape, which must restore the whole geometry.
    const QRect before = w.list->geometry();
    const QRect grip = w.list->GripRect();
    ASSERT_FALSE(grip.isEmpty());
    EXPECT_EQ(grip.bottomRight(), w.list->rect().bottomRight());
    const QPoint start = grip.center();
    QTest::mousePress(w.list, Qt::LeftButton, Qt::NoModifier, start);
    // The size grows by exactly the distance the mouse travelled, while the top left corner stays
    // put.
    MoveMouse(w.list, start + QPoint(30, 20), Qt::LeftButton);
    EXPECT_EQ(w.list->geometry(), QRect(before.topLeft(), before.size() + QSize(30, 20)));
    QTest::keyClick(w.list, Qt::Key_Escape);
    EXPECT_EQ(w.list->geometry(), before);

    // A drag that ends with the button keeps its size, never smaller than the grip.
    QTest::mousePress(w.list, Qt::LeftButton, Qt::NoModifier, w.list->GripRect().center());
    // Following the mouse to this point would make the size negative; it stops at the size of the
    // grip, so the list can still be gripped again.
    MoveMouse(w.list, QPoint(-200, -200), Qt::LeftButton);
    QTest::mouseRelease(w.list, Qt::LeftButton, Qt::NoModifier, QPoint(-200, -200));
    EXPECT_EQ(w.list->size(), grip.size());
    EXPECT_EQ(w.list->GetCurSel(), -1);
}

TEST(CPickList, FocusNotifies)
{
    ListWindow w(Rows(2), 5);
    // The focus has to go to another field first, since setting it on the list that already has it
    // would notify nothing.
    w.window.other->setFocus();
    w.list->setFocus();
    EXPECT_EQ(w.list->log.Text(), QStringLiteral("focusLost,focusGained"));
}

// The lightest and the darkest grey level (0 to 255) of the pixels of rect.
std::pair<int, int> Lightness(const QImage& picture, const QRect& rect)
{
    // The start values are the wrong way round on purpose, so the first pixel replaces both. An
    // empty rectangle therefore returns {0, 255}. The rectangle must lie inside the picture.
    int lightest = 0;
    int darkest = 255;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const int grey = qGray(picture.pixel(x, y));
            lightest = std::max(lightest, grey);
            darkest = std::min(darkest, grey);
        }
    return {lightest, darkest};
}

TEST(CPickList, PaintsRowsByTheirKind)
{
    ListWindow w({"HHH", "-", "~HHH", "HHH"}, 6);
    w.list->SetCurSel(3);
    QImage picture(w.list->size(), QImage::Format_RGB32);
    w.list->render(&picture);
    const QPalette palette = QApplication::palette();
    const QRect selected = w.list->RowRect(3);
    // A pixel near the right edge is clear of the short text and shows the plain highlight colour.
    EXPECT_EQ(picture.pixel(selected.right() - 1, selected.top()), palette.color(QPalette::Highlight).rgb());
    EXPECT_GT(Lightness(picture, selected).first, 0xF0); // light text on the highlight
    const QRect separator = w.list->RowRect(1);
    // The separator is a line at half the row's height; the top of its row keeps the ordinary
    // background.
    EXPECT_EQ(picture.pixel(20, separator.top() + separator.height() / 2), palette.color(QPalette::Dark).rgb());
    EXPECT_EQ(picture.pixel(20, separator.top()), palette.color(QPalette::Base).rgb());
    // Ordinary text is dark; greyed text is grey at its darkest.
    EXPECT_LT(Lightness(picture, w.list->RowRect(0)).second, 0x60);
    // The lower limit sets greyed text apart from ordinary text, whose darkest pixel is below
    // 0x60; the upper limit below proves that some text was drawn at all.
    EXPECT_GT(Lightness(picture, w.list->RowRect(2)).second, 0x90);
    EXPECT_LT(Lightness(picture, w.list->RowRect(2)).second, 0xE0);
    // Position 5 lies below the four rows; lightest and darkest both at 255 mean that nothing but
    // white was painted there.
    EXPECT_EQ(Lightness(picture, w.list->RowRect(5)), std::make_pair(255, 255));
}

} // namespace
