#pragma once
// The thread that waits while the client-interface server listens. It deletes itself when it
// ends; the task learns of the end from its stopped event, which is the last thing the thread
// touches.

#include "Lumo/engine/CRIPServerTask.h"
#include "Lumo/foundation/FyxThread.h"

class CRIPServerTask::CMyThread : public fyx::thread
{
public:
    CMyThread(RpcServer& server, Event& stopped);

protected:
    // 0 after listening has ended; -1 when the wait failed. The stopped event is set either way.
    int DoWork() override;

private:
    RpcServer& m_server;
    Event& m_stopped;
};
