#include "Lumo/engine/CRIPServerTaskThread.h"

CRIPServerTask::CMyThread::CMyThread(RpcServer& server, Event& stopped)
    : fyx::thread(TRUE), m_server(server), m_stopped(stopped)
{
}

int CRIPServerTask::CMyThread::DoWork()
{
    const DWORD waited = m_server.WaitListen();
    m_stopped.SetEvent(); // the task may be gone from here on
    return waited == RPC_S_OK ? 0 : -1;
}
