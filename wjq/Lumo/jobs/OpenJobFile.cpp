#include "Lumo/jobs/OpenJobFile.h"

#include "Lumo/jobs/ReadPrintJob.h"
#include "Lumo/jobs/ReadSpoolFile.h"
#include "Lumo/jobs/ReadSpoolJob.h"
#include "platform/ProbedFile.h"

#include <array>
#include <atomic>
#include <exception>
#include <mutex>

namespace
{

std::array<std::atomic<JobFileReader>, kJobFileKindCount> g_readers{};

[[maybe_unused]] void Install(JobFileKind kind, JobFileReader reader)
{
    g_readers[static_cast<size_t>(kind)].store(reader);
}

// The readers that come with the program, one line per kind as it joins, in the form
// Install(JobFileKind::PrintJob, ReadPrintJob). (Not through SetJobFileReader: that waits for this.)
void InstallBuiltInReaders()
{
    Install(JobFileKind::PrintJob, ReadPrintJob);
    Install(JobFileKind::SpoolFile, ReadSpoolFile);
    Install(JobFileKind::SpoolJob, ReadSpoolJob);
}

void EnsureBuiltInReaders()
{
    static std::once_flag once;
    std::call_once(once, InstallBuiltInReaders);
}

// The first bytes of every compound file, and of every job file that is not one.
const char kCompoundSignature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
const char kJobMagic[5] = {'@', 'b', 'q', 'x', '@'};

// Tries the kinds marked, in JobFileKind order.
JobFileContents OpenKinds(const CString& path, const std::array<bool, kJobFileKindCount>& kinds)
{
    EnsureBuiltInReaders();
    if (path.isEmpty())
        return {};
    for (size_t kind = 0; kind < g_readers.size(); ++kind)
    {
        const JobFileReader reader = g_readers[kind].load();
        if (!reader || !kinds[kind])
            continue;
        JobFileContents contents;
        try
        {
            contents = reader(path);
        }
        catch (...)
        {
            // Whatever a damaged file made a reader raise, it is not a job; nothing of it is kept.
            contents = {};
        }
        if (contents.IsJob())
            return contents;
    }
    return {};
}

} // namespace

JobFileReader SetJobFileReader(JobFileKind kind, JobFileReader reader)
{
    EnsureBuiltInReaders();
    return g_readers[static_cast<size_t>(kind)].exchange(reader);
}

JobFileContents OpenJobFile(const CString& path)
{
    return OpenKinds(path, {true, true, true});
}

JobFileContents OpenJobFile(const ProbedFile& file)
{
    const QByteArray& head = file.Head();
    const bool compound = head.startsWith(QByteArray::fromRawData(kCompoundSignature, sizeof kCompoundSignature));
    const bool flat = head.startsWith(QByteArray::fromRawData(kJobMagic, sizeof kJobMagic));
    if (!compound && !flat)
        return {};
    return OpenKinds(file.Path(), {compound, flat, compound});
}
