#pragma once
// The client interface as clients see it: the socket's name, the procedure numbers and the status
// values. Clients depend on every number here; none may change.

#include <cstdint>

namespace RIPInterface
{
constexpr const char* SocketName = "bq_quil_rip";

enum Procedure : std::uint16_t
{
    // No parameters; status 0.
    Alive = 0,
    // [in, string] first client text, [in, string] second client text, [out] context handle.
    Connect = 1,
    // [in, out] context handle.
    Disconnect = 2,
    // [in] context handle (not null), [out] uint32 size and that many bytes of the settings block.
    GetSettings = 3,
};

// Statuses that the procedures return.
constexpr std::int16_t StatusOk = 0;
constexpr std::int16_t StatusFailed = -1;
// Disconnect: the handle's id is not in the connection table.
constexpr std::int16_t StatusUnknownConnection = 2;
} // namespace RIPInterface
