/*
 * Holds the process-wide probe pointer, which Current reads and Install swaps atomically, and the
 * base way to open a file: ask first, then open.
 */
#include "platform/FileProbe.h"

#include "platform/LeaseFileProbe.h"
#include "platform/ProbedFile.h"

#include <atomic>

namespace
{
std::atomic<FileProbe*> g_installed{nullptr};
}

FileProbe& FileProbe::Current()
{
    if (FileProbe* probe = g_installed.load(std::memory_order_acquire))
        return *probe;
    // Built on the first call that finds none installed.
    static LeaseFileProbe real;
    return real;
}

FileProbe* FileProbe::Install(FileProbe* probe)
{
    return g_installed.exchange(probe, std::memory_order_acq_rel);
}

std::unique_ptr<ProbedFile> FileProbe::OpenWithNoWriter(const QString& path)
{
    if (!CanOpenWithNoWriter(path))
        return nullptr;
    return ProbedFile::Open(path);
}
