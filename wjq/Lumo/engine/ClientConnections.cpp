/*
 * Registers and forgets client connections, pairing a list that keeps the order of connection with
 * a map from id to list entry. Both containers hold one entry per open connection, and they are
 * read or changed only under the lock. Connecting and disconnecting turn exceptions into status
 * codes, while the two readers let them out to the caller.
 */
#include "Lumo/engine/ClientConnections.h"

#include "Lumo/engine/RIPInterface.h"

#include <climits>
#include <new>

ClientConnections& ClientConnections::Process()
{
    static ClientConnections table;
    return table;
}

short ClientConnections::ConnectClient(const CString& first, const CString& second, int& id)
{
    id = 0;
    try
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // An id is never given twice: once they are used up, connecting fails.
        if (m_lastId == INT_MAX || m_list.size() >= m_list.max_size())
            return RIPInterface::StatusFailed;
        const int next = m_lastId + 1;
        m_list.push_back(ClientConnection{first, second});
        // The list has grown but the map has not, so a throwing emplace must take the new entry
        // off again. The counter moves only after both hold it, so a failed connect uses up no id.
        try
        {
            m_ids.emplace(next, std::prev(m_list.end()));
        }
        catch (...)
        {
            m_list.pop_back();
            throw;
        }
        m_lastId = next;
        id = next;
        return RIPInterface::StatusOk;
    }
    catch (...)
    {
        return RIPInterface::StatusFailed;
    }
}

short ClientConnections::DisconnectClient(int& id)
{
    try
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_ids.find(id);
        if (it == m_ids.end())
            return RIPInterface::StatusUnknownConnection;
        // The list entry goes first, while the map still holds the iterator to it. Erasing from a
        // std::list leaves the other stored iterators valid.
        m_list.erase(it->second);
        m_ids.erase(it);
        id = 0;
        return RIPInterface::StatusOk;
    }
    catch (...)
    {
        return RIPInterface::StatusFailed;
    }
}

void ClientConnections::ClientRundown(int id) noexcept
{
    try
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_ids.find(id);
        if (it == m_ids.end())
            return;
        m_list.erase(it->second);
        m_ids.erase(it);
    }
    catch (...)
    {
    }
}

QList<ClientConnection> ClientConnections::Connections() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    QList<ClientConnection> connections;
    for (const ClientConnection& connection : m_list)
        connections.append(connection);
    return connections;
}

int ClientConnections::Count() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return int(m_list.size());
}
