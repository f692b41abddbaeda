#include "Lumo/colour/CLUTsDlg.h"

#include "Lumo/colour/LutList.h"
#include "Lumo/controls/CGridCtrl.h"
#include "imaging/LutEditor.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// A print table named name whose curves all add offset (mod 256).
LutEntry Table(const char* id, const char* name, int offset)
{
    LutEntry entry;
    entry.id = QString::fromLatin1(id);
    entry.name = QString::fromLatin1(name);
    entry.SetPrintKind();
    LutTable table = entry.GetObject()->Table();
    for (int i = 0; i < table.bytes.size(); ++i)
        table.bytes[i] = static_cast<char>((i % table.entries + offset) % 256);
    EXPECT_EQ(entry.GetObject()->SetTable(table), S_OK);
    return entry;
}

// The list's ids, names and first master entries, as "id name value" joined by ','.
QString Describe(const LutList& list)
{
    QStringList rows;
    for (const LutEntry& entry : list.entries)
        rows << QStringLiteral("%1 %2 %3").arg(entry.id, entry.name).arg(entry.Object() ? entry.Object()->Table().At(0, 0) : -1);
    return rows.join(QLatin1Char(','));
}

// Three tables A, B and C (curves offset by 10, 20 and 30) and the editor on them, shown.
struct Dialog
{
    explicit Dialog(const char* currentId, int newTableKind = 1)
    {
        list.entries = {Table("idA", "A", 10), Table("idB", "B", 20), Table("idC", "C", 30)};
        dlg = std::make_unique<CLUTsDlg>(list, newTableKind, QString::fromLatin1(currentId));
        dlg->resize(640, 400);
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    }

    QPushButton* Button(const char* id) const { return dlg->findChild<QPushButton*>(QLatin1String(id)); }
    void Click(const char* id) const { QTest::mouseClick(Button(id), Qt::LeftButton); }
    CGridCtrl* Grid() const { return dlg->Grid(); }
    LutEditor* Editor() const { return dlg->Editor(); }
    // Clicks a table's name cell, as the operator picks a table (which also opens its name).
    void ClickRow(int row) const
    {
        QRect rect;
        ASSERT_TRUE(Grid()->GetCellRectangle(row, 1, rect));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    // Drags the master curve's first point to output level out with the mouse.
    void DragFirstPoint(int out) const
    {
        const QPoint from = Editor()->ToWidget({0, Editor()->Points(0).front().y()});
        const QPoint to = Editor()->ToWidget({0, out});
        QTest::mousePress(Editor(), Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, Editor()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Editor(), &move);
        QTest::mouseRelease(Editor(), Qt::LeftButton, Qt::NoModifier, to);
    }
    // The names in the grid, in row order.
    QString Rows() const
    {
        QStringList names;
        for (int row = 1; row < Grid()->GetRowCount(); ++row)
            names << Grid()->GetItemText(row, 1);
        return names.join(QLatin1Char(','));
    }
    QString Enabled() const
    {
        QString state;
        for (QWidget* w : {static_cast<QWidget*>(Button("1153")), static_cast<QWidget*>(Button("1154")),
                           static_cast<QWidget*>(Button("1155")), static_cast<QWidget*>(Editor())})
            state += w->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return state;
    }

    LutList list;
    std::unique_ptr<CLUTsDlg> dlg;
};

TEST(CLUTsDlg, OpensOnTheCurrentTableWithTheButtonsThatApply)
{
    // Enabled: remove, up, down, curve editor.
    const struct
    {
        const char* currentId;
        int markedRow;
        const char* enabled;
    } cases[] = {
        {"idA", 1, "1011"},
        {"idB", 2, "1111"},
        {"idC", 3, "1101"},
        {"nobody", -1, "0000"},
        {"", -1, "0000"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.currentId);
        Dialog d(test.currentId);
        EXPECT_EQ(d.Rows(), QStringLiteral("A,B,C"));
        EXPECT_EQ(d.Grid()->GetItemText(0, 1), QStringLiteral("Description"));
        EXPECT_EQ(d.dlg->MarkedRow(), test.markedRow);
        EXPECT_EQ(d.Enabled(), QLatin1String(test.enabled));
        if (test.markedRow > 0)
            EXPECT_EQ(d.Editor()->Table().At(0, 0), test.markedRow * 10);
    }
}

TEST(CLUTsDlg, TheCurveEditorFollowsAndEditsTheSelectedTable)
{
    Dialog d("idA");
    d.DragFirstPoint(99);
    // Picking another table keeps the edit of the first and shows the second.
    d.ClickRow(3);
    EXPECT_EQ(d.dlg->MarkedRow(), 3);
    EXPECT_EQ(d.Editor()->Table().At(0, 0), 30);
    d.DragFirstPoint(77);
    // The dialog's copies are edited, not the list, until OK.
    EXPECT_EQ(Describe(d.list), QStringLiteral("idA A 10,idB B 20,idC C 30"));

    d.Click("1");
    EXPECT_EQ(d.dlg->result(), QDialog::Accepted);
    EXPECT_EQ(d.dlg->GetChosenId(), QStringLiteral("idC"));
    EXPECT_EQ(Describe(d.list), QStringLiteral("idA A 99,idB B 20,idC C 77"));
    EXPECT_EQ(d.list.entries[2].Object()->Mode(), Lut::PrintMode);
}

TEST(CLUTsDlg, MovingExchangesRowsAndKeepsIdsAndCurves)
{
    Dialog d("idC");
    d.Click("1154");
    d.Click("1154");
    EXPECT_EQ(d.Rows(), QStringLiteral("C,A,B"));
    EXPECT_EQ(d.Grid()->GetFocusCell().first, 1);
    EXPECT_EQ(d.Enabled(), QStringLiteral("1011"));
    // The moved table stays in the curve editor, and an edit made now is kept.
    d.DragFirstPoint(5);
    d.Click("1155");
    EXPECT_EQ(d.Rows(), QStringLiteral("A,C,B"));
    EXPECT_EQ(d.Enabled(), QStringLiteral("1111"));

    d.Click("1");
    EXPECT_EQ(d.dlg->GetChosenId(), QStringLiteral("idC"));
    EXPECT_EQ(Describe(d.list), QStringLiteral("idA A 10,idC C 5,idB B 20"));
}

TEST(CLUTsDlg, NewAddsAnEmptyNamedTableInEditModeAndRemoveDropsOne)
{
    Dialog d("idB");
    d.Click("1153"); // B goes
    EXPECT_EQ(d.Rows(), QStringLiteral("A,C"));
    EXPECT_EQ(d.dlg->MarkedRow(), -1);
    EXPECT_EQ(d.Enabled(), QStringLiteral("0000"));

    d.ClickRow(1);
    d.DragFirstPoint(50);
    d.Click("1152");
    EXPECT_EQ(d.Rows(), QStringLiteral("A,C,"));
    EXPECT_EQ(d.dlg->MarkedRow(), 3);
    EXPECT_EQ(d.Grid()->GetFocusCell(), std::make_pair(3, 1));
    ASSERT_TRUE(d.Grid()->HasOpenEditor());
    // The new table starts from a curve of its own, not from the one shown before.
    EXPECT_EQ(d.Editor()->Table().At(0, 0), 0);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Warm"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(d.Rows(), QStringLiteral("A,C,Warm"));

    d.Click("1");
    ASSERT_EQ(d.list.Count(), 3);
    const LutEntry& added = d.list.entries[2];
    EXPECT_EQ(added.name, QStringLiteral("Warm"));
    EXPECT_EQ(added.id.size(), 22);
    EXPECT_EQ(d.dlg->GetChosenId(), added.id);
    EXPECT_EQ(added.kind, LutEntry::PrintKind);
    ASSERT_TRUE(added.Object());
    EXPECT_EQ(added.Object()->Mode(), Lut::PrintMode);
    EXPECT_EQ(Describe(d.list).section(QLatin1Char(','), 0, 1), QStringLiteral("idA A 50,idC C 30"));
}

TEST(CLUTsDlg, NewTablesOfTheGeneralKind)
{
    Dialog d("", 0);
    d.Click("1152");
    d.Click("1");
    ASSERT_EQ(d.list.Count(), 4);
    EXPECT_EQ(d.list.entries[3].kind, LutEntry::GeneralKind);
    EXPECT_EQ(d.list.entries[3].Object()->Mode(), Lut::GeneralMode);
}

TEST(CLUTsDlg, CancelLeavesTheListAsItWas)
{
    Dialog d("idA");
    const std::shared_ptr<Lut> curveOfA = d.list.entries[0].Object();
    d.DragFirstPoint(200);
    d.ClickRow(2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Renamed"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    d.Click("1155");
    d.Click("1152");
    d.Click("2");
    EXPECT_EQ(d.dlg->result(), QDialog::Rejected);
    EXPECT_EQ(Describe(d.list), QStringLiteral("idA A 10,idB B 20,idC C 30"));
    EXPECT_EQ(d.list.entries[0].Object(), curveOfA);
}

TEST(CLUTsDlg, RenamingInPlaceIsStoredOnOk)
{
    Dialog d("");
    d.ClickRow(2);
    ASSERT_TRUE(d.Grid()->HasOpenEditor());
    QWidget* edit = QApplication::focusWidget();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("Skin tones"));
    // Moving the row (as the button's key does, leaving the focus where it is) takes the name
    // with it.
    d.dlg->OnBnClickedMoveUp();
    EXPECT_FALSE(d.Grid()->HasOpenEditor());
    EXPECT_EQ(d.Rows(), QStringLiteral("Skin tones,A,C"));
    d.ClickRow(3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Neutral"));
    // OK while a name is still open takes the typed name too.
    d.Click("1");
    EXPECT_EQ(Describe(d.list), QStringLiteral("idB Skin tones 20,idA A 10,idC Neutral 30"));
    EXPECT_EQ(d.dlg->GetChosenId(), QStringLiteral("idC"));
}

} // namespace
