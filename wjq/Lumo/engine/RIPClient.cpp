/*
 * Turns each client call into one remote procedure call and unpacks its answer. The public calls
 * write their parameters, pass them through Call, which separates transport errors, server faults
 * and statuses, and then hand the out-parameters to ReadHandle or ReadBlock. Open has to name the
 * endpoint before any call is made. RPC_S_OK says only that the exchange worked; the procedure's
 * own outcome is in status.
 */
#include "Lumo/engine/RIPClient.h"

#include "Lumo/engine/RIPInterface.h"
#include "platform/RpcEndpoint.h"
#include "platform/RpcFault.h"

DWORD RIPClient::Open(const QString& directory, const QString& name)
{
    return m_rpc.Connect(name.isEmpty() ? QString::fromLatin1(RIPInterface::SocketName) : name,
                         directory.isEmpty() ? RpcEndpoint::DefaultDirectory() : directory);
}

DWORD RIPClient::Call(WORD procedure, const RpcOutput& in, RpcClient::Answer& answer, short& status)
{
    // Set first, so that a caller who looks only at status sees a failure when the call never
    // reached the procedure.
    status = RIPInterface::StatusFailed;
    const DWORD result = m_rpc.Call(procedure, in, answer);
    if (result != RPC_S_OK)
        return result;
    if (answer.fault != 0)
        return answer.fault;
    status = answer.status;
    return RPC_S_OK;
}

DWORD RIPClient::Alive(short& status)
{
    RpcClient::Answer answer;
    return Call(RIPInterface::Alive, RpcOutput(), answer, status);
}

DWORD RIPClient::ReadHandle(RpcInput& out, ULONGLONG& handle)
{
    try
    {
        handle = out.ReadUInt64();
        // Surplus bytes count as a malformed answer too, and the handler then discards the handle
        // already read.
        out.ExpectEnd();
        return RPC_S_OK;
    }
    catch (const RpcFault&)
    {
        handle = 0;
        return RPC_X_BAD_STUB_DATA;
    }
}

DWORD RIPClient::ReadBlock(RpcInput& out, QByteArray& block)
{
    try
    {
        block = out.ReadBytes();
        out.ExpectEnd();
        return RPC_S_OK;
    }
    catch (const RpcFault&)
    {
        block.clear();
        return RPC_X_BAD_STUB_DATA;
    }
}

DWORD RIPClient::ConnectClient(const QByteArray& first, const QByteArray& second, ULONGLONG& handle, short& status)
{
    handle = 0;
    RpcClient::Answer answer;
    const DWORD result = Call(RIPInterface::Connect, RpcOutput().WriteBytes(first).WriteBytes(second), answer, status);
    return result != RPC_S_OK ? result : ReadHandle(answer.out, handle);
}

DWORD RIPClient::DisconnectClient(ULONGLONG& handle, short& status)
{
    RpcClient::Answer answer;
    const DWORD result = Call(RIPInterface::Disconnect, RpcOutput().WriteUInt64(handle), answer, status);
    if (result != RPC_S_OK)
        return result;
    // Read into a local, because ReadHandle zeroes its target on bad data; the caller's handle
    // changes only after a good answer.
    ULONGLONG returned = 0;
    const DWORD read = ReadHandle(answer.out, returned);
    if (read == RPC_S_OK)
        handle = returned;
    return read;
}

DWORD RIPClient::GetPrintSettings(ULONGLONG handle, QByteArray& block, short& status)
{
    block.clear();
    RpcClient::Answer answer;
    const DWORD result = Call(RIPInterface::GetSettings, RpcOutput().WriteUInt64(handle), answer, status);
    return result != RPC_S_OK ? result : ReadBlock(answer.out, block);
}
