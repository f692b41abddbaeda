/*
 * Maps wire handles to procedure values, with one mutex for each table and one atomic counter for
 * the whole process, so that no two tables give out the same number.
 */
#include "platform/RpcContextTable.h"

#include <atomic>

namespace {
std::atomic<ULONGLONG> g_lastHandle{0};
}

ULONGLONG RpcContextTable::Bind(Value value)
{
    // Incrementing first makes 1 the first handle and leaves 0 free to mean a null handle.
    const ULONGLONG handle = ++g_lastHandle;
    std::lock_guard<std::mutex> lock(m_lock);
    m_handles.emplace(handle, value);
    return handle;
}

bool RpcContextTable::Find(ULONGLONG handle, Value& value) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_handles.find(handle);
    if (it == m_handles.end())
        return false;
    value = it->second;
    return true;
}

void RpcContextTable::Rebind(ULONGLONG handle, Value value)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_handles.find(handle);
    // A handle that is no longer live is ignored, so a late Rebind cannot bring back one that
    // TakeAll closed.
    if (it == m_handles.end())
        return;
    if (value == 0)
        m_handles.erase(it);
    else
        it->second = value;
}

std::vector<RpcContextTable::Value> RpcContextTable::TakeAll()
{
    std::map<ULONGLONG, Value> taken;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The swap keeps the lock short; the list is built from the private copy.
        taken.swap(m_handles);
    }
    std::vector<Value> values;
    values.reserve(taken.size());
    // The map runs in ascending handle order, and handles only grow, which gives oldest first.
    for (const auto& [handle, value] : taken)
        values.push_back(value);
    return values;
}

std::size_t RpcContextTable::Size() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_handles.size();
}
