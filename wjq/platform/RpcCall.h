#pragma once
// One call as a procedure sees it: the in-parameters in order, then the status and the
// out-parameters. Context handles are resolved against the calling connection's table.

#include "platform/RpcContextTable.h"
#include "platform/RpcInput.h"
#include "platform/RpcOutput.h"

class RpcCall
{
public:
    // An [in] or [in, out] context handle as the procedure sees it: the handle on the wire and
    // the value bound to it (0 for a null handle).
    struct Context
    {
        ULONGLONG handle = 0;
        RpcContextTable::Value value = 0;
    };

    RpcCall(RpcInput input, RpcContextTable& contexts) : m_in(std::move(input)), m_contexts(contexts) {}

    // [in, string] 8-bit text: the bytes as sent.
    QByteArray ReadString() { return m_in.ReadBytes(); }
    // A context handle. A null one raises RpcFault(RPC_X_SS_IN_NULL_CONTEXT) unless allowNull; one
    // that is not live on this connection raises RpcFault(RPC_X_SS_CONTEXT_MISMATCH).
    Context ReadContext(bool allowNull);
    // After the last in-parameter: left-over bytes raise RpcFault(RPC_X_BAD_STUB_DATA).
    void EndInput() { m_in.ExpectEnd(); }

    // The procedure's status, sent before the out-parameters.
    void SetStatus(std::int16_t status) { m_status = status; }
    std::int16_t Status() const { return m_status; }
    // An [out] context handle: a value other than 0 gets a new handle on this connection.
    void WriteNewContext(RpcContextTable::Value value);
    // An [in, out] context handle after the procedure: value 0 closes it, without a run-down.
    void WriteContext(const Context& context, RpcContextTable::Value value);
    // A 32-bit size and the bytes.
    void WriteBytes(const QByteArray& bytes) { m_out.WriteBytes(bytes); }
    const RpcOutput& Output() const { return m_out; }

private:
    RpcInput m_in;
    RpcContextTable& m_contexts;
    RpcOutput m_out;
    std::int16_t m_status = 0;
};
