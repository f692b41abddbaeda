/*
 * Holds one process-wide flag in an atomic, so threads can read it without a lock.
 */
#include "Lumo/jobs/BitmapSameSize.h"

#include <atomic>

namespace {

std::atomic<bool> g_sizeFromFile{false};

} // namespace

bool IsBitmapSizeFromFile()
{
    return g_sizeFromFile.load();
}

void SetBitmapSizeFromFile(bool fromFile)
{
    g_sizeFromFile.store(fromFile);
}
