/*
 * Runs real threads through fyx::thread and checks when a pass runs, which exit code it leaves and
 * when the object goes away. A Worker takes its pass as a lambda and counts its destruction in an
 * atomic owned by the test. Auto-deleting workers go through StartOnce and are followed by their
 * future, since the pointer may dangle once they run. The others live on the stack and are joined
 * before the locals their lambdas capture go out of scope.
 */
#include "Lumo/foundation/FyxThread.h"

#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// A worker as the tasks make them: DoWork does what the test says, the destructor reports.
class Worker : public fyx::thread
{
public:
    // With autoDelete TRUE the object must come from new. The counter may be null, otherwise it
    // has to outlive the worker.
    Worker(std::function<int()> work, std::atomic<int>* destroyed, BOOL autoDelete = TRUE)
        : fyx::thread(autoDelete), m_work(std::move(work)), m_destroyed(destroyed)
    {
    }
    ~Worker() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }

protected:
    int DoWork() override { return m_work(); }

private:
    std::function<int()> m_work;
    std::atomic<int>* m_destroyed;
};

// Starts an auto-deleting worker for one pass and returns the future of its exit code.
std::future<int> StartOnce(Worker* worker)
{
    // A std::promise cannot be copied, so the callback holds it through a shared pointer, which
    // also keeps it alive after this function returns.
    auto promise = std::make_shared<std::promise<int>>();
    std::future<int> future = promise->get_future();
    // Has to be set before Start: a short pass may be over, and the worker deleted, by the time
    // Start returns.
    worker->SetOnExit([promise](int code) { promise->set_value(code); });
    // INFINITE with TRUE means one pass at once and no repeat. EXPECT is used because ASSERT needs
    // a function returning void.
    EXPECT_TRUE(worker->Start(INFINITE, TRUE, 0, 0, nullptr));
    return future;
}

} // namespace

TEST(FyxThreadTest, ExitCodeIsTheWorkResultAndTheObjectIsGone)
{
    std::atomic<int> destroyed{0};
    std::future<int> exit = StartOnce(new Worker([] { return 7; }, &destroyed));
    // Waiting with a limit first makes a lost exit report fail the test, where get() alone would
    // block forever.
    ASSERT_EQ(exit.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(exit.get(), 7);
    EXPECT_EQ(destroyed, 1) << "deleted before the exit is reported";
}

TEST(FyxThreadTest, TwoStartsGiveIndependentObjects)
{
    std::atomic<int> destroyedFirst{0}, destroyedSecond{0};
    // Keeps the second worker inside its pass, so that its counter must still be 0 when the first
    // one has ended.
    Event releaseSecond(false, true);
    std::future<int> first = StartOnce(new Worker([] { return 1; }, &destroyedFirst));
    std::future<int> second = StartOnce(new Worker(
        [&] {
            releaseSecond.Wait(10000);
            return 2;
        },
        &destroyedSecond));
    ASSERT_EQ(first.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(first.get(), 1);
    EXPECT_EQ(destroyedFirst, 1);
    EXPECT_EQ(destroyedSecond, 0) << "the first one's end does not touch the second";
    releaseSecond.SetEvent();
    ASSERT_EQ(second.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(second.get(), 2);
    EXPECT_EQ(destroyedSecond, 1);
}

TEST(FyxThreadTest, BelowNormalPriorityIsSetByTheThreadBeforeAnInstantPass)
{
    // The work ends at once, so the object may be deleted before Start returns: the priority
    // must not be set from outside after Start (the sanitizer build would catch that).
    for (int i = 0; i < 20; ++i) {
        // Differs from both priorities compared below, so a pass that stored nothing cannot go
        // unnoticed.
        std::atomic<int> priority{THREAD_PRIORITY_NORMAL - 100};
        auto* worker = new Worker(
            [&] {
                priority = GetCurrentThreadPriority();
                return 0;
            },
            nullptr);
        worker->SetStartPriority(THREAD_PRIORITY_BELOW_NORMAL);
        std::future<int> exit = StartOnce(worker);
        ASSERT_EQ(exit.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(priority, THREAD_PRIORITY_BELOW_NORMAL);
    }
    EXPECT_EQ(GetCurrentThreadPriority(), THREAD_PRIORITY_NORMAL) << "the starting thread keeps its own";
}

TEST(FyxThreadTest, APeriodicLoopRunsUntilAskedToStop)
{
    std::atomic<int> passes{0};
    Worker worker(
        [&] {
            // The result is the pass number, which lets the exit code show which pass was the
            // last.
            ++passes;
            return passes.load();
        },
        nullptr, FALSE);
    ASSERT_TRUE(worker.Start(5, TRUE, 0, 0, nullptr));
    EXPECT_FALSE(worker.Start(5, TRUE, 0, 0, nullptr)) << "one start per object";
    while (passes < 3)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(worker.GetExitCode(), STILL_ACTIVE);
    worker.RequestStop();
    ASSERT_TRUE(worker.Join());
    // No pass can follow a successful Join, so the counter is final here and can be compared with
    // the exit code.
    const int finalPasses = passes;
    EXPECT_GE(finalPasses, 3);
    EXPECT_EQ(worker.GetExitCode(), static_cast<DWORD>(finalPasses)) << "the last pass's result";
    // The thread has been joined already, so a second Join has nothing to wait for and reports
    // FALSE.
    EXPECT_FALSE(worker.Join());
}

TEST(FyxThreadTest, WithoutRunNowTheGateStartsThePass)
{
    std::atomic<int> passes{0};
    Worker worker(
        [&] {
            ++passes;
            return 5;
        },
        nullptr, FALSE);
    // FALSE holds back the first pass and INFINITE never times out, which leaves Trigger as the
    // way to start it.
    ASSERT_TRUE(worker.Start(INFINITE, FALSE, 0, 0, nullptr));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(passes, 0);
    worker.Trigger();
    ASSERT_TRUE(worker.Join());
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(worker.GetExitCode(), 5u);

    // A stop before the gate opens ends the thread without a pass.
    Worker idle([&] { return ++passes; }, nullptr, FALSE);
    ASSERT_TRUE(idle.Start(INFINITE, FALSE, 0, 0, nullptr));
    idle.RequestStop();
    ASSERT_TRUE(idle.Join());
    EXPECT_EQ(passes, 1);
    // No pass ran, so there is no result and the exit code is 0.
    EXPECT_EQ(idle.GetExitCode(), 0u);
}

TEST(FyxThreadTest, SuspendedThreadWaitsForResume)
{
    std::atomic<bool> ran{false};
    Worker worker(
        [&] {
            ran = true;
            return 3;
        },
        nullptr, FALSE);
    // Run-now is TRUE, yet the pass must wait, because the thread itself does not run until
    // ResumeThread.
    ASSERT_TRUE(worker.Start(INFINITE, TRUE, CREATE_SUSPENDED, 0, nullptr));
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(ran);
    worker.ResumeThread();
    ASSERT_TRUE(worker.Join());
    EXPECT_TRUE(ran);
    EXPECT_EQ(worker.GetExitCode(), 3u);
}

TEST(FyxThreadTest, AStrayExceptionEndsTheThreadWithMinusOne)
{
    std::atomic<int> destroyed{0};
    // The return type is spelled out because a lambda that just throws would be deduced as void
    // and not fit std::function<int()>.
    std::future<int> exit = StartOnce(new Worker([]() -> int { throw std::runtime_error("lost"); }, &destroyed));
    ASSERT_EQ(exit.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(exit.get(), -1);
    EXPECT_EQ(destroyed, 1);
}
