#pragma once
// The input file behind one or more pages: one bitmap file, one job file or one flat spool job.
// Everything that reads the file goes through it (its path, or its temporary copy); it carries the
// job-header values that batches copy, and when its last owner lets go it performs the file's
// after-print action, but only when at least one of its pages was printed.
//
// While an action is pending, the path is held in the process-wide set FILE_IGNORE, which the
// Manual tab's scanner consults so that it does not offer the file again. Several sources can
// stand for one path (a file listed by the Manual tab and taken by a hot folder): the set counts
// the holders of each path, and a file is acted on only by the last of them.

#include "Lumo/jobs/CRIPSpoolSource.h"
#include "Lumo/colour/IcmSourceTable.h"
#include "Ostra/Guid.h"
#include "platform/WinTypes.h"
#include "platform/CriticalSection.h"
#include "platform/FileOps.h"

#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class JobHeader;
class Storage;

class CImageSource : public CRIPSpoolSource, public IcmSourceTable
{
public:
    enum Action : std::int32_t
    {
        ActionNone = 0,
        ActionDelete = 1,
        ActionRename = 2,
        ActionMove = 3,
    };

    enum SortMode
    {
        SortByName = 1,
        SortByTime = 2,
    };

    // The paths with a pending after-print action, each with the number of sources holding it.
    // Lock it (it is the critical section) around any sequence of calls that must stay together.
    class FILE_IGNORE : public CriticalSection
    {
    public:
        // One more source holds path.
        void Hold(const CString& path);
        // One source lets go of path; the path leaves the set with its last holder. Returns the
        // holders that remain.
        int Release(const CString& path);
        // The number of sources holding path (0: not in the set).
        int Holders(const CString& path);
        bool Contains(const CString& path) { return Holders(path) > 0; }

    private:
        std::map<CString, int> m_holders; // ordered by exact string comparison
    };

    // Reports progress of a temporary copy between chunks; returns false to cancel the copy.
    using CopyProgress = FileOps::Progress;

    explicit CImageSource(const CString& path);
    CImageSource(const CImageSource&) = delete;
    CImageSource& operator=(const CImageSource&) = delete;
    // Runs the after-print action (see the class comment); on whichever thread lets go last.
    virtual ~CImageSource();

    // No RIP data; the spool kinds answer their own.
    int GetRipData(void* buffer, int size) override;
    int GetRipData2(void* buffer, int size) override;

    // The process-wide set of paths with pending actions.
    static FILE_IGNORE& Ignored();
    // Is an after-print action pending on exactly this path?
    static bool IsIgnored(const CString& path);

    // Choose the after-print action; the first choice also enters the path into FILE_IGNORE.
    void SetDeleteAfterPrint();
    void SetRenameAfterPrint(const CString& prefix);
    void SetMoveAfterPrint(const CString& subDirectory);
    std::int32_t GetAction() const { return m_action; }
    const CString& GetPrefix() const { return m_prefix; }
    const CString& GetSubDirectory() const { return m_subDirectory; }

    // At least one page of the file was printed.
    void SetPrinted() { m_printed.store(true); }
    bool IsPrinted() const { return m_printed.load(); }

    const CString& GetPath() const { return m_path; }
    // The file name of the path, upper-cased (the sort key).
    const CString& GetFileName() const { return m_fileName; }
    bool HasTempCopy() const { return m_hasTempCopy; }
    const CString& GetTempPath() const { return m_tempPath; }
    // The file that readers open: the temporary copy when there is one, else the path.
    const CString& GetReadPath() const { return m_hasTempCopy ? m_tempPath : m_path; }

    // Copies the file to a new temporary file ("fyx" prefix) that is read from then on. True at
    // once when a copy exists; false (and no copy left behind) when the copy fails or progress
    // cancels it.
    bool MakeTempCopy(const CopyProgress& progress = {});

    // The job file's root storage, opened from the read path: S_FALSE when it was open already
    // (one caller still holds it), S_OK when it was opened now, else the failure of the open. The
    // source does not keep it: when the last preview, render or page data that holds it is
    // closed, the file is closed too, so a queue of job files holds no open files.
    HRESULT OpenStorage(std::shared_ptr<Storage>& storage);

    // The last-write time as a FILETIME (100-ns ticks since 1601), set by the scanners.
    ULONGLONG GetLastWrite() const { return m_lastWrite; }
    void SetLastWrite(ULONGLONG fileTime) { m_lastWrite = fileTime; }

    // For a flat spool job: the name prefix of its page files, which its delete and move actions
    // take along. The prefix may name folders below the job's ("pages/p"); one that could reach
    // outside the job's folder (a leading separator, a ':' or a ".." part) is refused: false, and
    // the source keeps no prefix.
    bool SetSpoolPageBase(const CString& base);
    const CString& GetSpoolPageBase() const { return m_spoolPageBase; }
    static bool IsSafeSpoolPageBase(const CString& base);
    // Is name (a file name without folder) one of the page files of the prefix base: base, a page
    // number, optionally "^" and a part number, then ".spl"? Numbers are written as the job
    // writes them: decimal, without leading zeros.
    static bool IsSpoolPageFileName(const CString& name, const CString& base);

    // Takes ownership of the job's colour-space table (the old one goes).
    void SetColorSpaceTable(std::unique_ptr<ColorSpaceTable> table);
    bool HasColorSpaceTable() const { return m_colorSpaces != nullptr; }
    // "_Ostra_IcmTransform" when the source has a colour-space table, else empty.
    CString GetIcmPropertyName() const override;
    // The table's entry for key, or null when there is no table or no such key.
    const ColorSpaceEntry* FindColorSpaceEntry(int key) const override;

    // Order of two sources for the sort modes above (any other mode: by name); reverse negates.
    static int CompareSources(const CImageSource& a, const CImageSource& b, int mode, bool numeric, bool reverse);
    // The file name as the sort compares it (folded once).
    const CString& GetNameKey() const { return m_nameKey; }
    // Compares the numbers that start at the first decimal digit of each name (no digit: 0):
    // -1, 0 or 1.
    static int CompareByNumber(const CString& a, const CString& b);

    // Keeps the values of a job header (jobName from its job name); the readers call it before the
    // source is shared.
    void SetJobHeader(const JobHeader& header);

    // Job-header values (see the job-file header), set by the readers before the source is shared.
    Guid jobId;
    std::int32_t jobValue = 0;
    CString jobText1;
    CString jobText2;
    CString jobText3;
    ULONGLONG jobValue64 = 0;
    CString jobText4;
    CString jobText5;
    // The job name; the default name of a batch made from this source.
    CString jobName;

private:
    void SetAction(Action action);
    bool RunAction();
    // Calls act with the name of each page file of a flat spool job in the job's folder.
    void ForEachSpoolPageFile(const std::function<void(const CString& name)>& act) const;

    CString m_path;
    CString m_fileName;
    CString m_nameKey; // the file name folded once, so sorting compares it as it stands
    CString m_tempPath;
    bool m_hasTempCopy = false;
    ULONGLONG m_lastWrite = 0;
    CString m_spoolPageBase;
    std::unique_ptr<ColorSpaceTable> m_colorSpaces;
    std::atomic<bool> m_printed{false};
    std::mutex m_storageLock; // the storage is opened by whichever thread reads the job first
    std::weak_ptr<Storage> m_storage; // shared while anyone uses it
    Action m_action = ActionNone;
    bool m_holdsPath = false; // this source holds one count of m_path in FILE_IGNORE
    CString m_prefix;
    CString m_subDirectory;
};
