#pragma once
// Turns the signals that ask a desktop program to end (SIGTERM, SIGINT, SIGHUP) into a call on the
// user-interface thread, so the program can close its main window the normal way and save its
// settings. The signal handler only writes a byte into a pipe; the call runs from the event loop.

#include <QObject>
#include <functional>

class QSocketNotifier;

class TerminationRequest : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers; onRequest runs on this object's thread for each signal that arrives.
    // Only one instance may exist at a time.
    explicit TerminationRequest(std::function<void()> onRequest, QObject* parent = nullptr);
    // Puts the previous handlers back.
    ~TerminationRequest() override;

private:
    void OnReadable();

    std::function<void()> m_onRequest;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};
