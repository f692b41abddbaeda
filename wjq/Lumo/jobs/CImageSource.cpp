#include "Lumo/jobs/CImageSource.h"

#include "Lumo/foundation/PathHelpers.h"
#include "Lumo/jobs/JobHeader.h"
#include "platform/CompoundFile.h"
#include "platform/FileOps.h"
#include "platform/SingleLock.h"

#include <climits>

namespace
{
const CString kSpoolExtension = QStringLiteral(".spl");

// Length of the run of decimal digits at pos that the job writer would have made ("%d" of a
// number from 1 up: no leading zero); 0 when there is none.
int PageNumberLength(const CString& text, int pos)
{
    if (pos >= text.size() || text[pos] < QLatin1Char('1') || text[pos] > QLatin1Char('9'))
        return 0;
    int end = pos + 1;
    while (end < text.size() && text[end] >= QLatin1Char('0') && text[end] <= QLatin1Char('9'))
        ++end;
    return end - pos;
}

// _wtoi from the first decimal digit: the digits that follow, saturated at INT_MAX.
int NumberFromFirstDigit(const CString& name)
{
    int i = 0;
    while (i < name.size() && !(name[i] >= QLatin1Char('0') && name[i] <= QLatin1Char('9')))
        ++i;
    long long value = 0;
    for (; i < name.size() && name[i] >= QLatin1Char('0') && name[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (name[i].unicode() - '0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// Makes folder and the parents it lacks; false when one cannot be made.
bool MakeFolders(const CString& folder)
{
    if (folder.isEmpty() || FileOps::Exists(folder))
        return true;
    const CString parent = GetPathFolder(folder);
    if (parent != folder && !MakeFolders(parent))
        return false;
    return FileOps::CreateDirectory(folder);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// FILE_IGNORE

void CImageSource::FILE_IGNORE::Hold(const CString& path)
{
    SingleLock lock(this, true);
    ++m_holders[path];
}

int CImageSource::FILE_IGNORE::Release(const CString& path)
{
    SingleLock lock(this, true);
    auto it = m_holders.find(path);
    if (it == m_holders.end())
        return 0;
    if (--it->second > 0)
        return it->second;
    m_holders.erase(it);
    return 0;
}

int CImageSource::FILE_IGNORE::Holders(const CString& path)
{
    SingleLock lock(this, true);
    auto it = m_holders.find(path);
    return it == m_holders.end() ? 0 : it->second;
}

CImageSource::FILE_IGNORE& CImageSource::Ignored()
{
    // Made on first use and kept until exit, so a source destroyed late still finds it.
    static FILE_IGNORE* set = new FILE_IGNORE;
    return *set;
}

bool CImageSource::IsIgnored(const CString& path)
{
    return Ignored().Contains(path);
}

// ---------------------------------------------------------------------------------------------
// Life

CImageSource::CImageSource(const CString& path)
    : m_path(path), m_fileName(GetPathFileName(path).toUpper()), m_nameKey(m_fileName.toCaseFolded())
{
}

CImageSource::~CImageSource()
{
    {
        std::lock_guard<std::mutex> lock(m_storageLock);
        m_storage.reset();
    }
    if (m_hasTempCopy) {
        // Only the copy was read; the file itself is not ours to act on.
        FileOps::Delete(m_tempPath);
        if (m_holdsPath)
            Ignored().Release(m_path);
    } else if (m_holdsPath) {
        FILE_IGNORE& set = Ignored();
        // The action runs under the set's lock, so no scanner sees the path free while its file
        // is still being moved, and no other source can take it up meanwhile.
        SingleLock lock(&set, true);
        const bool acts = m_printed.load() && set.Holders(m_path) == 1;
        if (!acts || RunAction())
            set.Release(m_path);
    }
    m_colorSpaces.reset();
}

int CImageSource::GetRipData(void*, int)
{
    return 0;
}

int CImageSource::GetRipData2(void*, int)
{
    return 0;
}

// ---------------------------------------------------------------------------------------------
// After-print actions

void CImageSource::SetAction(Action action)
{
    m_action = action;
    if (!m_holdsPath) {
        Ignored().Hold(m_path);
        m_holdsPath = true;
    }
}

void CImageSource::SetDeleteAfterPrint()
{
    SetAction(ActionDelete);
}

void CImageSource::SetRenameAfterPrint(const CString& prefix)
{
    m_prefix = prefix;
    SetAction(ActionRename);
}

void CImageSource::SetMoveAfterPrint(const CString& subDirectory)
{
    m_subDirectory = subDirectory;
    SetAction(ActionMove);
}

// Failures of the file operations leave the files where they are and are not reported. False
// only when the sub-directory to move into could not be made: the path then stays held.
bool CImageSource::RunAction()
{
    const CString folder = AddBackslash(GetPathFolder(m_path));
    const CString name = GetPathFileName(m_path);
    switch (m_action) {
    case ActionDelete:
        // The page files go only with their job file.
        if (FileOps::Delete(m_path))
            ForEachSpoolPageFile([&folder](const CString& page) { FileOps::Delete(folder + page); });
        return true;
    case ActionRename:
        FileOps::Rename(m_path, folder + m_prefix + name);
        return true;
    case ActionMove: {
        const CString dir = folder + RemoveBackslash(m_subDirectory);
        if (!FileOps::Exists(dir) && !FileOps::CreateDirectory(dir))
            return false;
        // The job file goes first: when it cannot move, its page files stay beside it.
        const CString into = AddBackslash(dir);
        if (FileOps::Rename(m_path, into + name))
            ForEachSpoolPageFile([&](const CString& page) {
                // Page files in a folder of their own keep that layout beside the moved job.
                const CString target = into + page;
                const CString targetFolder = GetPathFolder(target);
                MakeFolders(targetFolder);
                FileOps::Rename(folder + page, target);
            });
        return true;
    }
    default:
        return true;
    }
}

void CImageSource::ForEachSpoolPageFile(const std::function<void(const CString& name)>& act) const
{
    if (m_spoolPageBase.isEmpty() || !IsSafeSpoolPageBase(m_spoolPageBase))
        return;
    // A prefix may put the page files in a folder below the job's: "pages/p" names pages/p1.spl.
    const CString base = QString(m_spoolPageBase).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int split = base.lastIndexOf(QLatin1Char('/')) + 1;
    const CString below = base.left(split);
    const CString namePrefix = base.mid(split);
    const CString folder = GetPathFolder(m_path);
    const CString listed = below.isEmpty() ? (folder.isEmpty() ? QStringLiteral(".") : folder)
                                           : AddBackslash(folder) + below;
    QVector<FileOps::Entry> entries;
    if (!FileOps::List(listed, QStringLiteral("*.*"), entries))
        return;
    for (const FileOps::Entry& entry : entries)
        if (!entry.isDirectory && IsSpoolPageFileName(entry.name, namePrefix))
            act(below + entry.name);
}

bool CImageSource::IsSafeSpoolPageBase(const CString& base)
{
    // Relative to the job's folder and never above it: no leading separator, no drive (nor any
    // other ':'), no ".." part. Folders below it are the job's own layout.
    const auto separator = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
    if (base.isEmpty())
        return true;
    if (separator(base.front()) || base.contains(QLatin1Char(':')))
        return false;
    int start = 0;
    for (int i = 0; i <= base.size(); ++i) {
        if (i < base.size() && !separator(base[i]))
            continue;
        if (QStringView(base).mid(start, i - start) == QLatin1String(".."))
            return false;
        start = i + 1;
    }
    return true;
}

bool CImageSource::IsSpoolPageFileName(const CString& name, const CString& base)
{
    if (base.isEmpty() || !name.startsWith(base) || !name.endsWith(kSpoolExtension))
        return false;
    const int end = name.size() - kSpoolExtension.size();
    int pos = base.size();
    const int page = PageNumberLength(name, pos);
    if (page == 0)
        return false;
    pos += page;
    if (pos < end && name[pos] == QLatin1Char('^')) {
        const int part = PageNumberLength(name, pos + 1);
        if (part == 0)
            return false;
        pos += 1 + part;
    }
    return pos == end;
}

bool CImageSource::SetSpoolPageBase(const CString& base)
{
    if (!IsSafeSpoolPageBase(base)) {
        m_spoolPageBase.clear();
        return false;
    }
    m_spoolPageBase = base;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool CImageSource::MakeTempCopy(const CopyProgress& progress)
{
    if (m_hasTempCopy)
        return true;
    CString temp;
    if (!MakeTempFileName(QString(), QStringLiteral("fyx"), 0, temp) || temp.isEmpty())
        return false;
    if (!FileOps::Copy(m_path, temp, false, progress)) {
        FileOps::Delete(temp);
        return false;
    }
    m_tempPath = temp;
    m_hasTempCopy = true;
    return true;
}

HRESULT CImageSource::OpenStorage(std::shared_ptr<Storage>& storage)
{
    std::lock_guard<std::mutex> lock(m_storageLock);
    if (std::shared_ptr<Storage> open = m_storage.lock()) {
        storage = std::move(open);
        return S_FALSE;
    }
    std::shared_ptr<CompoundFile> file;
    const HRESULT hr = CompoundFile::Open(GetReadPath(), file);
    if (FAILED(hr))
        return hr;
    storage = file->Root();
    m_storage = storage;
    return S_OK;
}

void CImageSource::SetJobHeader(const JobHeader& header)
{
    jobId = header.jobId;
    jobValue = header.jobValue;
    jobText1 = header.jobText1;
    jobText2 = header.jobText2;
    jobText3 = header.jobText3;
    jobValue64 = header.jobValue64;
    jobText4 = header.jobText4;
    jobName = header.jobText4;
}

// ---------------------------------------------------------------------------------------------
// Colour spaces

void CImageSource::SetColorSpaceTable(std::unique_ptr<ColorSpaceTable> table)
{
    m_colorSpaces = std::move(table);
}

CString CImageSource::GetIcmPropertyName() const
{
    return m_colorSpaces ? QStringLiteral("_Ostra_IcmTransform") : CString();
}

const ColorSpaceEntry* CImageSource::FindColorSpaceEntry(int key) const
{
    if (!m_colorSpaces)
        return nullptr;
    auto it = m_colorSpaces->find(key);
    return it == m_colorSpaces->end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------
// Sorting

int CImageSource::CompareByNumber(const CString& a, const CString& b)
{
    const int na = NumberFromFirstDigit(a);
    const int nb = NumberFromFirstDigit(b);
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

int CImageSource::CompareSources(const CImageSource& a, const CImageSource& b, int mode, bool numeric, bool reverse)
{
    // The same order as comparing the names ignoring case.
    const auto byName = [&] { return Sign(a.m_nameKey.compare(b.m_nameKey)); };
    int result = 0;
    switch (mode) {
    case SortByName:
        result = numeric ? CompareByNumber(a.m_fileName, b.m_fileName) : 0;
        if (result == 0)
            result = byName();
        break;
    case SortByTime:
        result = a.m_lastWrite < b.m_lastWrite ? -1 : (a.m_lastWrite > b.m_lastWrite ? 1 : 0);
        if (result == 0)
            result = byName();
        break;
    default:
        result = byName();
        break;
    }
    return reverse ? -result : result;
}
