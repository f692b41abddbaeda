#pragma once
// The base of every background thread: a thread object whose work function DoWork runs on a new
// thread of its own, in passes gated by an event with a period. Every task starts it for a single
// pass (period INFINITE, runNow TRUE) with auto-delete, so the object deletes itself when its
// thread ends and nobody may touch it after Start: whatever the new thread must do to itself
// (its priority, the exit-code report) is arranged before Start.

#include "platform/WinTypes.h"
#include "platform/Event.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace fyx {

class thread
{
public:
    // With bAutoDelete the object deletes itself as its thread ends (every task passes TRUE).
    explicit thread(BOOL bAutoDelete);
    // Without auto-delete: asks the loop to stop and joins the thread (unless called on it). A
    // derived object is already gone by then, so its owner joins before destroying it.
    virtual ~thread();
    thread(const thread&) = delete;
    thread& operator=(const thread&) = delete;

    // Stores the period (INFINITE: a single pass), sets the gate when runNow is TRUE and starts the
    // thread. createFlags may hold CREATE_SUSPENDED (the thread waits for ResumeThread); stackSize
    // and security are accepted for the callers' sake and not used (threads get the default
    // stack). Returns FALSE, and runs nothing, when the thread cannot be made or was started
    // already; the object is then not deleted (the caller still owns it).
    BOOL Start(DWORD period = INFINITE, BOOL runNow = TRUE, DWORD createFlags = 0, UINT stackSize = 0,
               void* security = nullptr);

    // Starts a task's worker for one pass (auto-delete, period INFINITE, at once) at the given
    // priority. When the thread cannot be made the worker is deleted and done is set, because no
    // pass will set it and the task would otherwise look busy for ever. Returns FALSE then.
    static BOOL StartSinglePass(thread* worker, Event& done, int priority = THREAD_PRIORITY_NORMAL);

    // Before Start: the priority (THREAD_PRIORITY_BELOW_NORMAL, ...) that the new thread gives
    // itself before its first pass. Has no effect once started.
    void SetStartPriority(int priority);
    // Before Start: called on the thread as it ends, with its exit code, after the object has been
    // deleted (auto-delete) or finished with (otherwise). Has no effect once started.
    void SetOnExit(std::function<void(int exitCode)> onExit);

    // Releases a thread started with CREATE_SUSPENDED. Safe: the thread cannot have ended.
    void ResumeThread();
    // Runs the next pass now (sets the gate).
    void Trigger();
    // Ends a periodic loop before its next pass. With auto-delete the object may be gone as soon
    // as this returns, so call it once and not touch the object afterwards.
    void RequestStop();

    // Without auto-delete only: waits for the thread to end. False when there is none to wait
    // for (not started, already joined, or called on the thread itself).
    bool Join();
    // Without auto-delete only: the exit code, or STILL_ACTIVE while the thread runs.
    DWORD GetExitCode() const;

    BOOL m_bAutoDelete;

protected:
    // The framework's steps: InitInstance (TRUE: go on to Run; FALSE: straight to ExitInstance),
    // Run (the pass loop, returning ExitInstance's result) and ExitInstance (the kept result of
    // the last pass).
    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();

    // Hooks around the passes, empty here.
    virtual void OnRunBegin();
    // One pass; its result becomes the thread's exit code. Must not throw (a stray exception ends
    // the thread with the exit code -1).
    virtual int DoWork() = 0;
    virtual void OnRunEnd();

    Event m_gate{false, false};
    DWORD m_period = INFINITE;

private:
    static void Main(thread* self);

    // Setting an event is one step that touches the object only while the thread cannot have
    // ended, which a flag and a wake-up in two steps would not be.
    Event m_stopEvent{false, true};
    std::thread m_thread; // without auto-delete only
    std::unique_ptr<Event> m_resume;
    std::function<void(int)> m_onExit;
    int m_startPriority = THREAD_PRIORITY_NORMAL;
    bool m_setPriority = false;
    int m_result = 0;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_running{false};
    std::atomic<int> m_exitCode{0};
};

} // namespace fyx
