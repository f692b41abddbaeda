#include "Lumo/controls/CMenuList.h"

#include "ControlsTestSupport.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Runs answer on the menu once it is up (looking for it for at most two seconds); records
// whether a menu opened and its entries, the checked one marked with '*'.
struct MenuAnswer
{
    explicit MenuAnswer(std::function<void(QMenu*)> answer)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                if (++polls > 200)
                    timer.stop();
                return;
            }
            timer.stop();
            opened = true;
            for (QAction* action : menu->actions())
                entries << QStringLiteral("%1%2").arg(action->isChecked() ? "*" : "", action->text());
            answer(menu);
        });
        timer.start();
    }
    QTimer timer;
    int polls = 0;
    bool opened = false;
    QStringList entries;
};

// Chooses the menu's entry at index as the user does: highlight it, press Enter.
void Choose(QMenu* menu, int index)
{
    menu->setActiveAction(menu->actions().at(index));
    QTest::keyClick(menu, Qt::Key_Return);
}

// A menu list in an active window with three items, "Two" current.
struct Box
{
    Box()
    {
        list = new CMenuList(&window.window);
        list->setObjectName(QStringLiteral("1201"));
        list->setGeometry(10, 10, 120, 24);
        list->AddItem(0, QStringLiteral("One"), false);
        list->AddItem(5, QStringLiteral("Two"), true);
        list->AddItem(7, QStringLiteral("Three"), false);
        QObject::connect(list, &CMenuList::selChanged, [this] { log.Add(QStringLiteral("selChanged %1").arg(list->GetCurValue())); });
        EXPECT_TRUE(window.Show());
    }

    TestWindow window;
    CMenuList* list = nullptr;
    SignalLog log;
};

TEST(CMenuList, ChoosingFromTheMenu)
{
    Box box;
    // Down twice from the top lands on the second entry, the current one: still a notification.
    MenuAnswer same([](QMenu* menu) {
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(box.list, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(same.opened);
    EXPECT_EQ(same.entries, QStringList({"One", "*Two", "Three"}));
    EXPECT_EQ(box.log.Text(), QStringLiteral("selChanged 5"));

    MenuAnswer other([](QMenu* menu) { Choose(menu, 2); });
    QTest::mouseClick(box.list, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(box.list->GetCurValue(), 7);
    EXPECT_EQ(box.log.Text(), QStringLiteral("selChanged 5,selChanged 7"));

    // A cancelled menu changes nothing and says nothing.
    MenuAnswer cancel([](QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); });
    QTest::mouseClick(box.list, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(cancel.opened);
    EXPECT_EQ(box.list->GetCurValue(), 7);
    EXPECT_EQ(box.log.entries.size(), 2);
}

TEST(CMenuList, OneCurrentItemOpensNoMenu)
{
    TestWindow window;
    auto* list = new CMenuList(&window.window);
    list->setGeometry(10, 10, 120, 24);
    list->AddItem(3, QStringLiteral("Only"), true);
    ASSERT_TRUE(window.Show());
    MenuAnswer none([](QMenu* menu) { menu->close(); });
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_FALSE(none.opened);
    none.timer.stop();

    // The same single item, not current: the menu opens.
    list->SetCurValue(-1);
    MenuAnswer opens([](QMenu* menu) { Choose(menu, 0); });
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(opens.opened);
    EXPECT_EQ(list->GetCurValue(), 3);
}

TEST(CMenuList, ValuesSetAndRead)
{
    CMenuList list;
    EXPECT_EQ(list.GetCurValue(), -1);
    list.AddItem(0, QStringLiteral("JPEG"), false);
    list.AddItem(2, QStringLiteral("TIFF"), false);
    list.AddItem(-1, QStringLiteral("None"), false);
    EXPECT_EQ(list.GetCurValue(), -1);
    EXPECT_EQ(list.SetCurValue(2), 2);
    EXPECT_EQ(list.GetCurText(), QStringLiteral("TIFF"));
    // No item has 9: the current item stays.
    EXPECT_EQ(list.SetCurValue(9), 9);
    EXPECT_EQ(list.GetCurValue(), 2);
    // -1 clears first; then the item of value -1 becomes current.
    EXPECT_EQ(list.SetCurValue(-1), -1);
    EXPECT_EQ(list.GetCurText(), QStringLiteral("None"));

    CMenuList empty;
    empty.AddItem(4, QStringLiteral("Four"), true);
    empty.SetCurValue(-1);
    EXPECT_EQ(empty.GetCurValue(), -1);
    EXPECT_EQ(empty.GetCurText(), QString());
}

TEST(CMenuList, KeysAndWheelChangeNothing)
{
    Box box;
    box.list->setFocus();
    QTest::keyClick(box.list, Qt::Key_Down);
    QTest::keyClick(box.list, Qt::Key_Up);
    TurnWheel(box.list, -120);
    EXPECT_EQ(box.list->GetCurValue(), 5);
    EXPECT_TRUE(box.log.entries.isEmpty());
}

TEST(CMenuList, DataExchange)
{
    Box box;
    int value = 7;
    CDataExchange load(&box.window.window, false);
    DDX_MenuList(&load, 1201, value);
    EXPECT_EQ(box.list->GetCurValue(), 7);
    box.list->SetCurValue(0);
    CDataExchange save(&box.window.window, true);
    DDX_MenuList(&save, 1201, value);
    EXPECT_EQ(value, 0);
}

TEST(CMenuList, DrawsTheFrameTheBoxAndTheText)
{
    CMenuList list;
    list.resize(100, 20);
    QImage empty(list.size(), QImage::Format_RGB32);
    list.render(&empty);
    EXPECT_EQ(empty.pixelColor(0, 0), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(empty.pixelColor(98, 18), QColor(0x40, 0x40, 0x40)); // two pixels on the right and bottom
    EXPECT_EQ(empty.pixelColor(97, 17), QColor(Qt::white));
    EXPECT_EQ(empty.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(empty.pixelColor(50, 10), QColor(Qt::white)); // a new list draws no text

    list.AddItem(1, QStringLiteral("WWWW"), true);
    QImage text(list.size(), QImage::Format_RGB32);
    list.render(&text);
    EXPECT_NE(text, empty);

    list.setEnabled(false);
    QImage disabled(list.size(), QImage::Format_RGB32);
    list.render(&disabled);
    EXPECT_EQ(disabled.pixelColor(2, 2), QColor(0xC2, 0xC2, 0xC2));
}

} // namespace
