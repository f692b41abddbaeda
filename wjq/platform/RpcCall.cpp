/*
 * Translates context handles between the wire and the connection's table: ReadContext looks up the
 * value before the procedure works with it, and the writers bind, keep or close the handle
 * afterwards.
 */
#include "platform/RpcCall.h"

#include "platform/RpcFault.h"

RpcCall::Context RpcCall::ReadContext(bool allowNull)
{
    Context context;
    context.handle = m_in.ReadUInt64();
    if (context.handle == 0)
    {
        if (!allowNull)
            throw RpcFault(RPC_X_SS_IN_NULL_CONTEXT);
        return context;
    }
    if (!m_contexts.Find(context.handle, context.value))
        throw RpcFault(RPC_X_SS_CONTEXT_MISMATCH);
    return context;
}

void RpcCall::WriteNewContext(RpcContextTable::Value value)
{
    m_out.WriteUInt64(value == 0 ? 0 : m_contexts.Bind(value));
}

void RpcCall::WriteContext(const Context& context, RpcContextTable::Value value)
{
    // A null handle came in, so there is no entry to rebind.
    if (context.handle == 0)
    {
        WriteNewContext(value);
        return;
    }
    m_contexts.Rebind(context.handle, value);
    m_out.WriteUInt64(value == 0 ? 0 : context.handle);
}
