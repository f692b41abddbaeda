#pragma once
// A client of Quillmark's client interface, for client applications and tests: each call is one
// procedure of RIPInterface.h on a connection of its own.

#include "platform/RpcClient.h"

#include <QByteArray>
#include <QString>

class RIPClient
{
public:
    // RPC_S_OK or RPC_S_SERVER_UNAVAILABLE. An empty directory means the user's runtime folder.
    DWORD Open(const QString& directory = QString(), const QString& name = QString());
    void Close() { m_rpc.Close(); }

    // Each returns RPC_S_OK with the procedure's status, the fault code of the server, or why the
    // call failed (RpcClient::Call).
    DWORD Alive(short& status);
    DWORD ConnectClient(const QByteArray& first, const QByteArray& second, ULONGLONG& handle, short& status);
    // handle becomes what the server sends back (0 once the connection is closed).
    DWORD DisconnectClient(ULONGLONG& handle, short& status);
    DWORD GetPrintSettings(ULONGLONG handle, QByteArray& block, short& status);

    RpcClient& Rpc() { return m_rpc; }

    // The out-parameters of the answers as the calls read them: RPC_S_OK, or RPC_X_BAD_STUB_DATA
    // when they do not parse (handle 0, block empty then).
    static DWORD ReadHandle(RpcInput& out, ULONGLONG& handle);
    static DWORD ReadBlock(RpcInput& out, QByteArray& block);

private:
    DWORD Call(WORD procedure, const RpcOutput& in, RpcClient::Answer& answer, short& status);

    RpcClient m_rpc;
};
