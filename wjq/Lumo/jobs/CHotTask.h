#pragma once
// The hot-folder task: one scan pass over the hot folders per StartScan, on a worker thread of its
// own below normal priority. Results travel to the user-interface thread through the found queue:
// the worker appends an entry under the task's lock, lets go of it and emits found(), once per
// entry; the slot takes one entry out with PopFound. started() opens every pass and finished()
// closes one that was not stopped. Across threads every signal arrives as a queued call.
//
// The task keeps what the passes learn about every directory (HotFolderStates) for as long as it
// lives, so each pass continues where the last one left off.

#include "Lumo/jobs/HotFolder.h"
#include "Lumo/jobs/HotFolderScan.h"
#include "Lumo/jobs/HotFolderStates.h"
#include "Lumo/jobs/SourcePages.h"
#include "Lumo/print/CPacks.h"
#include "platform/CriticalSection.h"
#include "platform/Event.h"

#include <QList>
#include <QObject>
#include <deque>
#include <memory>

class CBatch;

class CHotTask : public QObject, public HotFolderScan::Sink
{
    Q_OBJECT

public:
    // One result: a batch with its pages, or loose pages (no batch). Empty when both are empty.
    struct FOUND
    {
        std::shared_ptr<CBatch> batch;
        SourcePages pages;

        bool IsEmpty() const { return !batch && pages.IsEmpty(); }
    };

    class CMyThread; // CHotTaskThread.h

    explicit CHotTask(QObject* parent = nullptr);
    // Stops a running pass (waiting while messages flow); pending pages are let go with the task.
    ~CHotTask() override;

    // Starts one pass over a copy of folders, with a shared reference to the pack collection as it
    // is now (a pack edit confirmed during the pass applies from the next one). False, and nothing
    // started, while a pass is running or when no thread could be made.
    bool StartScan(const QList<HotFolder>& folders, const CPacks& packs = CPacks());
    // True while a pass runs.
    bool IsScanning() const;
    // Asks a running pass to stop at its next check and waits for it to end, dispatching the
    // thread's messages meanwhile (queued signals, found() among them, may run inside).
    void StopScan();
    // The oldest entry of the found queue, taken out; an empty entry when there is none.
    FOUND PopFound();

    // Worker side: append an entry under the lock, then emit found().
    void PushFoundPages(const SourcePages& pages) override;
    void PushFoundBatch(std::shared_ptr<CBatch> batch, const SourcePages& pages) override;

    // The clock of the passes (seconds); the system time when empty. Set only while idle.
    void SetClock(HotFolderScan::Clock clock);
    // The directory states of the passes; read only while idle.
    const HotFolderStates& States() const { return m_states; }

Q_SIGNALS:
    void started();
    void found();
    void finished();

private:
    friend class CMyThread;

    QList<HotFolder> m_folders;
    CPacks m_packs;
    HotFolderScan::Clock m_clock;
    HotFolderStates m_states;

    Event m_stop{false, true};
    Event m_done{true, true};
    CriticalSection m_lock; // guards m_found
    std::deque<FOUND> m_found;
};
