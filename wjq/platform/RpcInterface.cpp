/*
 * Turns a request body into an answer body by finding and calling a procedure, and releases a
 * connection's handles when it ends. Dispatch reads the procedure map without a lock, so
 * SetProcedure must not run while calls do.
 */
#include "platform/RpcInterface.h"

#include "platform/RpcFault.h"

void RpcInterface::SetProcedure(WORD number, Procedure procedure)
{
    m_procedures[number] = std::move(procedure);
}

void RpcInterface::SetRundown(Rundown rundown)
{
    m_rundown = std::move(rundown);
}

QByteArray RpcInterface::FaultBody(DWORD code)
{
    RpcOutput out;
    out.WriteUInt32(code);
    return out.Body();
}

QByteArray RpcInterface::Dispatch(const QByteArray& body, RpcContextTable& contexts) const
{
    try
    {
        RpcInput in(body);
        const WORD number = in.ReadUInt16();
        const auto it = m_procedures.find(number);
        if (it == m_procedures.end())
            throw RpcFault(RPC_S_PROCNUM_OUT_OF_RANGE);
        RpcCall call(std::move(in), contexts);
        it->second(call);
        // Built after the procedure has returned, when its status is final; without out-parameters
        // the answer is 6 bytes.
        RpcOutput answer;
        answer.WriteUInt32(0).WriteInt16(call.Status());
        QByteArray bytes = answer.Body();
        bytes.append(call.Output().Body());
        return bytes;
    }
    catch (const RpcFault& fault)
    {
        return FaultBody(fault.Code());
    }
    catch (...)
    {
        return FaultBody(RPC_S_CALL_FAILED);
    }
}

void RpcInterface::RunDown(RpcContextTable& contexts) const
{
    for (const RpcContextTable::Value value : contexts.TakeAll())
    {
        if (!m_rundown)
            continue;
        // One try per handle, so an exception does not keep the others from their run-down.
        try
        {
            m_rundown(value);
        }
        catch (...)
        {
        }
    }
}
