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

DWORD RIPClient::ConnectClient(const QByteArray& first, const QByteArray& second, ULONGLONG& handle, short& status)
{
    handle = 0;
    RpcClient::Answer answer;
    const DWORD result = Call(RIPInterface::Connect, RpcOutput().WriteBytes(first).WriteBytes(second), answer, status);
    if (result != RPC_S_OK)
        return result;
    try
    {
        handle = answer.out.ReadUInt64();
        answer.out.ExpectEnd();
    }
    catch (const RpcFault&)
    {
        handle = 0;
        return RPC_X_BAD_STUB_DATA;
    }
    return RPC_S_OK;
}

DWORD RIPClient::DisconnectClient(ULONGLONG& handle, short& status)
{
    RpcClient::Answer answer;
    const DWORD result = Call(RIPInterface::Disconnect, RpcOutput().WriteUInt64(handle), answer, status);
    if (result != RPC_S_OK)
        return result;
    try
    {
        handle = answer.out.ReadUInt64();
        answer.out.ExpectEnd();
    }
    catch (const RpcFault&)
    {
        return RPC_X_BAD_STUB_DATA;
    }
    return RPC_S_OK;
}

DWORD RIPClient::GetPrintSettings(ULONGLONG handle, QByteArray& block, short& status)
{
    block.clear();
    RpcClient::Answer answer;
    const DWORD result = Call(RIPInterface::GetSettings, RpcOutput().WriteUInt64(handle), answer, status);
    if (result != RPC_S_OK)
        return result;
    try
    {
        block = answer.out.ReadBytes();
        answer.out.ExpectEnd();
    }
    catch (const RpcFault&)
    {
        block.clear();
        return RPC_X_BAD_STUB_DATA;
    }
    return RPC_S_OK;
}
