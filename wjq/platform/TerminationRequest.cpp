/*
 * Carries SIGTERM, SIGINT and SIGHUP from signal context to the Qt event loop through a
 * non-blocking pipe. The handler reaches the pipe through g_writeFd, since a plain C handler has
 * no object to work on. QSocketNotifier then wakes OnReadable, which drains the pipe and runs the
 * callback.
 */
#include "platform/TerminationRequest.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t g_writeFd = -1;
struct sigaction g_previous[sizeof(kSignals) / sizeof(kSignals[0])];

extern "C" void OnSignal(int)
{
    const int fd = g_writeFd;
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe already holds a request; nothing more is needed.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
}
} // namespace

TerminationRequest::TerminationRequest(std::function<void()> onRequest, QObject* parent)
    : QObject(parent), m_onRequest(std::move(onRequest))
{
    // If no pipe can be made, no handler is installed and the signals keep their earlier
    // behaviour.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationRequest::OnReadable);
    // Set before the sigaction calls, so a signal arriving right after installation already finds
    // the pipe.
    g_writeFd = m_pipe[1];

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

TerminationRequest::~TerminationRequest()
{
    if (m_pipe[1] < 0)
        return;
    // The old handlers return first; closing the pipe earlier could let OnSignal write to a closed
    // or reused descriptor.
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_writeFd = -1;
    delete m_notifier;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void TerminationRequest::OnReadable()
{
    char buffer[64];
    bool any = false;
    // Emptying the pipe merges waiting signals: three queued bytes give one callback.
    while (::read(m_pipe[0], buffer, sizeof buffer) > 0)
        any = true;
    if (any && m_onRequest)
        m_onRequest();
}
