#pragma once
// One pass of the hot-folder scan over the folders of the task's copy of the list: new files
// become pages, '@' job files batches of their own, loose files a batch that closes on a trigger
// file or after a quiet time (or, without batch printing, one entry per pass), and every result
// goes to the sink. The pass keeps what it learns about each directory in the task's folder
// states, so the next pass continues from there.
//
// Everything the pass depends on from outside comes in: the states, the packs, the clock and the
// stop request; files are listed sorted by name (FileOps::List) and a file is taken only when
// FileProbe::Current() finds no writer on it, so tests drive passes exactly with a fake clock and
// probe over temporary folders.

#include "Lumo/jobs/HotFolder.h"
#include "Lumo/jobs/SourcePages.h"
#include "Lumo/print/CPacks.h"
#include "platform/WinTypes.h"

#include <QList>
#include <QSet>
#include <functional>
#include <memory>

class CBatch;
class CPage;
class HotFolderState;
class HotFolderStates;

class HotFolderScan
{
public:
    // Where results go, one entry at a time.
    class Sink
    {
    public:
        virtual void PushFoundPages(const SourcePages& pages) = 0;
        virtual void PushFoundBatch(std::shared_ptr<CBatch> batch, const SourcePages& pages) = 0;

    protected:
        ~Sink() = default;
    };

    // Seconds since the epoch, as _time64 counts them.
    using Clock = std::function<qint64()>;
    // True once the pass is asked to stop.
    using StopRequest = std::function<bool()>;

    // Copies of the most a bitmap's file name may ask for; "(20240101)" is a date, not copies.
    static constexpr int MaxCopiesFromName = 999;

    HotFolderScan(HotFolderStates& states, const CPacks& packs, Sink& sink, Clock clock, StopRequest stop);

    // The whole pass: each folder in list order while no stop is asked for; when it ran to its
    // end, the directories it did not visit let go of their pending pages. Returns false when
    // the pass was stopped.
    bool Run(const QList<HotFolder>& folders);

    // One folder, when it has a path and is enabled.
    void ScanFolder(const HotFolder& folder);
    // One directory (path ends in a separator) by the folder's rules, and its sub-directories
    // when the folder asks for them.
    void ScanHotFolder(const HotFolder& folder, const CString& path, const CPacks::CPack& pack);
    // The pages of the file name in path; empty when it is being written or is neither a job
    // file nor a bitmap. pack is the folder's pack, one with an empty id when there is none.
    SourcePages HandleFile(const HotFolder& folder, const CString& path, const CString& name, ULONGLONG lastWrite,
                           const CPacks::CPack& pack) const;

    // The copies a bitmap's file name asks for: a plain number of 1 to MaxCopiesFromName in the
    // parentheses before the last ')' ("card (3).jpg" gives 3); 0 when there is none, so the
    // folder's copies apply.
    static int ParseCopiesFromName(const CString& name);
    // The copies of each bitmap page of folder for a file name.
    static int BitmapCopies(const HotFolder& folder, const CString& name);
    // Orders pages by their image sources (CImageSource::CompareSources); pages that compare
    // equal (the pages of one job file) keep their order.
    static void SortPages(QList<std::shared_ptr<CPage>>& pages, int mode, bool numeric, bool reverse);
    // The pending pages of state in name order, sorted when mode is not 0.
    static SourcePages CollectPages(HotFolderState& state, int mode, bool numeric, bool reverse);
    // A FILETIME (100 ns since 1601) from milliseconds since 1970.
    static ULONGLONG FileTimeFromMSecs(qint64 msecs);

private:
    bool Stopped() const { return m_stop && m_stop(); }

    HotFolderStates& m_states;
    CPacks m_packs;
    // The folders one folder's pass has entered, by their resolved path, so that a link pointing
    // back up the tree is not followed round and round.
    QSet<QString> m_visitedFolders;
    Sink& m_sink;
    Clock m_clock;
    StopRequest m_stop;
};
