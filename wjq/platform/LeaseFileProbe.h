#pragma once
// The real file probe. A file counts as settled when nobody on this machine has it open for
// writing and it was last written settleMs ago or more. A read lease tells the first: it cannot be
// taken while any writer holds the file, locking or not (it is taken and given back at once).
// Where no lease can be had (a file of another owner, a network file system), a writer that
// locks still shows through an exclusive flock, and one that does not lock through its changes:
// the file's size, modification time and identity must also be the same as at the previous look
// at that path, so such a file waits one poll period. A modification time in the future (a
// clock that is wrong) counts as settled once it stays unchanged from one look to the next.

#include "platform/FileProbe.h"

#include <QHash>
#include <QString>
#include <mutex>

class LeaseFileProbe : public FileProbe
{
public:
    // Whether the probe asks for leases; without them every file takes the path of a file of
    // another owner (tests take it to see that path).
    enum class Leases
    {
        Take,
        None,
    };

    explicit LeaseFileProbe(int settleMs = 2000, Leases leases = Leases::Take);

    bool CanOpenWithNoWriter(const QString& path) override;
    std::unique_ptr<ProbedFile> OpenWithNoWriter(const QString& path) override;

    // Drops what the probe remembers of path (the next look is a first look again).
    void Forget(const QString& path);

private:
    struct Look
    {
        qint64 size = 0;
        qint64 mtimeNs = 0;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 lookedAtMs = 0; // when, for pruning paths that are no longer looked at
        bool operator==(const Look& o) const
        {
            return size == o.size && mtimeNs == o.mtimeNs && device == o.device && inode == o.inode;
        }
    };

    // Remembers look for path and tells whether the previous look saw the same.
    bool sameAsBefore(const QString& path, const Look& look);
    void remember(const QString& path, const Look& look);

    const int m_settleMs;
    const Leases m_leases;
    std::mutex m_mutex; // hot-folder and scanner threads probe at once
    QHash<QString, Look> m_looks;
    int m_pruneAt = 4096; // the size past which the next look drops stale paths
};
