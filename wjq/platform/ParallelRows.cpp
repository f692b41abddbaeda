/*
 * Cuts rows into bands by pixel count and runs them as parallel jobs, the first on the calling
 * thread. An exception in a job becomes a false result, since one leaving a thread would end the
 * process.
 */
#include "platform/ParallelRows.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
bool Run(const std::function<void(int)>& job, int index) noexcept
{
    try {
        job(index);
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

bool ParallelJobs(int count, const std::function<void(int)>& job)
{
    if (count <= 0)
        return true;
    if (count == 1)
        return Run(job, 0);
    std::atomic<bool> ok{true};
    std::vector<std::thread> threads;
    std::vector<int> here; // jobs whose thread could not be started
    try {
        threads.reserve(static_cast<size_t>(count - 1));
        here.reserve(static_cast<size_t>(count));
    } catch (...) {
        // No memory for the lists: all jobs run here in turn. Run stands before && so that a
        // failure does not skip later jobs.
        bool all = true;
        for (int i = 0; i < count; ++i)
            all = Run(job, i) && all;
        return all;
    }
    for (int i = 1; i < count; ++i) {
        try {
            threads.emplace_back([&job, &ok, i] {
                if (!Run(job, i))
                    ok = false;
            });
        } catch (...) {
            // Cannot throw, as the space was reserved above.
            here.push_back(i);
        }
    }
    if (!Run(job, 0))
        ok = false;
    for (int i : here)
        if (!Run(job, i))
            ok = false;
    // The threads refer to job and ok, so they must end before this returns.
    for (auto& t : threads)
        t.join();
    return ok;
}

bool ParallelRows(int rows, long long pixelsPerRow, const std::function<void(int, int)>& work)
{
    if (rows <= 0)
        return true;
    const long long pixels = static_cast<long long>(rows) * std::max(1LL, pixelsPerRow);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int bands = static_cast<int>(std::min<long long>({cores, std::max(1LL, pixels / PixelsPerBand), rows}));
    // Rounded up, so late bands may be empty: 5 rows in 4 bands give 2 per band, and band 3 would
    // start at 6 and is skipped.
    const int per = (rows + bands - 1) / bands;
    return ParallelJobs(bands, [&](int b) {
        const int first = b * per;
        const int end = std::min(rows, first + per);
        if (first < end)
            work(first, end);
    });
}
