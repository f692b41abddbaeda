/*
 * Cuts the rows into bands, runs the first on the calling thread and the others on their own
 * threads, then joins them.
 */
#include "imaging/ParallelRows.h"

#include <algorithm>
#include <thread>
#include <vector>

void ParallelRows(int rows, long long pixelsPerRow, const std::function<void(int, int)>& work)
{
    if (rows <= 0)
        return;
    const long long pixels = static_cast<long long>(rows) * std::max(1LL, pixelsPerRow);
    const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    const int bands = static_cast<int>(std::min<long long>({cores, std::max(1LL, pixels / PixelsPerBand), rows}));
    if (bands <= 1) {
        work(0, rows);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(bands - 1);
    // Rounded up, so late bands can be empty: 9 rows in 8 bands give 2 each, and bands 5 to 7 get
    // no thread.
    const int per = (rows + bands - 1) / bands;
    for (int b = 1; b < bands; ++b) {
        const int first = b * per;
        const int end = std::min(rows, first + per);
        if (first < end)
            threads.emplace_back(work, first, end);
    }
    work(0, std::min(rows, per));
    for (auto& t : threads)
        t.join();
}
