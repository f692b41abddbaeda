#include "Lumo/jobs/HotFolderScan.h"

#include "Lumo/foundation/PathHelpers.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CImageFileBitmap.h"
#include "Lumo/jobs/CImageFileScript.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/CPageBitmap.h"
#include "Lumo/jobs/CPageScript.h"
#include "Lumo/jobs/HotFolderStates.h"
#include "Lumo/jobs/OpenJobFile.h"
#include "platform/FileOps.h"
#include "platform/FileProbe.h"
#include "platform/ProbedFile.h"

#include <QVector>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
const CString kAllFiles = QStringLiteral("*.*");
const CString kJobBatches = QStringLiteral("@*.zqm");

// FILETIME of 1970-01-01.
constexpr ULONGLONG kEpochFileTime = 116444736000000000ull;

bool IsSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

CString WithSeparator(const CString& path)
{
    return path.isEmpty() || IsSeparator(path.back()) ? path : path + QLatin1Char('/');
}

// The name without every trailing separator: "done\" and "done/" name the directory "done".
CString WithoutTrailingSeparators(CString name)
{
    while (!name.isEmpty() && IsSeparator(name.back()))
        name.chop(1);
    return name;
}

// '@' job and spool files are batches of their own or page files of a job, never loose files.
bool IsAtJobName(const CString& name)
{
    if (!name.startsWith(QLatin1Char('@')))
        return false;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(name).mid(dot + 1);
    return extension.compare(QLatin1String("zqm"), Qt::CaseInsensitive) == 0 ||
           extension.compare(QLatin1String("spl"), Qt::CaseInsensitive) == 0;
}

// The files a pass leaves alone: directories, hidden files (the system has no "system" files),
// and the files an earlier print renamed with the folder's prefix.
bool IsSkipped(const HotFolder& folder, const FileOps::Entry& entry)
{
    if (entry.isDirectory || entry.isHidden)
        return true;
    return folder.action == HotFolder::ActionRename && !folder.prefix.isEmpty() &&
           entry.name.startsWith(folder.prefix, Qt::CaseInsensitive);
}

QVector<FileOps::Entry> List(const CString& folder, const CString& pattern)
{
    QVector<FileOps::Entry> entries;
    FileOps::List(folder, pattern, entries); // a folder that cannot be read lists nothing
    return entries;
}

ULONGLONG LastWriteOf(const FileOps::Entry& entry)
{
    return HotFolderScan::FileTimeFromMSecs(entry.lastWrite.toMSecsSinceEpoch());
}

void GiveAction(const HotFolder& folder, CImageSource& source)
{
    switch (folder.action) {
    case HotFolder::ActionDelete:
        source.SetDeleteAfterPrint();
        break;
    case HotFolder::ActionRename:
        source.SetRenameAfterPrint(folder.prefix);
        break;
    case HotFolder::ActionMove:
        source.SetMoveAfterPrint(folder.subDirectory);
        break;
    default:
        break;
    }
}

void SetBatchOfPages(const SourcePages& pages, const std::shared_ptr<CBatch>& batch)
{
    for (const std::shared_ptr<CPage>& page : pages.pages)
        page->SetBatch(batch);
}
} // namespace

HotFolderScan::HotFolderScan(HotFolderStates& states, const CPacks& packs, Sink& sink, Clock clock, StopRequest stop)
    : m_states(states), m_packs(packs), m_sink(sink), m_clock(std::move(clock)), m_stop(std::move(stop))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentSecsSinceEpoch(); };
}

ULONGLONG HotFolderScan::FileTimeFromMSecs(qint64 msecs)
{
    if (msecs < -qint64(kEpochFileTime / 10000))
        return 0;
    return ULONGLONG(msecs * 10000 + qint64(kEpochFileTime));
}

bool HotFolderScan::Run(const QList<HotFolder>& folders)
{
    m_states.BeginPass();
    for (const HotFolder& folder : folders) {
        if (Stopped())
            return false;
        ScanFolder(folder);
    }
    if (Stopped())
        return false;
    // Only a pass that saw every folder knows which directories are no longer watched.
    m_states.ReleaseUnvisited();
    return true;
}

void HotFolderScan::ScanFolder(const HotFolder& folder)
{
    if (folder.path.isEmpty() || !folder.enabled)
        return;
    CPacks::CPack pack;
    if (!folder.packId.isEmpty() && m_packs.ContainsPack(PackKey(folder.packId)))
        pack = m_packs.GetPack(PackKey(folder.packId));
    const CString root = WithSeparator(folder.path);
    m_visitedFolders.clear();
    m_visitedFolders.insert(FileOps::CanonicalPath(root));
    ScanHotFolder(folder, root, pack);
}

void HotFolderScan::ScanHotFolder(const HotFolder& folder, const CString& path, const CPacks::CPack& pack)
{
    const std::shared_ptr<HotFolderState> statePtr = m_states.GetFolderState(path);
    HotFolderState& state = *statePtr;
    state.BeginPass(m_clock(), m_states.Generation());

    // One listing serves the loose files, the job batches and the sub-directories.
    const QVector<FileOps::Entry> entries = List(path, kAllFiles);

    // Trigger files: the first new one that can be opened closes the batch; any further one that
    // turns up in the same pass would close nothing and is deleted.
    CString trigger;
    if (folder.batchPrinting && folder.closeOnTrigger && !folder.triggerPattern.isEmpty()) {
        const CString pattern = folder.triggerPattern;
        int split = pattern.size() - 1;
        while (split >= 0 && !IsSeparator(pattern[split]))
            --split;
        const CString relative = pattern.left(split + 1); // the pattern's folder part, if any
        const CString namePattern = pattern.mid(split + 1);
        const QVector<FileOps::Entry> matches = relative.isEmpty() ? entries : List(path + relative, namePattern);
        for (const FileOps::Entry& entry : matches) {
            if (entry.isDirectory || entry.isHidden || entry.isReadOnly)
                continue;
            if (relative.isEmpty() && !FileOps::MatchesPattern(entry.name, namePattern))
                continue;
            const CString key = relative + entry.name;
            if (state.Find(key))
                continue;
            const CString full = path + key;
            if (!FileProbe::Current().CanOpenWithNoWriter(full))
                continue; // still arriving: the next pass looks again
            if (!trigger.isEmpty()) {
                FileOps::Delete(full);
                continue;
            }
            trigger = full;
            state.Enter(key, LastWriteOf(entry));
        }
    }

    // Loose files.
    if (!Stopped()) {
        for (const FileOps::Entry& entry : entries) {
            if (!IsSkipped(folder, entry) && !IsAtJobName(entry.name) && !state.Find(entry.name)) {
                const ULONGLONG lastWrite = LastWriteOf(entry);
                SourcePages pages = HandleFile(folder, path, entry.name, lastWrite, pack);
                if (!pages.IsEmpty()) {
                    state.Enter(entry.name, lastWrite, std::move(pages));
                    state.lastNewTime = state.passTime;
                }
            }
            if (Stopped())
                break;
        }
    }

    // '@' job files, each a batch of its own at once.
    if (!Stopped()) {
        for (const FileOps::Entry& entry : entries) {
            // Only a name that starts with '@' can match: most names are not matched at all.
            if (entry.name.startsWith(QLatin1Char('@')) && !IsSkipped(folder, entry) &&
                FileOps::MatchesPattern(entry.name, kJobBatches) && !state.Find(entry.name)) {
                const ULONGLONG lastWrite = LastWriteOf(entry);
                const SourcePages pages = HandleFile(folder, path, entry.name, lastWrite, pack);
                if (!pages.IsEmpty()) {
                    CString name = folder.description;
                    if (pages.source && !pages.source->jobName.isEmpty()) {
                        if (!name.isEmpty())
                            name += QStringLiteral(" - ");
                        name += pages.source->jobName;
                    }
                    const auto batch = std::make_shared<CBatch>(pages.source, &name);
                    SetBatchOfPages(pages, batch);
                    m_sink.PushFoundBatch(batch, pages);
                    state.Enter(entry.name, lastWrite);
                }
            }
            if (Stopped())
                break;
        }
    }

    // A stopped pass has not looked at every file, so it cannot tell which ones have gone:
    // forgetting them would take batches already handed on a second time.
    if (Stopped())
        return;
    state.ForgetUnseen();

    if (state.HasPending()) {
        if (!folder.batchPrinting) {
            const SourcePages pages = CollectPages(state, HotFolder::SortByTime, false, false);
            if (!pages.IsEmpty())
                m_sink.PushFoundPages(pages);
            return; // the sub-directories wait for the next pass
        }
        const bool triggered = folder.closeOnTrigger && !trigger.isEmpty();
        const bool quiet = folder.closeAfterInactivity &&
                           state.passTime - state.lastNewTime > qint64(folder.minutes) * 60;
        if (triggered || quiet) {
            const auto batch = std::make_shared<CBatch>(folder.description);
            if (!trigger.isEmpty())
                batch->triggerPath = trigger;
            const SourcePages pages =
                CollectPages(state, folder.sortMode, folder.sortNumerically, folder.sortReverse);
            if (!pages.IsEmpty()) {
                SetBatchOfPages(pages, batch);
                m_sink.PushFoundBatch(batch, pages);
            }
        }
    }

    if (!folder.subDirectories)
        return;
    // Files moved out after printing would be found again in their sub-directory and printed
    // twice, so that one is never scanned.
    const CString moveTarget =
        folder.action == HotFolder::ActionMove ? WithoutTrailingSeparators(folder.subDirectory) : CString();
    for (const FileOps::Entry& entry : entries) {
        if (Stopped())
            break;
        if (!entry.isDirectory)
            continue;
        if (!moveTarget.isEmpty() && entry.name.compare(moveTarget, Qt::CaseInsensitive) == 0)
            continue;
        const CString sub = path + entry.name + QLatin1Char('/');
        const QString resolved = FileOps::CanonicalPath(sub);
        if (resolved.isEmpty() || m_visitedFolders.contains(resolved))
            continue;
        m_visitedFolders.insert(resolved);
        ScanHotFolder(folder, sub, pack);
    }
}

SourcePages HotFolderScan::HandleFile(const HotFolder& folder, const CString& path, const CString& name,
                                      ULONGLONG lastWrite, const CPacks::CPack& pack) const
{
    SourcePages result;
    const CString full = path + name;
    // One open serves the probe, the job-file check and the picture's header.
    const std::unique_ptr<ProbedFile> file = FileProbe::Current().OpenWithNoWriter(full);
    if (!file)
        return result; // its writer still has it

    const JobFileContents job = OpenJobFile(*file);
    if (job.IsJob()) {
        const Corrections& c = folder.corrections;
        for (const std::shared_ptr<CImageFileScript>& image : job.images) {
            auto page = std::make_shared<CPageScript>(image);
            page->SetCorrections(c.Red(), c.Green(), c.Blue(), c.Brightness(), c.Contrast(), c.Sixth());
            result.pages.append(page);
        }
        result.source = job.source;
    } else {
        auto [source, image] = OpenBitmapFile(*file);
        if (!source || !image)
            return result;
        auto page = std::make_shared<CPageBitmap>(image, CString());
        const Corrections& c = folder.corrections;
        page->SetCorrections(c.Red(), c.Green(), c.Blue(), c.Brightness(), c.Contrast(), c.Sixth());
        page->SetCropScale(folder.crop);
        page->SetPack(pack.GetId().isEmpty()
                          ? CPacks::CPack::MakeSameSizePack(image->GetWidthInches(), image->GetHeightInches())
                          : pack);
        page->SetCopies(BitmapCopies(folder, name));
        result.pages.append(page);
        result.source = source;
    }
    GiveAction(folder, *result.source);
    result.source->SetLastWrite(lastWrite);
    return result;
}

int HotFolderScan::ParseCopiesFromName(const CString& name)
{
    int close = name.size() - 1;
    while (close >= 1 && name[close] != QLatin1Char(')'))
        --close;
    if (close < 1)
        return 0;
    int open = close - 1;
    while (open >= 1 && name[open] != QLatin1Char('('))
        --open;
    if (open < 1)
        return 0;
    // Only a plain count is taken: no sign, no spaces, no other text, and not more than a
    // print run could want.
    const int digits = close - open - 1;
    if (digits < 1 || digits > 3)
        return 0;
    int copies = 0;
    for (int i = open + 1; i < close; ++i) {
        if (name[i] < QLatin1Char('0') || name[i] > QLatin1Char('9'))
            return 0;
        copies = copies * 10 + (name[i].unicode() - '0');
    }
    return copies <= MaxCopiesFromName ? copies : 0;
}

int HotFolderScan::BitmapCopies(const HotFolder& folder, const CString& name)
{
    // 0 counts as 1; a negative count from a damaged record as well.
    const int folderCopies = std::max<int>(folder.copies, 1);
    if (!folder.copiesFromName)
        return folderCopies;
    const int fromName = ParseCopiesFromName(name);
    return fromName > 0 ? fromName : folderCopies;
}

namespace
{
// What the sort compares of one page, looked up once: its source, time and name, with the name's
// first code units held in the key itself, so that most comparisons read no memory beyond the keys.
struct SortKey
{
    static constexpr int kHead = 12;

    const CImageSource* source; // the page holds it while the sort runs
    ULONGLONG lastWrite;
    QStringView name;
    int index;
    int headLength;
    char16_t head[kHead];

    SortKey(const CImageSource* source, int index) : source(source), lastWrite(0), index(index), headLength(0)
    {
        if (!source)
            return;
        lastWrite = source->GetLastWrite();
        name = source->GetNameKey();
        headLength = int(std::min<qsizetype>(name.size(), kHead));
        for (int i = 0; i < headLength; ++i)
            head[i] = name[i].unicode();
    }
};

// The order of the names code unit by code unit, the shorter first where one begins the other:
// the order of comparing the whole names.
int CompareNames(const SortKey& a, const SortKey& b)
{
    const int n = std::min(a.headLength, b.headLength);
    for (int i = 0; i < n; ++i) {
        if (a.head[i] != b.head[i])
            return a.head[i] < b.head[i] ? -1 : 1;
    }
    if (a.headLength == a.name.size() || b.headLength == b.name.size())
        return a.name.size() < b.name.size() ? -1 : (a.name.size() > b.name.size() ? 1 : 0);
    return a.name.mid(n).compare(b.name.mid(n));
}
} // namespace

void HotFolderScan::SortPages(QList<std::shared_ptr<CPage>>& pages, int mode, bool numeric, bool reverse)
{
    std::vector<SortKey> keys;
    keys.reserve(size_t(pages.size()));
    for (int i = 0; i < pages.size(); ++i)
        keys.emplace_back(pages[i]->GetSource().get(), i);
    // By time with names breaking ties, or by name alone, the keys decide as CompareSources
    // would; a numeric sort by name asks it.
    const bool byTime = mode == CImageSource::SortByTime;
    const bool byKey = !(mode == CImageSource::SortByName && numeric);
    const auto compare = [&](const SortKey& a, const SortKey& b) {
        if (!a.source || !b.source || a.source == b.source)
            return false;
        if (!byKey)
            return CImageSource::CompareSources(*a.source, *b.source, mode, numeric, reverse) < 0;
        int result = 0;
        if (byTime)
            result = a.lastWrite < b.lastWrite ? -1 : (a.lastWrite > b.lastWrite ? 1 : 0);
        if (result == 0)
            result = CompareNames(a, b);
        return reverse ? result > 0 : result < 0;
    };
    std::stable_sort(keys.begin(), keys.end(), compare);
    // Moved, not copied: no count of a shared page changes on the way.
    std::vector<std::shared_ptr<CPage>> taken;
    taken.reserve(keys.size());
    for (std::shared_ptr<CPage>& page : pages)
        taken.push_back(std::move(page));
    for (int i = 0; i < pages.size(); ++i)
        pages[i] = std::move(taken[size_t(keys[size_t(i)].index)]);
}

SourcePages HotFolderScan::CollectPages(HotFolderState& state, int mode, bool numeric, bool reverse)
{
    SourcePages collected;
    collected.pages = state.TakePending();
    if (mode != 0)
        SortPages(collected.pages, mode, numeric, reverse);
    return collected;
}
