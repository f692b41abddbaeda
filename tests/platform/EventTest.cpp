/*
 * Checks events, the locks built on them and the waits that keep a Qt event loop running, through
 * their Win32-style result codes. Most tests start a thread that sets an event after a short sleep
 * while the test thread waits, then look at the result and at whether the event is still set. An
 * auto-reset event is used up by the wait it satisfies, whereas a manual-reset one stays set until
 * it is reset. The time limits are lower bounds with a few milliseconds of slack, or generous
 * upper bounds.
 */
#include "platform/CriticalSection.h"
#include "platform/Event.h"
#include "platform/MessagePumpWait.h"
#include "platform/MultiLock.h"
#include "platform/SingleLock.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a test can't distort the measured
// span.
long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

TEST(EventTest, AutoResetReleasesOnceManualResetStays)
{
    // The first argument is the initial state and the second selects manual reset, so this event
    // starts set and the first wait uses it up.
    Event autoReset(true, false);
    EXPECT_EQ(autoReset.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(autoReset.Wait(0), WAIT_TIMEOUT);

    Event manual(false, true);
    EXPECT_EQ(manual.Wait(0), WAIT_TIMEOUT);
    manual.SetEvent();
    EXPECT_EQ(manual.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(manual.Wait(0), WAIT_OBJECT_0);
    EXPECT_TRUE(manual.IsSignalled());
    manual.ResetEvent();
    EXPECT_FALSE(manual.IsSignalled());
}

TEST(EventTest, WaitTimesOutAndWakesWhenSetElsewhere)
{
    Event event;
    auto start = Clock::now();
    EXPECT_EQ(event.Wait(60), WAIT_TIMEOUT);
    EXPECT_GE(MsSince(start), 55);

    std::thread setter([&] {
        Sleep(20);
        event.SetEvent();
    });
    // It doesn't matter which thread gets there first: an event set before the wait begins stays
    // set until this wait takes it.
    EXPECT_EQ(event.Wait(INFINITE), WAIT_OBJECT_0);
    setter.join();
    EXPECT_FALSE(event.IsSignalled()) << "the waiter took the auto-reset event";
}

TEST(EventTest, AutoResetSetReleasesExactlyOneOfSeveralWaiters)
{
    Event event;
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            // The time limit lets the two waiters that get nothing finish, so that the joins below
            // return.
            if (event.Wait(400) == WAIT_OBJECT_0)
                ++released;
        });
    Sleep(50);
    event.SetEvent();
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(released, 1);
}

TEST(EventTest, PulseReleasesOnlyThoseWaitingNow)
{
    Event manual(false, true);
    manual.PulseEvent();
    EXPECT_FALSE(manual.IsSignalled()) << "a pulse with nobody waiting leaves nothing behind";

    for (bool manualReset : {true, false}) {
        Event event(false, manualReset);
        std::atomic<int> released{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < 3; ++i)
            waiters.emplace_back([&] {
                if (event.Wait(400) == WAIT_OBJECT_0)
                    ++released;
            });
        // A pulse reaches only threads already waiting, so all three must be inside Wait by now.
        // One that came later would time out and spoil the count.
        Sleep(80);
        event.PulseEvent();
        for (auto& t : waiters)
            t.join();
        EXPECT_EQ(released, manualReset ? 3 : 1) << "manual reset " << manualReset;
        EXPECT_FALSE(event.IsSignalled());
    }
}

TEST(EventTest, MultiLockWaitsForAnyOrAll)
{
    Event first, second(false, true), third;
    // The first and third events reset themselves and the second is manual, so one object shows
    // both behaviours.
    MultiLock lock({&first, &second, &third});

    EXPECT_EQ(lock.Lock(30, false), WAIT_TIMEOUT);
    third.SetEvent();
    second.SetEvent();
    // The second and third are both set. The result names index 1, and the third must not be used
    // up, as the check below confirms.
    EXPECT_EQ(lock.Lock(0, false), WAIT_OBJECT_0 + 1) << "the lowest index wins";
    EXPECT_TRUE(lock.IsLocked(1));
    EXPECT_FALSE(lock.IsLocked(2));
    EXPECT_TRUE(third.IsSignalled());
    EXPECT_EQ(lock.Lock(0, false), WAIT_OBJECT_0 + 1) << "manual reset stays set";
    second.ResetEvent();
    EXPECT_EQ(lock.Lock(0, false), WAIT_OBJECT_0 + 2);
    EXPECT_FALSE(third.IsSignalled());
    lock.Unlock();

    // All: a partial set neither releases the wait nor loses its auto-reset events.
    first.SetEvent();
    second.SetEvent();
    auto start = Clock::now();
    // The first two are set and the third is not. Taking the first while still waiting for the
    // third would lose its signal on the timeout.
    EXPECT_EQ(lock.Lock(50, true), WAIT_TIMEOUT);
    EXPECT_GE(MsSince(start), 45);
    EXPECT_TRUE(first.IsSignalled());
    std::thread setter([&] {
        Sleep(20);
        third.SetEvent();
    });
    // Waiting for all returns the plain base value, with no index. Only on success are the
    // auto-reset events used up, all together.
    EXPECT_EQ(lock.Lock(INFINITE, true), WAIT_OBJECT_0);
    setter.join();
    EXPECT_FALSE(first.IsSignalled());
    EXPECT_TRUE(second.IsSignalled());
    EXPECT_FALSE(third.IsSignalled());

    MultiLock empty(std::vector<Event*>{});
    // An empty list or a null entry fails at once instead of waiting for something that can't
    // happen.
    EXPECT_EQ(empty.Lock(0, false), WAIT_FAILED);
    MultiLock withNull({&first, nullptr});
    EXPECT_EQ(withNull.Lock(0, false), WAIT_FAILED);
}

TEST(EventTest, CriticalSectionIsRecursiveAndLocksOthersOut)
{
    CriticalSection section;
    {
        SingleLock outer(&section, true);
        // The same thread enters twice; without recursion this line would block forever.
        SingleLock inner(&section, true);
        EXPECT_TRUE(outer.IsLocked());
        EXPECT_TRUE(inner.IsLocked());
        EXPECT_FALSE(inner.Lock()) << "a SingleLock holds once";
        // The attempts must come from another thread, because the owner would be let in again.
        std::thread other([&] {
            EXPECT_FALSE(section.TryLock());
            auto start = Clock::now();
            EXPECT_FALSE(section.Lock(40));
            EXPECT_GE(MsSince(start), 35);
        });
        other.join();
    }
    // Entering works only if both locks above were released by their destructors, one for each
    // entry.
    std::thread other([&] {
        SingleLock lock(&section);
        EXPECT_TRUE(lock.Lock(1000));
    });
    other.join();

    Event event(true);
    SingleLock onEvent(&event);
    EXPECT_TRUE(onEvent.Lock(0));
    // Unlocking succeeds but doesn't set the event again, so the next Lock finds nothing to take.
    EXPECT_TRUE(onEvent.Unlock());
    EXPECT_FALSE(onEvent.Lock(0));
}

TEST(EventTest, PumpingWaitDispatchesQueuedCallsUntilTheEventIsSet)
{
    // The queued calls are posted to the application object, so one must exist before the tests
    // run.
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    Event done(false, true);
    std::atomic<bool> dispatched{false};
    std::atomic<bool> dispatchedBeforeSet{false};
    std::thread worker([&] {
        // A queued call to the waiting thread, as a task's signal is.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { dispatched = true; }, Qt::QueuedConnection);
        // Gives up after about a second (200 times 5 ms), so a wait that doesn't dispatch ends in
        // a failed check, not a hang.
        for (int i = 0; i < 200 && !dispatched; ++i)
            Sleep(5);
        // Recorded before the event is set; a call dispatched only after the wait would otherwise
        // look the same.
        dispatchedBeforeSet = dispatched.load();
        Sleep(20);
        done.SetEvent();
    });
    auto start = Clock::now();
    EXPECT_EQ(MessagePumpWait(done, 10000), WAIT_OBJECT_0);
    EXPECT_LT(MsSince(start), 5000);
    worker.join();
    EXPECT_TRUE(dispatchedBeforeSet) << "the queued call ran during the wait";
}

TEST(EventTest, PumpingWaitWakesWithNothingElseToDispatch)
{
    Event done;
    std::thread worker([&] {
        Sleep(30);
        done.SetEvent();
    });
    auto start = Clock::now();
    EXPECT_EQ(MessagePumpWait(done, INFINITE), WAIT_OBJECT_0);
    EXPECT_LT(MsSince(start), 5000);
    worker.join();
    EXPECT_FALSE(done.IsSignalled());
}

TEST(EventTest, PumpingWaitTimesOutAndRunsTimers)
{
    Event never;
    bool timerRan = false;
    // The timer belongs to this thread and fires only if the wait processes its events. The wait
    // must still last its full 80 ms afterwards.
    QTimer::singleShot(10, [&] { timerRan = true; });
    auto start = Clock::now();
    EXPECT_EQ(MessagePumpWait(never, 80), WAIT_TIMEOUT);
    EXPECT_GE(MsSince(start), 75);
    EXPECT_TRUE(timerRan);

    Event a, b;
    b.SetEvent();
    EXPECT_EQ(MessagePumpWaitAny({&a, &b}, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(MessagePumpWaitAny({}, 0), WAIT_FAILED);
}

TEST(EventTest, PumpingWaitNestedInsideADispatchedCall)
{
    // A queued slot may itself wait (a message box, another task's stop) while the outer wait's
    // event gets set; both return.
    Event outer, inner;
    DWORD innerResult = WAIT_FAILED;
    // Runs once the outer wait starts dispatching. The outer event is set after 20 ms, while the
    // inner wait still holds the stack, and the inner one 20 ms later; the outer wait can return
    // only after this call has finished, so innerResult is set by then.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] {
        std::thread setter([&] {
            Sleep(20);
            outer.SetEvent();
            Sleep(20);
            inner.SetEvent();
        });
        innerResult = MessagePumpWait(inner, 5000);
        setter.join();
    }, Qt::QueuedConnection);
    EXPECT_EQ(MessagePumpWait(outer, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(innerResult, WAIT_OBJECT_0);
}

TEST(EventTest, PumpingWaitOnAThreadWithoutEventLoopIsAPlainWait)
{
    Event event;
    DWORD result = WAIT_FAILED;
    std::thread waiter([&] { result = MessagePumpWait(event, 5000); });
    Sleep(20);
    event.SetEvent();
    waiter.join();
    // Reading the plain variable is fine here because the join comes first.
    EXPECT_EQ(result, WAIT_OBJECT_0);
}
