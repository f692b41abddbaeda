#pragma once
// The procedures that a server offers, by number, and the run-down of the context handles that a
// closed connection leaves open. Dispatch runs one request without any socket, so the server, the
// tests and the fuzz target share it.
//
// Request body: uint16 procedure, then the in-parameters.
// Answer body: uint32 fault (0 when the procedure ran), then, without a fault, int16 status and
// the out-parameters.

#include "platform/RpcCall.h"

#include <functional>
#include <map>

class RpcInterface
{
public:
    using Procedure = std::function<void(RpcCall&)>;
    using Rundown = std::function<void(RpcContextTable::Value)>;

    void SetProcedure(WORD number, Procedure procedure);
    void SetRundown(Rundown rundown);

    // The answer body for one request body. Faults: RPC_X_BAD_STUB_DATA for a body without a whole
    // procedure number or with parameters that do not parse, RPC_S_PROCNUM_OUT_OF_RANGE for a
    // number without a procedure, the context faults of RpcCall, RPC_S_CALL_FAILED when the
    // procedure raises anything else. A handle that a procedure bound before it raised stays
    // bound to the connection, so its run-down still comes when the connection ends.
    QByteArray Dispatch(const QByteArray& body, RpcContextTable& contexts) const;
    // Closes every handle of a connection that has ended, calling the run-down for each.
    // Exceptions of the run-down are swallowed.
    void RunDown(RpcContextTable& contexts) const;

    static QByteArray FaultBody(DWORD code);

private:
    std::map<WORD, Procedure> m_procedures;
    Rundown m_rundown;
};
