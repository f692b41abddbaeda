#pragma once
// The real file probe. A file counts as free of writers when an exclusive, non-blocking flock on
// it succeeds (writers that lock keep it) and its size, modification time and identity are the
// same as at the previous look at that path (writers that do not lock, such as a copy arriving
// over the network, keep changing it). A path looked at for the first time has no previous look:
// it counts as settled only when it was last modified at least settleMs ago.

#include "platform/FileProbe.h"

#include <QHash>
#include <QString>
#include <mutex>

class FlockFileProbe : public FileProbe
{
public:
    explicit FlockFileProbe(int settleMs = 2000);

    bool CanOpenWithNoWriter(const QString& path) override;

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

    void remember(const QString& path, const Look& look);

    const int m_settleMs;
    std::mutex m_mutex; // hot-folder and scanner threads probe at once
    QHash<QString, Look> m_looks;
    int m_pruneAt = 4096; // the size past which the next look drops stale paths
};
