/*
 * Serves client calls over RPC: a liveness check, connecting, disconnecting and fetching the print
 * settings. StartServer listens and hands the wait for the end to a CMyThread, which sets
 * m_stopped when listening is over; StopServer ends listening and blocks on that event.
 * MakeProcedures ties the calls to the connection table and the settings source.
 */
#include "Lumo/engine/CRIPServerTask.h"

#include "Lumo/engine/CRIPServerTaskThread.h"
#include "Lumo/engine/PrintSettings.h"
#include "Lumo/engine/RIPInterface.h"
#include "Lumo/foundation/CException.h"
#include "Ostra/Windows1252.h"

#include <new>

CRIPServerTask::CRIPServerTask(QObject* owner, QString socketName, std::shared_ptr<PrintSettingsSource> settings,
                               ClientConnections& connections, RpcServer::Options options)
    : m_owner(owner),
      m_server(std::make_unique<RpcServer>(std::move(socketName), MakeProcedures(connections, std::move(settings)),
                                           std::move(options)))
{
}

CRIPServerTask::~CRIPServerTask()
{
    // The waiting thread holds references to m_server and m_stopped, so both must outlive its
    // wait.
    StopServer();
}

void CRIPServerTask::StartServer()
{
    // A second start would report the running server as stopped, and nothing would stop it.
    if (!m_stopped.IsSignalled())
        return;
    // Reset before listening begins, so the event never reads as stopped while the server already
    // takes calls.
    m_stopped.ResetEvent();
    m_startResult = m_server->Listen();
    if (m_startResult != RPC_S_OK)
    {
        m_stopped.SetEvent();
        return;
    }
    if (!fyx::thread::StartSinglePass(new CMyThread(*m_server, m_stopped), m_stopped))
    {
        // Without the waiting thread nobody would report the end of listening: stop at once.
        m_server->StopListening();
        m_server->WaitListen();
    }
}

void CRIPServerTask::StopServer()
{
    if (m_stopped.IsSignalled())
        return;
    m_server->StopListening();
    // Nothing is dispatched meanwhile: the calls that finish touch no window.
    m_stopped.Wait(INFINITE);
}

short CRIPServerTask::GetPrintSettings(PrintSettingsSource& settings, QByteArray& block)
{
    block.clear();
    PrintSettings built;
    try
    {
        if (FAILED(settings.BuildPrintSettings(built)))
            return RIPInterface::StatusOk;
    }
    catch (CException* e)
    {
        // A part of a block is no block: the client gets an empty one.
        e->Delete();
        return RIPInterface::StatusOk;
    }
    catch (...)
    {
        return RIPInterface::StatusOk;
    }
    try
    {
        // Copies the bytes, since built and its buffer go when this function returns.
        block = QByteArray(reinterpret_cast<const char*>(built.Buffer()), int(built.Length()));
    }
    catch (const std::bad_alloc&)
    {
        block.clear();
        return RIPInterface::StatusFailed;
    }
    return RIPInterface::StatusOk;
}

// The connection table is captured by reference and must outlive the returned procedures; the
// settings source is shared and kept alive by them.
std::shared_ptr<RpcInterface> CRIPServerTask::MakeProcedures(ClientConnections& connections,
                                                             std::shared_ptr<PrintSettingsSource> settings)
{
    auto procedures = std::make_shared<RpcInterface>();
    procedures->SetProcedure(RIPInterface::Alive, [](RpcCall& call) {
        call.EndInput();
        call.SetStatus(RIPInterface::StatusOk);
    });
    procedures->SetProcedure(RIPInterface::Connect, [&connections](RpcCall& call) {
        const QByteArray first = call.ReadString();
        const QByteArray second = call.ReadString();
        call.EndInput();
        int id = 0;
        call.SetStatus(connections.ConnectClient(Windows1252::Decode(first), Windows1252::Decode(second), id));
        // The id becomes the client's context value, which Disconnect and the rundown later turn
        // back into an id. It stays 0 unless ConnectClient sets it.
        call.WriteNewContext(RpcContextTable::Value(id));
    });
    procedures->SetProcedure(RIPInterface::Disconnect, [&connections](RpcCall& call) {
        const RpcCall::Context context = call.ReadContext(true);
        call.EndInput();
        int id = int(context.value);
        call.SetStatus(connections.DisconnectClient(id));
        // Sends back the value that id holds after DisconnectClient.
        call.WriteContext(context, RpcContextTable::Value(id));
    });
    procedures->SetProcedure(RIPInterface::GetSettings, [settings](RpcCall& call) {
        // The context is read to move past it in the input; its value is not used.
        call.ReadContext(false);
        call.EndInput();
        QByteArray block;
        // Without a settings source the client gets StatusOk and an empty block, the same answer
        // as for a failed build.
        call.SetStatus(settings ? GetPrintSettings(*settings, block) : RIPInterface::StatusOk);
        call.WriteBytes(block);
    });
    procedures->SetRundown([&connections](RpcContextTable::Value value) { connections.ClientRundown(int(value)); });
    return procedures;
}
