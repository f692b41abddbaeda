/*
 * Drives the in-place editors with simulated keys and clicks, first alone over a grid's viewport
 * and then through the grid. An editor is opened with the key that started it, and that key
 * decides its first text, its selection and what the arrow keys do. When it ends it sends one
 * endEdit result carrying the ending key and the text or value, which Results writes down as a
 * short string. In the grid tests the grid takes that result, stores it in the cell and sends -105
 * and -106. An ended editor lives on until its deferred deletion, so tests must look for one that
 * has not finished.
 */
#include "Lumo/controls/CInPlaceCurrency.h"
#include "Lumo/controls/CInPlaceDate.h"
#include "Lumo/controls/CInPlaceEdit.h"
#include "Lumo/controls/CInPlaceList.h"
#include "Lumo/controls/LocaleDate.h"

#include "GridTestSupport.h"
#include "platform/MessageBeep.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace
{

// The results an editor sent: "key:text" for text results, "key:=value" for value results,
// "key:absent" for an absent text.
struct Results
{
    // Works with any editor class that has an endEdit signal. The connection captures this object,
    // so it must outlive the results it listens for. Id and code are checked here for each result,
    // which spares the tests from repeating it.
    template <typename Editor> void Watch(Editor* editor)
    {
        QObject::connect(editor, &Editor::endEdit, [this](const GridEditResult& r) {
            EXPECT_EQ(r.id, IDC_INPLACE_EDIT);
            EXPECT_EQ(r.code, GVN_ENDEDIT);
            windows << r.window;
            // The mask is looked at first: a value result may hold an empty value, which is logged
            // as "empty", while a value without a text form becomes "?". An absent text is kept
            // apart from an empty one, which would log as "13:" with nothing after it.
            if (r.item.mask & GVIF_VALUE)
                log.Add(QStringLiteral("%1:=%2").arg(r.item.userWord).arg(
                    r.item.value.IsEmpty() ? QStringLiteral("empty") : r.item.value.ToString().value_or(QStringLiteral("?"))));
            else if (r.item.textAbsent)
                log.Add(QStringLiteral("%1:absent").arg(r.item.userWord));
            else
                log.Add(QStringLiteral("%1:%2").arg(r.item.userWord).arg(r.item.text));
        });
    }
    SignalLog log;
    QList<QWidget*> windows;
};

// An edit box over cell (1, 1) of a shown grid.
struct EditFixture
{
    CInPlaceEdit* Open(const QString& text, int key, int kind = CInPlaceEdit::TextInput, bool multiLine = false)
    {
        // The viewport is the parent, so the editor lies over the cells. Watch connects after
        // construction, so a result sent from within the constructor would not be logged.
        auto* edit = new CInPlaceEdit(w.grid->viewport(), QRect(50, 20, 49, 19), ES_LEFT, IDC_INPLACE_EDIT, 1, 1, text, key,
                                      kind, multiLine);
        results.Watch(edit);
        return edit;
    }
    GridWindow w{3, 3};
    Results results;
};

TEST(CInPlaceEdit, TheStartingKeyDecidesSelectionAndTyping)
{
    struct Case
    {
        int key;
        const char* text;
        const char* selected;
        bool navigating;
    };
    // All start from "abc". A mouse click selects everything without navigating; 0, Up, Tab and
    // Space select everything and navigate. Enter navigates too but leaves nothing selected.
    // Backspace takes off the last character, giving "ab", and a printable key replaces the whole
    // text.
    const Case cases[] = {
        {VK_LBUTTON, "abc", "abc", false}, {0, "abc", "abc", true},    {VK_RETURN, "abc", "", true},
        {VK_BACK, "ab", "", false},        {'x', "x", "", false},      {VK_UP, "abc", "abc", true},
        {VK_TAB, "abc", "abc", true},      {VK_SPACE, "abc", "abc", true},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so no earlier editor holds the focus or adds to the log.
        EditFixture f;
        CInPlaceEdit* edit = f.Open(QStringLiteral("abc"), c.key);
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.text)) << c.key;
        EXPECT_EQ(edit->selectedText(), QString::fromLatin1(c.selected)) << c.key;
        EXPECT_EQ(edit->IsNavigating(), c.navigating) << c.key;
        // The object name is the control id as text; IDC_INPLACE_EDIT is 8.
        EXPECT_EQ(edit->objectName(), QStringLiteral("8"));
    }
}

TEST(CInPlaceEdit, EndingKeysGoInTheResultAndEscapeRestores)
{
    struct Case
    {
        int startKey;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* expected;
    };
    // The number before the colon is the virtual key code of the ending key, such as 9 for Tab or
    // 34 for Page Down; Ctrl+Enter reports 10 instead of 13. Escape gives back "abc", not the
    // typed "x". Left and Right end the edit here because these two editors were started by Enter
    // and Down, which leaves them navigating.
    const Case cases[] = {
        {'x', Qt::Key_Tab, Qt::NoModifier, "9:x"},
        {'x', Qt::Key_Return, Qt::NoModifier, "13:x"},
        {'x', Qt::Key_Return, Qt::ControlModifier, "10:x"},
        {'x', Qt::Key_Escape, Qt::NoModifier, "27:abc"},
        {'x', Qt::Key_Up, Qt::NoModifier, "38:x"},
        {'x', Qt::Key_PageDown, Qt::NoModifier, "34:x"},
        {VK_RETURN, Qt::Key_Left, Qt::NoModifier, "37:abc"},
        {VK_DOWN, Qt::Key_Right, Qt::NoModifier, "39:abc"},
    };
    for (const Case& c : cases) {
        EditFixture f;
        // A QPointer turns null when its object is destroyed, which lets the last check see the
        // deletion.
        QPointer<CInPlaceEdit> edit = f.Open(QStringLiteral("abc"), c.startKey);
        QTest::keyClick(edit, c.key, c.modifiers);
        EXPECT_EQ(f.results.log.Text(), QString::fromLatin1(c.expected)) << c.expected;
        EXPECT_TRUE(f.w.grid->hasFocus());
        EXPECT_TRUE(edit->IsEditFinished());
        // Deferred deletions wait for the event loop, which does not run here, so they are
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(edit.isNull()) << "the editor deletes itself";
    }
}

TEST(CInPlaceEdit, LeftMovesTheCaretOnceSomethingWasTypedAndFocusLossEndsWithoutKey)
{
    EditFixture f;
    CInPlaceEdit* edit = f.Open(QStringLiteral("abc"), 'q');
    QTest::keyClicks(edit, QStringLiteral("rs"));
    // The editor was started by a typed letter, so Left moves the caret from 3 to 2 in "qrs" and
    // sends no result.
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(f.results.log.Text(), QString());
    EXPECT_EQ(edit->cursorPosition(), 2);
    // Losing the focus ends the edit at once, with key 0 because no key caused it.
    f.w.window.other->setFocus();
    EXPECT_EQ(f.results.log.Text(), QStringLiteral("0:qrs"));
    EXPECT_EQ(f.results.windows, QList<QWidget*>{edit});
    // The editor still exists because its deletion is deferred, so a second finish can be tried;
    // it must not send another result.
    edit->FinishEdit();
    EXPECT_EQ(f.results.log.entries.size(), 1) << "one result only";
}

TEST(CInPlaceEdit, NumberBoxesRefuseOtherCharactersWithABeep)
{
    int beeps = 0;
    // The hook refers to a local counter, so the previous one is put back before the counter goes
    // out of scope. The count runs on through both blocks.
    const MessageBeepHook previous = SetMessageBeepHook([&beeps](UINT) { ++beeps; });
    {
        EditFixture f;
        CInPlaceEdit* edit = f.Open(QStringLiteral("12"), 'a', CInPlaceEdit::IntegerInput);
        EXPECT_EQ(edit->text(), QStringLiteral("12")) << "the starting letter is refused";
        EXPECT_EQ(beeps, 1);
        // "3" replaces the old "12", "." and "x" beep, and "-" is accepted: one beep from the
        // opening key plus two makes 3. Characters are judged one by one, so "3-" may stand
        // although it is no number.
        QTest::keyClicks(edit, QStringLiteral("3.x-"));
        EXPECT_EQ(edit->text(), QStringLiteral("3-"));
        EXPECT_EQ(beeps, 3);
    }
    {
        EditFixture f;
        CInPlaceEdit* edit = f.Open(QStringLiteral("12"), '7', CInPlaceEdit::RealInput);
        EXPECT_EQ(edit->text(), QStringLiteral("7"));
        // A real number box takes both the comma and the point, so "e" alone is refused and adds
        // the fourth beep.
        QTest::keyClicks(edit, QStringLiteral(",5.e"));
        EXPECT_EQ(edit->text(), QStringLiteral("7,5."));
        EXPECT_EQ(beeps, 4);
    }
    SetMessageBeepHook(previous);
}

TEST(CInPlaceEdit, LineBreaksShowAsPilcrowsAndTravelAsCrLf)
{
    EditFixture f;
    CInPlaceEdit* edit = f.Open(QStringLiteral("one\rtwo"), VK_LBUTTON, CInPlaceEdit::TextInput, true);
    EXPECT_EQ(edit->text(), QStringLiteral("one\u00B6two"));
    // Opening by mouse selected everything, so the whole text is copied, with the pilcrow written
    // as "\r\n".
    edit->Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one\r\ntwo"));
    QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb\nc"));
    // Drops the selection and moves the caret to the end; otherwise the paste would replace "one"
    // and "two". Both "\r\n" and a lone "\n" arrive as one pilcrow.
    edit->end(false);
    edit->Paste();
    EXPECT_EQ(edit->text(), QStringLiteral("one\u00B6twoa\u00B6b\u00B6c"));
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(f.results.log.Text(), QString()) << "Shift+Enter types a line break";
    edit->selectAll();
    edit->Cut();
    EXPECT_EQ(edit->text(), QString());
    // The last "\r\n" is the break typed with Shift+Enter.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one\r\ntwoa\r\nb\r\nc\r\n"));
    QTest::keyClicks(edit, QStringLiteral("x"));
    // Enter on the keypad types a line break as well, while the main Return key ends the edit. In
    // the result a break is a single "\r", as in the cell's own text.
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClicks(edit, QStringLiteral("y"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(f.results.log.Text(), QStringLiteral("13:x\ry"));
}

TEST(CInPlaceEdit, GrowsToTheRightUpToTheGridsEdge)
{
    EditFixture f;
    CInPlaceEdit* edit = f.Open(QString(), 'a');
    const int left = edit->geometry().left();
    QTest::keyClicks(edit, QStringLiteral("bcdefgh"));
    const QFontMetrics metrics(edit->font());
    // The box is as wide as its text plus two spaces, but its right edge stops at the viewport's;
    // the longer text typed next must reach that limit.
    EXPECT_EQ(edit->geometry().right(), std::min(left + metrics.horizontalAdvance(QStringLiteral("abcdefgh  ")),
                                                 f.w.grid->viewport()->rect().right()));
    QTest::keyClicks(edit, QStringLiteral("ijklmnopqrstuvwxyz0123456789"));
    EXPECT_EQ(edit->geometry().right(), f.w.grid->viewport()->rect().right());
}

TEST(CInPlaceDateAndCurrency, ResultsAreReadAndWrittenBackInTheLocale)
{
    // The expected texts depend on the locale, so it is fixed: en_US reads 03/09/2024 as March 9
    // and writes it as 3/9/2024, and 12.5 comes back as $12.50. Input that cannot be read, such as
    // month 31 or "twelve", ends with an empty text.
    const DefaultLocale locale("en_US");
    struct Case
    {
        bool date;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {true, "03/09/2024", "13:3/9/2024"},
        {true, "31/31/2024", "13:"},
        {false, "12.5", "13:$12.50"},
        {false, "twelve", "13:"},
    };
    for (const Case& c : cases) {
        EditFixture f;
        // Typing and Enter are the same for both editors, so they go through the common base
        // class.
        CInPlaceEditBox* box = nullptr;
        if (c.date) {
            auto* date = new CInPlaceDate(f.w.grid->viewport(), QRect(50, 20, 49, 19), ES_LEFT, 8, 1, 1,
                                          COleDateTime(2020, 1, 2), VK_LBUTTON);
            EXPECT_EQ(date->text(), FormatLocaleDate(COleDateTime(2020, 1, 2)));
            f.results.Watch(date);
            box = date;
        } else {
            auto* amount = new CInPlaceCurrency(f.w.grid->viewport(), QRect(50, 20, 49, 19), ES_RIGHT, 8, 1, 1,
                                                COleCurrency::Null(), VK_LBUTTON);
            EXPECT_EQ(amount->text(), QString());
            f.results.Watch(amount);
            box = amount;
        }
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(f.results.log.Text(), QString::fromLatin1(c.expected)) << c.typed;
    }
}

std::vector<GridChoice> Choices()
{
    // Each value is one more than its index in the list, so a test that mixed up index and value
    // would fail.
    return {{Variant(LONG(1)), QStringLiteral("One")},
            {Variant(LONG(2)), QStringLiteral("Two")},
            {Variant(LONG(3)), QStringLiteral("Three")}};
}

TEST(CInPlaceList, ListsTheChoicesUnderTheCellWithTheCellsChoiceSelected)
{
    GridWindow w(3, 3);
    const QRect cell(50, 20, 49, 19);
    auto* list = new CInPlaceList(w.grid->viewport(), cell, ES_LEFT, 8, 1, 1, Choices(), Variant(LONG(2)), VK_LBUTTON);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(list->GetItemValue(2), Variant(LONG(3)));
    // The cell starts at y 20 and is 19 high, so the list begins at 39, directly below it. The
    // position is compared in screen coordinates.
    EXPECT_EQ(list->geometry().topLeft(), w.grid->viewport()->mapToGlobal(QPoint(50, 39)));
    // Three choices give a list four cell heights tall: 4 * 19 = 76.
    EXPECT_EQ(list->height(), 4 * cell.height());
    EXPECT_GE(list->width(), cell.width());
    EXPECT_EQ(list->StandIn()->objectName(), QStringLiteral("8"));
    EXPECT_FALSE(list->StandIn()->isVisible());
    list->FinishEdit();
}

TEST(CInPlaceList, KeysAndClicksEndTheEditWithTheirResult)
{
    struct Case
    {
        // 1 builds the list from value and text pairs and expects a value result; 0 builds it from
        // plain texts and expects a text result.
        int mode;
        bool matching; // the cell's content is one of the choices ("Two", 2)
        std::function<void(CInPlaceList*)> act;
        const char* expected;
    };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // k and m are captured by copy because the returned function runs long after this call has
        // ended.
        return [k, m](CInPlaceList* list) { QTest::keyClick(list, k, m); };
    };
    auto keys = [](std::vector<Qt::Key> ks) {
        return [ks](CInPlaceList* list) {
            for (Qt::Key k : ks)
                QTest::keyClick(list, k);
        };
    };
    // Starting on "Two", Down and Tab give the value 3, but Ctrl+Down ends the edit with key 40
    // and leaves the choice alone. Left ends it as well. If the cell matches no choice, nothing is
    // selected, and Enter yields an empty value or an absent text.
    const Case cases[] = {
        {1, true, key(Qt::Key_Return), "13:=2"},
        {0, true, key(Qt::Key_Return), "13:Two"},
        {1, true, keys({Qt::Key_Down, Qt::Key_Tab}), "9:=3"},
        {1, true, key(Qt::Key_Down, Qt::ControlModifier), "40:=2"},
        {1, true, key(Qt::Key_Left), "37:=2"},
        {1, true, key(Qt::Key_Return, Qt::ControlModifier), "10:=2"},
        {1, true, keys({Qt::Key_Up, Qt::Key_Escape}), "27:=2"},
        {0, true, keys({Qt::Key_Down, Qt::Key_Escape}), "27:Two"},
        {1, false, key(Qt::Key_Return), "13:=empty"},
        {0, false, key(Qt::Key_Return), "13:absent"},
        // Escape puts back what the cell held even when no choice matched it.
        {1, false, keys({Qt::Key_Down, Qt::Key_Escape}), "27:=9"},
        {0, false, keys({Qt::Key_Down, Qt::Key_Escape}), "27:Nine"},
        {1, true,
         [](CInPlaceList* list) {
             // RowRect counts from the client area, so its top-left corner is added to get a
             // position within the list widget. Row 2 is the third choice, hence the value 3.
             QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier,
                               list->RowRect(2).center() + list->ClientRect().topLeft());
         },
         "13:=3"},
    };
    for (const Case& c : cases) {
        GridWindow w(3, 3);
        Results results;
        CInPlaceList* list = nullptr;
        if (c.mode == 1) {
            list = new CInPlaceList(w.grid->viewport(), QRect(50, 20, 49, 19), ES_LEFT, 8, 1, 1, Choices(),
                                    Variant(LONG(c.matching ? 2 : 9)), VK_LBUTTON);
        } else {
            list = new CInPlaceList(w.grid->viewport(), QRect(50, 20, 49, 19), ES_LEFT, 8, 1, 1,
                                    QStringList{"One", "Two", "Three"}, c.matching ? QStringLiteral("Two") : QStringLiteral("Nine"),
                                    VK_LBUTTON);
        }
        // Without a matching choice the selection is -1, not the first row.
        EXPECT_EQ(list->GetCurSel(), c.matching ? 1 : -1);
        results.Watch(list);
        // Fetched before the action, since the action ends the edit.
        QWidget* standIn = list->StandIn();
        c.act(list);
        EXPECT_EQ(results.log.Text(), QString::fromLatin1(c.expected)) << c.expected;
        EXPECT_EQ(results.windows, QList<QWidget*>{standIn});
        EXPECT_TRUE(list->IsEditFinished());
    }
}

// The editor of a kind that is open (one that has ended may still wait for its deletion).
template <typename Editor> Editor* OpenEditor(CGridCtrl* grid)
{
    for (Editor* editor : grid->viewport()->findChildren<Editor*>())
        if (!editor->IsEditFinished())
            return editor;
    // Null when no such editor is open; tests use this to tell that a cell opened nothing of that
    // kind.
    return nullptr;
}

// Editing through the grid: what each cell type opens or does, and what the result does.
struct EditingGrid : GridWindow
{
    EditingGrid() : GridWindow(3, 3)
    {
        // The grid starts with the keyboard focus, and messages about destroyed cells are kept out
        // of the log so that it can be compared with the edit notifications alone.
        grid->setFocus();
        grid->logCellsDestroyed = false;
    }
    void Type(int row, int column, int type)
    {
        GridItem item;
        item.row = row;
        item.column = column;
        // The mask names the type as the one field to set, so the cell's other properties stay as
        // they are.
        item.mask = GVIF_TYPE;
        item.type = type;
        grid->SetItem(item);
    }
};

TEST(CGridCtrlEditing, TypingOpensAnEditorAndItsResultIsStored)
{
    EditingGrid g;
    g.Type(1, 1, GCT_INTEGER);
    g.grid->SetItemValue(1, 1, Variant(LONG(40)));
    // The key "5" replaces the old 40 and "2" follows, so the text "52" is stored as the integer
    // 52 and not as a string.
    g.grid->BeginCellEdit(1, 1, '5');
    auto* edit = OpenEditor<CInPlaceEdit>(g.grid);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->InputKindOf(), CInPlaceEdit::IntegerInput);
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    EXPECT_TRUE(g.grid->HasOpenEditor());
    QTest::keyClicks(edit, QStringLiteral("2"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(g.grid->log.Text(), QStringLiteral("-105 1,1,-106 1,1"));
    EXPECT_EQ(g.grid->GetItemValue(1, 1), Variant(LONG(52)));
    EXPECT_TRUE(g.grid->GetItemState(1, 1) & GVIS_MODIFIED);
    EXPECT_FALSE(g.grid->HasOpenEditor());

    // An unchanged result leaves the cell unmarked.
    g.grid->SetModified(false);
    g.grid->BeginCellEdit(1, 1, VK_LBUTTON);
    QTest::keyClick(OpenEditor<CInPlaceEdit>(g.grid), Qt::Key_Escape);
    EXPECT_FALSE(g.grid->GetModified());
}

TEST(CGridCtrlEditing, FinishEditingStoresTheOpenEdit)
{
    EditingGrid g;
    g.grid->BeginCellEdit(2, 2, 'z');
    ASSERT_TRUE(g.grid->HasOpenEditor());
    g.grid->FinishEditing();
    EXPECT_EQ(g.grid->GetItemText(2, 2), QStringLiteral("z"));
    EXPECT_FALSE(g.grid->HasOpenEditor());
    g.grid->BeginCellEdit(2, 1, 'y');
    g.grid->DeleteRow(0); // deleting rows ends the edit first
    // The edit is stored in row 2 before row 0 goes away, so its text is found one row higher, at
    // row 1. Ending it after the deletion would aim at a row that has moved.
    EXPECT_EQ(g.grid->GetItemText(1, 1), QStringLiteral("y"));
}

TEST(CGridCtrlEditing, ChangesOnTheNewRowLineMakeItARow)
{
    GridWindow w(2, 2);
    w.grid->m_newRowLine = true;
    // Setting the count again after switching the line on adds it: two rows plus the line make 3.
    w.grid->SetRowCount(2);
    ASSERT_EQ(w.grid->GetRowCount(), 3);
    w.grid->setFocus();
    w.grid->BeginCellEdit(2, 0, VK_LBUTTON);
    QTest::keyClick(OpenEditor<CInPlaceEdit>(w.grid), Qt::Key_Escape);
    EXPECT_EQ(w.grid->GetRowCount(), 3) << "unchanged: no new row";
    // Row 2 is the new-row line. Storing "n" turns it into an ordinary row and adds an empty line
    // below it at row 3, so the counts become 4 with the line and 3 without.
    w.grid->BeginCellEdit(2, 0, 'n');
    QTest::keyClick(OpenEditor<CInPlaceEdit>(w.grid), Qt::Key_Return);
    EXPECT_EQ(w.grid->GetRowCount(), 4);
    EXPECT_EQ(w.grid->GetRowCount(false), 3);
    EXPECT_EQ(w.grid->GetItemText(2, 0), QStringLiteral("n"));
    EXPECT_EQ(w.grid->GetItemText(3, 0), QString());
}

TEST(CGridCtrlEditing, BoxesAndButtonsChangeInPlace)
{
    struct Case
    {
        int type;
        Variant value;
        int key;
        const char* log;
        Variant expected;
    };
    // A check box becomes a bool whatever it held: 0 and the text "?" both turn true, but an empty
    // value stays empty. "+" and "-" set a state rather than toggle it, so "+" on true sends
    // nothing. A button sends -105 without -106, since its value does not change.
    const Case cases[] = {
        {GCT_CHECKBOX, Variant(true), VK_SPACE, "-105 1,1,-106 1,1", Variant(false)},
        {GCT_CHECKBOX, Variant(LONG(0)), VK_LBUTTON, "-105 1,1,-106 1,1", Variant(true)},
        {GCT_CHECKBOX, Variant(CString(QStringLiteral("?"))), VK_SPACE, "-105 1,1,-106 1,1", Variant(true)},
        {GCT_CHECKBOX, Variant(), VK_SPACE, "", Variant()},
        {GCT_CHECKBOX, Variant(true), 'x', "", Variant(true)},
        {GCT_PLUSMINUS, Variant(true), '+', "", Variant(true)},
        {GCT_PLUSMINUS, Variant(true), '-', "-105 1,1,-106 1,1", Variant(false)},
        {GCT_PLUSMINUS, Variant(false), VK_SPACE, "-105 1,1,-106 1,1", Variant(true)},
        {GCT_BUTTON, Variant(LONG(1)), VK_LBUTTON, "-105 1,1", Variant(LONG(1))},
        {GCT_BUTTON, Variant(LONG(1)), 'b', "", Variant(LONG(1))},
    };
    for (const Case& c : cases) {
        EditingGrid g;
        g.Type(1, 1, c.type);
        g.grid->SetItemValue(1, 1, c.value);
        // Setting the value above may notify too, so the log starts afresh before the key.
        g.grid->log.Clear();
        g.grid->BeginCellEdit(1, 1, c.key);
        EXPECT_EQ(g.grid->log.Text(), QString::fromLatin1(c.log)) << c.type << " " << c.key;
        EXPECT_EQ(g.grid->GetItemValue(1, 1), c.expected) << c.type << " " << c.key;
        EXPECT_FALSE(g.grid->HasOpenEditor());
    }
}

TEST(CGridCtrlEditing, EachTypeOpensItsEditorAndReadOnlyCellsNone)
{
    EditingGrid g;
    g.Type(0, 0, GCT_DATE);
    g.Type(0, 1, GCT_CURRENCY);
    g.Type(0, 2, GCT_CHOICE);
    g.grid->SetColumnChoices(2, Choices());
    g.grid->BeginCellEdit(0, 0, VK_LBUTTON);
    EXPECT_NE(OpenEditor<CInPlaceDate>(g.grid), nullptr);
    // Each editor is ended before the next cell is edited, so the later checks cannot find an
    // earlier one still open.
    g.grid->FinishEditing();
    g.grid->BeginCellEdit(0, 1, VK_LBUTTON);
    EXPECT_NE(OpenEditor<CInPlaceCurrency>(g.grid), nullptr);
    g.grid->FinishEditing();
    g.grid->BeginCellEdit(0, 2, 'a');
    EXPECT_FALSE(g.grid->HasOpenEditor()) << "a choice opens only by mouse or Space";
    g.grid->BeginCellEdit(0, 2, VK_SPACE);
    auto* list = OpenEditor<CInPlaceList>(g.grid);
    ASSERT_NE(list, nullptr);
    // The cell is empty and nothing is selected yet, so the first Down lands on "One", and both
    // its value 1 and its text reach the cell.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(g.grid->GetItemValue(0, 2), Variant(LONG(1)));
    EXPECT_EQ(g.grid->GetItemText(0, 2), QStringLiteral("One"));

    g.grid->SetItemState(1, 0, GVIS_READONLY);
    g.grid->BeginCellEdit(1, 0, 'r');
    EXPECT_FALSE(g.grid->HasOpenEditor());
    g.grid->m_editable = false;
    // Cell (1, 1) is not read-only itself; the switch for the whole grid keeps the editor from
    // opening.
    g.grid->BeginCellEdit(1, 1, 'r');
    EXPECT_FALSE(g.grid->HasOpenEditor());
}

} // namespace
