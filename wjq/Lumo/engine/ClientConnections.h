#pragma once
// The connected clients: a list in order of connection and a map from connection id to its entry.
// Ids start at 1 and grow by one for every connection; they are never reused while the table
// lives. The id is the value of the client's context handle. One lock guards list, map and counter;
// the procedures run on several threads at once.

#include "Lumo/engine/ClientConnection.h"

#include <QList>
#include <list>
#include <map>
#include <mutex>

class ClientConnections
{
public:
    // The table of the process, which lives until it exits.
    static ClientConnections& Process();

    // Takes the next id and keeps the texts under it: 0 with id set; -1 on a failure (memory, the
    // ids used up), which leaves the table as it was and id 0.
    short ConnectClient(const CString& first, const CString& second, int& id);
    // 0 when id was known and is now closed (id becomes 0); 2 when it is not in the table; -1 on an
    // internal failure.
    short DisconnectClient(int& id);
    // A client's connection ended with id still open: forget it when present. Never raises.
    void ClientRundown(int id) noexcept;

    // The connections, oldest first.
    QList<ClientConnection> Connections() const;
    int Count() const;

private:
    mutable std::mutex m_lock;
    std::list<ClientConnection> m_list;
    std::map<int, std::list<ClientConnection>::iterator> m_ids;
    int m_lastId = 0;
};
