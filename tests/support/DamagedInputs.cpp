#include "support/DamagedInputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <random>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLMARK_WATCH_ALLOCATIONS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUILLMARK_WATCH_ALLOCATIONS 1
#endif

#ifdef QUILLMARK_WATCH_ALLOCATIONS
// Declared here: GCC ships the sanitizer runtime that has it, but not the header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace DamagedInputs
{
namespace
{
std::atomic<int> g_watches{0};
std::atomic<std::size_t> g_largest{0};

#ifdef QUILLMARK_WATCH_ALLOCATIONS
// Runs inside the sanitizer's allocator on every thread: no allocation, no lock.
void OnMalloc(const volatile void*, std::size_t size)
{
    if (g_watches.load(std::memory_order_relaxed) == 0)
        return;
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed))
    {
    }
}

void OnFree(const volatile void*) {}

void InstallHooks()
{
    // The sanitizer takes only a few hook pairs: install ours once.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    (void)installed;
}
#endif

std::string Hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// The results (failures) recorded so far by the running test.
int FailureParts()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? test->result()->total_part_count() : 0;
}

// The positions to damage: all of them for small inputs, a sorted seeded sample otherwise.
std::vector<int> Positions(int size, const Limits& limits)
{
    std::vector<int> positions;
    if (size <= limits.everyPositionUpTo)
    {
        for (int i = 0; i < size; ++i)
            positions.push_back(i);
        return positions;
    }
    std::mt19937 random(limits.seed);
    std::uniform_int_distribution<int> any(0, size - 1);
    // The start holds the headers that say how to read the rest: always damaged in full.
    for (int i = 0; i < std::min(size, 64); ++i)
        positions.push_back(i);
    while (static_cast<int>(positions.size()) < limits.sampledPositions)
        positions.push_back(any(random));
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}
} // namespace

void ForEach(const QByteArray& valid, const std::function<void(const QByteArray&, const std::string&)>& visit,
             const Limits& limits)
{
    const int size = static_cast<int>(valid.size());

    // Every cut (at a stride for large inputs, plus the first bytes one by one).
    const int stride = size <= limits.everyPositionUpTo ? 1 : std::max(1, size / std::max(1, limits.sampledPositions));
    for (int length = 0; length < size; length += (length < 64 ? 1 : stride))
        visit(valid.left(length), "cut to " + std::to_string(length));

    static const unsigned char kOverwrites[] = {0x00, 0xFF, 0x7F, 0x80};
    static const unsigned kHuge[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x00FFFFFFu};
    QByteArray damaged = valid;
    for (const int at : Positions(size, limits))
    {
        const char original = valid[at];
        damaged[at] = static_cast<char>(~original);
        visit(damaged, "flip at " + std::to_string(at));
        for (const unsigned char value : kOverwrites)
        {
            if (static_cast<char>(value) == original)
                continue;
            damaged[at] = static_cast<char>(value);
            visit(damaged, Hex(value) + " at " + std::to_string(at));
        }
        damaged[at] = original;

        if (at + 4 > size)
            continue;
        for (const unsigned value : kHuge)
        {
            for (int k = 0; k < 4; ++k)
                damaged[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
            visit(damaged, Hex(value) + " at " + std::to_string(at));
        }
        for (int k = 0; k < 4; ++k)
            damaged[at + k] = valid[at + k];
    }
}

int ExpectOnlyCleanFailures(const QByteArray& valid, const std::function<void(const QByteArray&)>& read,
                            const Limits& limits)
{
    int copies = 0;
    int failing = 0;
    constexpr int kReported = 5;
    ForEach(
        valid,
        [&](const QByteArray& bytes, const std::string& what) {
            ++copies;
            if (failing >= kReported)
                return;
            SCOPED_TRACE(what);
            const int partsBefore = FailureParts();
            AllocationWatch watch;
            try
            {
                read(bytes);
            }
            catch (const std::exception& e)
            {
                ADD_FAILURE() << "undocumented exception: " << e.what();
            }
            catch (...)
            {
                ADD_FAILURE() << "undocumented exception of an unknown type";
            }
            if (watch.Largest() > limits.allocationLimit)
                ADD_FAILURE() << "an allocation of " << watch.Largest() << " bytes for " << bytes.size()
                              << " bytes of input";
            // Report the first few damaged copies that fail, not thousands of them.
            if (FailureParts() > partsBefore)
                ++failing;
        },
        limits);
    return copies;
}

AllocationWatch::AllocationWatch()
{
#ifdef QUILLMARK_WATCH_ALLOCATIONS
    InstallHooks();
#endif
    if (g_watches.fetch_add(1) == 0)
        g_largest.store(0);
}

AllocationWatch::~AllocationWatch()
{
    g_watches.fetch_sub(1);
}

std::size_t AllocationWatch::Largest() const
{
    return g_largest.load();
}

bool AllocationWatch::Available()
{
#ifdef QUILLMARK_WATCH_ALLOCATIONS
    return true;
#else
    return false;
#endif
}
} // namespace DamagedInputs
