/*
 * Drives the index line dialog through real key and mouse events and compares the
 * IndexLineSettings record before and after. IndexLineDialog shows the dialog over a record, finds
 * controls by their numeric ids and collects message boxes instead of showing them. In these tests
 * 1142 is the height, 1141 the gap, 1143 the position, 1144 the alignment, 1145 the text and 1045
 * the code menu button; button 1 accepts and 2 cancels.
 */
#include "Lumo/print/CIndexLineSetupDlg.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The dialog over a record, shown, with its boxes recorded.
struct IndexLineDialog
{
    explicit IndexLineDialog(IndexLineSettings& settings) : dialog(settings)
    {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // Focus checks and typed keys depend on an active window, so the tests wait for it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    template <class Widget>
    Widget* Control(int id) const
    {
        // The controls carry their decimal id as object name.
        auto* widget = dialog.findChild<Widget*>(QString::number(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    QLineEdit* Edit(int id) const { return Control<QLineEdit>(id); }
    QComboBox* Combo(int id) const { return Control<QComboBox>(id); }
    void Retype(int id, const QString& text) const
    {
        QLineEdit* edit = Edit(id);
        edit->setFocus();
        edit->selectAll();
        // Deleted by a key of its own, because typing an empty text sends no keys and would leave
        // the old content in place.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Presses the button; true when the dialog closed with it.
    bool Press(int id)
    {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
        return !dialog.isVisible();
    }
    // Opens the code menu and presses key in it.
    void PickCode(Qt::Key key)
    {
        // Queued before the click, because the click does not return while the menu is open; the
        // timer fires inside the menu's own event loop.
        QTimer::singleShot(0, [key] {
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_NE(qobject_cast<QMenu*>(menu), nullptr);
            QTest::keyClick(menu, key);
        });
        QTest::mouseClick(Control<QToolButton>(1045), Qt::LeftButton);
    }

    // Declared before the hook that fills it, and both before the dialog, so they are ready when
    // the dialog is built and outlive it.
    std::vector<MessageBox::Request> boxes;
    MessageBox::ScopedHook hook{[this](const MessageBox::Request& request) {
        boxes.push_back(request);
        // Answers at once, so that no box waits for a user and blocks the test.
        return IDOK;
    }};
    CIndexLineSetupDlg dialog;
};

IndexLineSettings Record(int height, int gap, int position, int align, const char* text)
{
    IndexLineSettings settings;
    settings.Height = height;
    settings.Gap = gap;
    settings.Position = position;
    settings.Align = align;
    settings.Text = QString::fromUtf8(text);
    return settings;
}

TEST(CIndexLineSetupDlg, ShowsTheRecordAndOkWritesEveryFieldBack)
{
    const IndexLineSettings records[] = {DefaultBitmapIndexLine(), Record(30, 0, 2, 1, "Pack @p – @c")};
    for (const IndexLineSettings& original : records) {
        SCOPED_TRACE(original.Text.toStdString());
        IndexLineSettings settings = original;
        {
            IndexLineDialog d(settings);
            EXPECT_EQ(d.Edit(1142)->text(), QString::number(original.Height));
            EXPECT_EQ(d.Edit(1141)->text(), QString::number(original.Gap));
            EXPECT_EQ(d.Combo(1143)->currentIndex(), original.Position);
            EXPECT_EQ(d.Combo(1144)->currentIndex(), original.Align);
            EXPECT_EQ(d.Edit(1145)->text(), original.Text);
            ASSERT_TRUE(d.Press(1));
            EXPECT_EQ(settings, original);
        }
        IndexLineDialog d(settings);
        d.Retype(1142, QStringLiteral("9"));
        d.Retype(1141, QStringLiteral("125"));
        d.Combo(1143)->setFocus();
        QTest::keyClick(d.Combo(1143), Qt::Key_Down);
        d.Combo(1144)->setCurrentIndex(2);
        d.Retype(1145, QStringLiteral("@f"));
        ASSERT_TRUE(d.Press(1));
        // The Down key stops at the last entry. The second record already has position 2 and stays
        // there, hence the min().
        EXPECT_EQ(settings, Record(9, 125, std::min(original.Position + 1, 2), 2, "@f"));
    }
}

TEST(CIndexLineSetupDlg, NumbersAreCheckedButNotRanged)
{
    struct Case
    {
        int edit;
        const char* typed;
        bool accepted;
        int stored;
    } cases[] = {
        {1142, " 7\t", true, 7},   {1142, "-3", true, -3},        {1141, "0", true, 0},
        {1141, "+40", true, 40},   {1142, "12a", false, 0},       {1142, "", false, 0},
        {1141, "1.5", false, 0},   {1141, "99999999999", false, 0}, {1142, "1 2", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        IndexLineSettings settings = DefaultBitmapIndexLine();
        IndexLineDialog d(settings);
        d.Retype(c.edit, QString::fromLatin1(c.typed));
        // A second, valid change. It must not reach the record when the number is refused, so OK
        // writes every field or none.
        d.Retype(1145, QStringLiteral("changed"));
        EXPECT_EQ(d.Press(1), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(c.edit == 1142 ? settings.Height : settings.Gap, c.stored);
            EXPECT_TRUE(d.boxes.empty());
            continue;
        }
        // Refused: said so, the edit has the focus, the record is untouched.
        ASSERT_EQ(d.boxes.size(), 1u);
        EXPECT_EQ(d.boxes[0].text, QStringLiteral("Please enter an integer."));
        EXPECT_EQ(QApplication::focusWidget(), d.Edit(c.edit));
        EXPECT_EQ(settings, DefaultBitmapIndexLine());
    }
}

TEST(CIndexLineSetupDlg, CancelLeavesTheRecordAsItWas)
{
    IndexLineSettings settings = DefaultScriptIndexLine();
    IndexLineDialog d(settings);
    d.Retype(1142, QStringLiteral("40"));
    d.Retype(1145, QStringLiteral("other"));
    d.Combo(1144)->setCurrentIndex(1);
    EXPECT_TRUE(d.Press(2));
    EXPECT_EQ(settings, DefaultScriptIndexLine());
}

TEST(CIndexLineSetupDlg, ACodeFromTheMenuReplacesTheSelection)
{
    IndexLineSettings settings = Record(12, 50, 0, 0, "ab");
    IndexLineDialog d(settings);
    QLineEdit* text = d.Edit(1145);

    // With no selection the code goes in at the cursor: "@D" between "a" and "b" gives "a@Db".
    text->setCursorPosition(1);
    d.PickCode(Qt::Key_A); // "D&ate"
    EXPECT_EQ(text->text(), QStringLiteral("a@Db"));
    // Selects "a@", which "@p" replaces, leaving "Db" behind it.
    text->setSelection(0, 2);
    d.PickCode(Qt::Key_K); // "Pac&k"
    EXPECT_EQ(text->text(), QStringLiteral("@pDb"));
    // One undo brings back the replaced text as well, so removal and insertion form a single step.
    text->undo();
    EXPECT_EQ(text->text(), QStringLiteral("a@Db"));
    d.PickCode(Qt::Key_Escape);
    EXPECT_EQ(text->text(), QStringLiteral("a@Db"));

    // The menu offers the table's codes behind a tab, in its order.
    QStringList offered;
    QTimer::singleShot(0, [&offered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            offered << action->text();
        // Closing the menu lets the click below return; by then the list is filled.
        menu->close();
    });
    QTest::mouseClick(d.Control<QToolButton>(1045), Qt::LeftButton);
    EXPECT_EQ(offered.join(QLatin1Char('|')), QStringLiteral("&Description\t@!|&Path+Filename\t@F|&Filename\t@f|"
                                                              "D&ate\t@D|&Time\t@T|&Corrections\t@c|Pac&k\t@p"));
}

TEST(CIndexLineSetupDlg, ChoiceOutsideTheListsShowsTheFirstEntry)
{
    // Position 7 and alignment -1 match no entry. The boxes fall back to entry 0, and OK then
    // stores those zeros in place of the old values.
    IndexLineSettings settings = Record(12, 50, 7, -1, "");
    IndexLineDialog d(settings);
    EXPECT_EQ(d.Combo(1143)->currentIndex(), 0);
    EXPECT_EQ(d.Combo(1144)->currentIndex(), 0);
    ASSERT_TRUE(d.Press(1));
    EXPECT_EQ(settings, Record(12, 50, 0, 0, ""));
}

} // namespace
