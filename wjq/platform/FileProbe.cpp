#include "platform/FileProbe.h"

#include "platform/FlockFileProbe.h"

#include <atomic>

namespace
{
std::atomic<FileProbe*> g_installed{nullptr};
}

FileProbe& FileProbe::Current()
{
    if (FileProbe* probe = g_installed.load(std::memory_order_acquire))
        return *probe;
    static FlockFileProbe real;
    return real;
}

FileProbe* FileProbe::Install(FileProbe* probe)
{
    return g_installed.exchange(probe, std::memory_order_acq_rel);
}
