#pragma once
// The server side of the client interface: a local stream socket in the user's runtime folder.
// Each request is a frame (uint32 length, uint16 procedure, in-parameters) and gets one answer
// frame (uint32 length, uint32 fault, int16 status, out-parameters); docs/formats.md has the wire.
//
// One thread waits on the sockets; calls run on a pool of threads, one call at a time per
// connection (a client's next request is read once its answer is out). Context handles belong to
// the connection that made them; when a connection ends, the handles it left open are run down
// after its last call has finished. Only processes of the same user are served: the socket lives
// in a folder that only the user may enter, and every peer's credentials are checked as it
// connects.

#include "platform/RpcInterface.h"

#include <QString>
#include <memory>

class RpcServer
{
public:
    struct Options
    {
        // The folder of the socket; empty: RpcEndpoint::DefaultDirectory().
        QString directory;
        // Connections served at once (each has at most one call running); more are closed at once.
        int maxConnections = 1234;
        // Threads of the call pool; 0: as many as the machine has cores, at least 4.
        int threads = 0;
        // The largest request body; a frame announcing more is answered with a fault and closed.
        DWORD maxRequestBody = 64 * 1024;
    };

    RpcServer(QString name, std::shared_ptr<const RpcInterface> procedures, Options options);
    RpcServer(QString name, std::shared_ptr<const RpcInterface> procedures);
    // Stops listening and waits until every call has finished.
    ~RpcServer();
    RpcServer(const RpcServer&) = delete;
    RpcServer& operator=(const RpcServer&) = delete;

    // Makes the socket and starts serving without waiting. RPC_S_OK; RPC_S_ALREADY_LISTENING;
    // ERROR_PATH_NOT_FOUND or ERROR_ACCESS_DENIED for a folder that is missing or not the user's
    // own; RPC_S_CANT_CREATE_ENDPOINT when the path is taken (by a live server, by anything that
    // is not a socket of the user: those are never removed) or the socket cannot be made.
    DWORD Listen();
    // Asks the serving thread to stop: no new connections or calls; calls running finish. The
    // connections are closed and their handles run down. RPC_S_NOT_LISTENING when not listening.
    DWORD StopListening();
    // Blocks until listening has ended and every call has finished. RPC_S_OK, or
    // RPC_S_NOT_LISTENING when the server was not listening.
    DWORD WaitListen();

    bool IsListening() const;
    QString Path() const;
    // Connections open now.
    std::size_t ConnectionCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
