/*
 * Checks a number field that keeps to a range while it is stepped by key or wheel, typed into, set
 * by call and left. Two rules meet here: a step that would end outside the range is dropped whole,
 * while leaving the field or pressing Enter pulls the value to the nearest limit. Text being typed
 * is filtered by character but not held to the range until then. In the range -40 to 40 positive
 * numbers are shown with a plus sign.
 */
#include "Lumo/controls/CUpDownEdit.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// An up-down edit in an active window, its text set as a dialog sets it.
struct Field
{
    Field(int minimum, int maximum, const char* text)
    {
        edit = new CUpDownEdit(minimum, maximum, 1, &window.window);
        edit->setObjectName(QStringLiteral("1093"));
        EXPECT_TRUE(window.Show());
        // The text is set before the field takes the focus, because gaining the focus selects all
        // of it; typing then replaces the text.
        edit->SetWindowText(QString::fromLatin1(text));
        edit->setFocus();
    }

    // Moves the focus to the window's other field.
    void Leave()
    {
        window.other->setFocus();
        QApplication::processEvents();
    }

    TestWindow window;
    CUpDownEdit* edit = nullptr;
};

TEST(CUpDownEdit, KeysStepWithinTheRange)
{
    // The start text is already put into its shown form when set, so "40" stands as "+40" before
    // the key. Asterisk steps up as the Up key does, and slash steps down. A step from -1 gives 0,
    // which has no sign.
    struct Case
    {
        int minimum, maximum;
        const char* start;
        Qt::Key key;
        const char* shown;
    };
    const Case cases[] = {
        {-40, 40, "40", Qt::Key_Up, "+40"},   {-40, 40, "5", Qt::Key_Up, "+6"},
        {-40, 40, "-1", Qt::Key_Up, "0"},     {-40, 40, "-40", Qt::Key_Down, "-40"},
        {-40, 40, "0", Qt::Key_Down, "-1"},   {15, 500, "15", Qt::Key_Down, "15"},
        {15, 500, "100", Qt::Key_Up, "101"},  {-40, 40, "7", Qt::Key_Asterisk, "+8"},
        {-40, 40, "7", Qt::Key_Slash, "+6"},  {-40, 40, "40", Qt::Key_Asterisk, "+40"},
        {15, 500, "abc", Qt::Key_Up, "abc"},  // reads as 0, and 1 is below the range
    };
    for (const Case& c : cases) {
        Field field(c.minimum, c.maximum, c.start);
        QTest::keyClick(field.edit, c.key);
        EXPECT_EQ(field.edit->text(), QString::fromLatin1(c.shown)) << c.start << " key " << c.key;
    }
}

TEST(CUpDownEdit, TypedCharacters)
{
    struct Case
    {
        int minimum, maximum;
        const char* start;
        const char* typed;
        const char* shown;
    };
    // Typed numbers may lie outside the range for now: 7 stays although the minimum is 15. A
    // dropped character does not end the entry, so "7x8" gives 78.
    const Case cases[] = {
        {15, 500, "100", "-", "100"},  // no negative numbers in the range: dropped
        {15, 500, "100", "+", "+"},
        {-40, 40, "12", "-", "-"},
        {-40, 40, "12", "-5", "-5"},
        {-40, 0, "-3", "+", "-3"},     // no positive numbers: dropped
        {-40, 40, "12", ".", ""},
        {15, 500, "100", "a", "100"},
        {15, 500, "100", "7", "7"},    // the field starts all selected: typing replaces it
        {15, 500, "100", "7x8", "78"},
    };
    for (const Case& c : cases) {
        Field field(c.minimum, c.maximum, c.start);
        field.edit->selectAll();
        QTest::keyClicks(field.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(field.edit->text(), QString::fromLatin1(c.shown)) << c.start << " typed " << c.typed;
    }
}

TEST(CUpDownEdit, SignEntryGoesOnWithTheCaretAfterTheSign)
{
    Field field(-40, 40, "12");
    QTest::keyClicks(field.edit, QStringLiteral("+"));
    // The caret behind the sign lets the digits follow it.
    EXPECT_EQ(field.edit->cursorPosition(), 1);
    QTest::keyClick(field.edit, Qt::Key_Up);
    // A lone sign reads as 0, so one step up gives 1.
    EXPECT_EQ(field.edit->text(), QStringLiteral("+1"));
}

TEST(CUpDownEdit, LeavingOrEnterPullsIntoTheRange)
{
    {
        Field field(-40, 40, "0");
        field.edit->selectAll();
        QTest::keyClicks(field.edit, QStringLiteral("99"));
        // Not pulled in while the field still has the focus.
        EXPECT_EQ(field.edit->text(), QStringLiteral("99"));
        field.Leave();
        EXPECT_EQ(field.edit->text(), QStringLiteral("+40"));
    }
    {
        Field field(15, 500, "100");
        field.edit->selectAll();
        QTest::keyClicks(field.edit, QStringLiteral("3"));
        // Enter corrects the value without the focus moving away.
        QTest::keyClick(field.edit, Qt::Key_Return);
        EXPECT_EQ(field.edit->text(), QStringLiteral("15"));
    }
    {
        // A value set without the range test stays until the field is left.
        Field field(15, 500, "100");
        // SetTextValue takes 1000 although the maximum is 500.
        field.edit->SetTextValue(1000);
        EXPECT_EQ(field.edit->text(), QStringLiteral("1000"));
        QTest::keyClick(field.edit, Qt::Key_Down); // 999 is outside as well: nothing changes
        EXPECT_EQ(field.edit->text(), QStringLiteral("1000"));
        field.Leave();
        EXPECT_EQ(field.edit->text(), QStringLiteral("500"));
    }
}

TEST(CUpDownEdit, WheelStepsByWholeNotches)
{
    Field field(-40, 40, "10");
    // A notch is 120 units, so -240 is two steps down, from 10 to 8.
    TurnWheel(field.edit, -240);
    EXPECT_EQ(field.edit->text(), QStringLiteral("+8"));
    TurnWheel(field.edit, 120);
    EXPECT_EQ(field.edit->text(), QStringLiteral("+9"));
    // A touchpad turns in small parts; they count once they make a notch.
    for (int i = 0; i < 3; ++i)
        TurnWheel(field.edit, 40);
    EXPECT_EQ(field.edit->text(), QStringLiteral("+10"));
    TurnWheel(field.edit, 60);
    TurnWheel(field.edit, -60); // turning back starts afresh
    // The 60 left over from the first turn is discarded when the direction changes, and -60 alone
    // makes no notch.
    EXPECT_EQ(field.edit->text(), QStringLiteral("+10"));
    TurnWheel(field.edit, 1200);
    EXPECT_EQ(field.edit->text(), QStringLiteral("+20"));
    // Thirty notches would lead from 20 to 50. The whole turn is dropped rather than stopped at
    // 40.
    TurnWheel(field.edit, 3600); // past the limit: nothing
    EXPECT_EQ(field.edit->text(), QStringLiteral("+20"));
}

TEST(CUpDownEdit, TextSetAndRead)
{
    struct Case
    {
        int minimum, maximum;
        const char* set;
        const char* shown;
        int read;
    };
    // Text whose value is in the range is rewritten: "0100" loses its zero and " 5" its blank.
    // Text whose value is outside stays as it was set: "12abc" reads as 12, below 15. Reading
    // takes the leading digits, gives 0 for an empty text and stops at the largest int for a
    // number too big.
    const Case cases[] = {
        {-40, 40, "007", "+7", 7},
        {15, 500, "007", "007", 7}, // outside the range: kept as set
        {15, 500, "0100", "100", 100},
        {15, 500, "12abc", "12abc", 12},
        {15, 500, "", "", 0},
        {-40, 40, " 5", "+5", 5},
        {-40, 40, "-0", "0", 0},
        {15, 500, "99999999999", "99999999999", 2147483647},
    };
    for (const Case& c : cases) {
        // No window or focus is needed for setting and reading the text.
        CUpDownEdit edit(c.minimum, c.maximum, 1);
        edit.SetWindowText(QString::fromLatin1(c.set));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.set;
        EXPECT_EQ(edit.GetTextValue(), c.read) << c.set;
    }
}

TEST(CUpDownEdit, FocusSelectsAll)
{
    Field field(15, 500, "250");
    // The field has the focus from the start, so it must lose it first for setFocus to have an
    // effect.
    field.Leave();
    field.edit->setFocus();
    EXPECT_EQ(field.edit->selectedText(), QStringLiteral("250"));
}

} // namespace
