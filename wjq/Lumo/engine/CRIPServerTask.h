#pragma once
// The client-interface server: client applications check that Quillmark runs, register a
// connection and fetch the current print settings so that they can prepare spool jobs for the
// selected printer. No print work travels this way. The main window starts the task last in its
// initialisation and stops it when it goes.
//
// Everything served comes in through the constructor: the socket's name, the source of the
// settings block and the connection table, so tests drive the server exactly. The procedures run
// on the server's call threads, several at once; the stopped event is the only state shared with
// the waiting thread.

#include "Lumo/engine/ClientConnections.h"
#include "Lumo/engine/PrintSettingsSource.h"
#include "platform/Event.h"
#include "platform/RpcServer.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QObject;

class CRIPServerTask
{
public:
    class CMyThread; // CRIPServerTaskThread.h

    // The stopped event starts set: no server listens yet.
    CRIPServerTask(QObject* owner, QString socketName, std::shared_ptr<PrintSettingsSource> settings,
                   ClientConnections& connections = ClientConnections::Process(),
                   RpcServer::Options options = RpcServer::Options());
    // Stops the server.
    ~CRIPServerTask();
    CRIPServerTask(const CRIPServerTask&) = delete;
    CRIPServerTask& operator=(const CRIPServerTask&) = delete;

    // Starts listening and the thread that waits for the end of it. A start that fails is silent:
    // the program runs without the client interface. Does nothing while a server listens.
    void StartServer();
    // Stops listening and waits until the waiting thread has seen it end (calls running finish,
    // connections are closed and run down). Returns at once when no server listens.
    void StopServer();
    bool IsStopped() const { return m_stopped.IsSignalled(); }
    // What the last StartServer got from the run time (RPC_S_OK, or why it could not listen).
    DWORD StartResult() const { return m_startResult; }
    QString SocketPath() const { return m_server->Path(); }

    // The procedures of the interface (RIPInterface.h) over a connection table and a settings source.
    static std::shared_ptr<RpcInterface> MakeProcedures(ClientConnections& connections,
                                                        std::shared_ptr<PrintSettingsSource> settings);
    // The answer of the settings procedure: 0 with the block, or 0 with an empty block when the
    // build fails; -1 when the answer cannot be allocated.
    static short GetPrintSettings(PrintSettingsSource& settings, QByteArray& block);

private:
    friend class CMyThread;

    QObject* m_owner;
    std::unique_ptr<RpcServer> m_server;
    // Manual reset; set while no server listens.
    Event m_stopped{true, true};
    DWORD m_startResult = RPC_S_NOT_LISTENING;
};
