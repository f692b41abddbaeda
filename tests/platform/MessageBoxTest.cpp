/*
 * Tests message boxes first through a hook, which receives the request and supplies the answer
 * without a window, and then as real Qt boxes. Style flags are split into icon, buttons and
 * default answer, both by direct calls and as seen by the hook. For the real boxes the hook is
 * emptied and a timer presses a button, since Show blocks until the box is answered. One of them
 * is asked for by a worker thread while this thread runs the event loop.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <thread>
#include <vector>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

TEST(MessageBox, HookSeesTheBoxAndAnswersIt)
{
    QCoreApplication::setApplicationName("QuillmarkTest");
    std::vector<MessageBox::Request> seen;
    MessageBox::ScopedHook hook([&](const MessageBox::Request& r) {
        seen.push_back(r);
        return IDNO;
    });

    EXPECT_EQ(MessageBox::Show("Stop?", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
    // MB_TOPMOST must not disturb the icon and buttons read from the same style.
    EXPECT_EQ(MessageBox::Show("Broken", MB_ICONERROR | MB_TOPMOST, "Component"), IDNO);
    // The hook's answer is passed on as it is, even IDNO for a box that has only an OK button.
    EXPECT_EQ(MessageBox::Show("Plain"), IDNO);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].caption, MessageBox::ApplicationName());
    EXPECT_FALSE(seen[0].caption.isEmpty());
    EXPECT_EQ(seen[0].text, "Stop?");
    EXPECT_EQ(seen[0].icon, MessageBox::Icon::Question);
    EXPECT_EQ(seen[0].buttons, MessageBox::Buttons::YesNoCancel);
    // MB_DEFBUTTON2 picks the second of Yes, No and Cancel.
    EXPECT_EQ(seen[0].defaultAnswer, IDNO);
    EXPECT_EQ(seen[1].caption, "Component");
    EXPECT_EQ(seen[1].icon, MessageBox::Icon::Error);
    EXPECT_EQ(seen[1].buttons, MessageBox::Buttons::Ok);
    EXPECT_EQ(seen[2].icon, MessageBox::Icon::None);
}

TEST(MessageBox, StyleParts)
{
    // The default answer depends on both parts: the second button is Cancel with MB_OKCANCEL but
    // would be No with MB_YESNO.
    const struct
    {
        UINT style;
        MessageBox::Icon icon;
        MessageBox::Buttons buttons;
        int defaultAnswer;
    } cases[] = {
        {MB_OK, MessageBox::Icon::None, MessageBox::Buttons::Ok, IDOK},
        {MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2, MessageBox::Icon::Warning, MessageBox::Buttons::OkCancel,
         IDCANCEL},
        {MB_YESNO | MB_ICONINFORMATION, MessageBox::Icon::Information, MessageBox::Buttons::YesNo, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, MessageBox::Icon::None, MessageBox::Buttons::YesNoCancel, IDCANCEL},
        {MB_OK | MB_DEFBUTTON3, MessageBox::Icon::None, MessageBox::Buttons::Ok, IDOK}, // fewer buttons: the first
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(MessageBox::IconOf(c.style), c.icon) << c.style;
        EXPECT_EQ(MessageBox::ButtonsOf(c.style), c.buttons) << c.style;
        EXPECT_EQ(MessageBox::DefaultAnswerOf(c.style), c.defaultAnswer) << c.style;
    }
}

TEST(MessageBox, ScopedHookRestoresThePreviousOne)
{
    MessageBox::ScopedHook outer([](const MessageBox::Request&) { return IDOK; });
    {
        MessageBox::ScopedHook inner([](const MessageBox::Request&) { return IDCANCEL; });
        EXPECT_EQ(MessageBox::Show("x", MB_OKCANCEL), IDCANCEL);
    }
    EXPECT_EQ(MessageBox::Show("x", MB_OKCANCEL), IDOK);
}

// Presses the button with the given answer on the box that is up, once it is.
void pressWhenShown(QMessageBox::StandardButton which, std::atomic<bool>* pressed)
{
    QTimer* timer = new QTimer;
    timer->setInterval(10);
    // The flag is held by pointer, so it must outlive the timer. Call this before Show, whose
    // modal loop then delivers the timeouts.
    QObject::connect(timer, &QTimer::timeout, [timer, which, pressed] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        box->button(which)->click();
        pressed->store(true);
        // The timer is inside its own signal here, so it is deleted later and not at once.
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

TEST(MessageBox, RealBoxReturnsThePressedButton)
{
    // An empty hook lets the real box through; the scope puts back whatever was set before.
    MessageBox::ScopedHook none{MessageBox::Hook()};
    std::atomic<bool> pressed{false};
    pressWhenShown(QMessageBox::No, &pressed);
    EXPECT_EQ(MessageBox::Show("Real?", MB_YESNOCANCEL | MB_ICONQUESTION, "Caption"), IDNO);
    EXPECT_TRUE(pressed.load());
}

TEST(MessageBox, RealBoxFromAWorkerShowsOnTheUserInterfaceThread)
{
    MessageBox::ScopedHook none{MessageBox::Hook()};
    std::atomic<bool> pressed{false};
    // 0 stands for no answer yet, as no button has that value.
    std::atomic<int> answer{0};
    pressWhenShown(QMessageBox::Retry, &pressed);
    std::thread worker([&] { answer = MessageBox::Show("From a worker", MB_RETRYCANCEL); });
    // Joining the worker straight away would deadlock: its box needs this thread's event loop, and
    // Show returns only once the box is answered.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (answer.load() != 0)
            loop.quit();
    });
    poll.start(10);
    // Ends the wait after ten seconds if no answer comes.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    worker.join();
    EXPECT_EQ(answer.load(), IDRETRY);
}

} // namespace
