#include "Lumo/foundation/FyxThread.h"

#include "platform/MultiLock.h"
#include "platform/ThreadPriority.h"

#include <system_error>

namespace fyx {

thread::thread(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete)
{
}

thread::~thread()
{
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();
        return;
    }
    m_stopEvent.SetEvent();
    if (m_resume)
        m_resume->SetEvent();
    m_thread.join();
}

BOOL thread::Start(DWORD period, BOOL runNow, DWORD createFlags, UINT /*stackSize*/, void* /*security*/)
{
    if (m_started.exchange(true))
        return FALSE;
    m_period = period;
    if (createFlags & CREATE_SUSPENDED)
        m_resume = std::make_unique<Event>(false, true);
    if (runNow)
        m_gate.SetEvent();
    m_running = true;
    // With auto-delete the object may be gone as soon as the thread exists, so nothing of it is
    // read after that: the handle stays local and is let go at once.
    const bool autoDelete = m_bAutoDelete;
    try {
        std::thread worker(&thread::Main, this);
        if (autoDelete)
            worker.detach();
        else
            m_thread = std::move(worker);
    } catch (const std::system_error&) {
        m_running = false;
        m_started = false;
        m_resume.reset();
        m_gate.ResetEvent();
        return FALSE;
    }
    return TRUE;
}

void thread::SetStartPriority(int priority)
{
    if (m_started)
        return;
    m_startPriority = priority;
    m_setPriority = true;
}

void thread::SetOnExit(std::function<void(int exitCode)> onExit)
{
    if (m_started)
        return;
    m_onExit = std::move(onExit);
}

void thread::ResumeThread()
{
    if (m_resume)
        m_resume->SetEvent();
}

void thread::Trigger()
{
    m_gate.SetEvent();
}

void thread::RequestStop()
{
    m_stopEvent.SetEvent();
}

bool thread::Join()
{
    if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id())
        return false;
    m_thread.join();
    return true;
}

DWORD thread::GetExitCode() const
{
    return m_running ? STILL_ACTIVE : static_cast<DWORD>(m_exitCode.load());
}

BOOL thread::InitInstance()
{
    return TRUE;
}

int thread::Run()
{
    OnRunBegin();
    MultiLock wait({&m_stopEvent, &m_gate});
    for (;;) {
        // The stop event comes first, so that a stop wins over a pass that is due.
        if (wait.Lock(m_period, false) == WAIT_OBJECT_0)
            break;
        m_result = DoWork();
        if (m_period == INFINITE || m_stopEvent.IsSignalled())
            break;
    }
    OnRunEnd();
    return ExitInstance();
}

int thread::ExitInstance()
{
    return m_result;
}

void thread::OnRunBegin()
{
}

void thread::OnRunEnd()
{
}

void thread::Main(thread* self)
{
    if (self->m_resume)
        self->m_resume->Wait(INFINITE);
    if (self->m_setPriority)
        SetCurrentThreadPriority(self->m_startPriority);
    int code = -1;
    try {
        code = self->InitInstance() ? self->Run() : self->ExitInstance();
    } catch (...) {
        // A work function must catch its own errors; one that does not still must not take the
        // whole process down with it.
        code = -1;
    }
    std::function<void(int)> onExit = std::move(self->m_onExit);
    if (self->m_bAutoDelete) {
        delete self;
    } else {
        self->m_exitCode = code;
        self->m_running = false;
    }
    if (onExit)
        onExit(code);
}

} // namespace fyx

BOOL fyx::thread::StartSinglePass(thread* worker, Event& done, int priority)
{
    worker->SetStartPriority(priority);
    if (!worker->Start(INFINITE, TRUE)) {
        delete worker;
        done.SetEvent();
        return FALSE;
    }
    return TRUE;
}
