#pragma once
// The Manual tab's folder scanner: one pass over the files of one folder per start, on a worker
// thread below normal priority, reporting each new bitmap file and job file it can read through
// the found queue and found(), and the end of a pass that was not stopped with finished(). A
// re-scan keeps the paths already listed, so it reports only files that came (or became
// readable) since. Sub-directories are not scanned.

#include "platform/CriticalSection.h"
#include "platform/Event.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <deque>
#include <memory>

class CBatch;
class CImageFile;
class CImageFileScript;

class CFileFindTask : public QObject
{
    Q_OBJECT

public:
    enum Kind
    {
        KindBitmap = 0,
        KindJob = 1,
    };

    // A bitmap file (image file set), or a job file (its images and the batch made from it).
    struct FOUND
    {
        std::shared_ptr<CImageFile> imageFile;
        QList<std::shared_ptr<CImageFileScript>> images;
        std::shared_ptr<CBatch> batch;
        int kind = KindBitmap;

        bool IsEmpty() const { return !imageFile && images.isEmpty(); }
    };

    class CMyThread; // CFileFindTaskThread.h

    explicit CFileFindTask(QObject* parent = nullptr);
    // Stops a running pass.
    ~CFileFindTask() override;

    // Scans folder from scratch: forgets the paths looked at before and starts a pass. A pass
    // still running is stopped first. False when no thread could be made.
    bool StartScan(const QString& folder);
    // One more pass over the same folder for the files not looked at yet; nothing (false) while
    // a pass runs or before the first StartScan.
    bool Rescan();
    // True while a pass runs.
    bool IsScanning() const;
    // Stops a running pass, waiting while messages flow, and empties the found queue, so nothing
    // of the old folder shows after a new one is picked.
    void StopScan();
    // The oldest entry of the found queue, taken out; an empty entry when there is none.
    FOUND PopFound();

    // Worker side: append under the lock, then emit found().
    void PushFoundJob(std::shared_ptr<CBatch> batch, const QList<std::shared_ptr<CImageFileScript>>& images);
    void PushFoundBitmap(std::shared_ptr<CImageFile> imageFile);

    QString Folder() const { return m_folder; }

Q_SIGNALS:
    void found();
    void finished();

private:
    friend class CMyThread;
    bool StartPass();

    QString m_folder;
    QSet<QString> m_seen; // full paths listed; the worker's while a pass runs
    Event m_stop{false, true};
    Event m_done{true, true};
    CriticalSection m_lock; // guards m_found
    std::deque<FOUND> m_found;
};
