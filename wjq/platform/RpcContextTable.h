#pragma once
// The context handles that one connection holds: each wire handle stands for the value that the
// procedure gave it. Handles are unique in the process and never reused, and a handle is known
// only on the connection that it was made on, so a client cannot use another client's handle.

#include "platform/WinTypes.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

class RpcContextTable
{
public:
    using Value = std::uintptr_t;

    // Binds value (not 0) to a new handle; returns the handle.
    ULONGLONG Bind(Value value);
    // The value of a live handle; false when the handle is not live here.
    bool Find(ULONGLONG handle, Value& value) const;
    // Gives a live handle another value; 0 closes it (no run-down follows).
    void Rebind(ULONGLONG handle, Value value);
    // Closes every handle and returns their values, oldest first, for the run-down.
    std::vector<Value> TakeAll();
    std::size_t Size() const;

private:
    mutable std::mutex m_lock;
    std::map<ULONGLONG, Value> m_handles;
};
