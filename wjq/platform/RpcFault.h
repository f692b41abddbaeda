#pragma once
// A call that the run time refuses or cannot finish: the client gets a fault answer with this code
// in place of the procedure's status (RPC_X_BAD_STUB_DATA, RPC_S_PROCNUM_OUT_OF_RANGE, ...).

#include "platform/WinTypes.h"

#include <exception>

class RpcFault : public std::exception
{
public:
    explicit RpcFault(DWORD code) : m_code(code) {}
    DWORD Code() const noexcept { return m_code; }
    const char* what() const noexcept override { return "RPC fault"; }

private:
    DWORD m_code;
};
