#pragma once
// Deterministic damage for the suites of damaged input: from one valid input, every cut, every
// byte flipped or overwritten with 0x00, 0xFF, 0x7F or 0x80, and huge 32-bit values written over
// every position (so whatever length or count field lies there claims too much). Inputs larger
// than the limits are cut at a stride and damaged at a seeded sample of positions, so a suite's
// work stays bounded whatever its input's size.
//
//   DamagedInputs::ExpectOnlyCleanFailures(valid, [](const QByteArray& bytes) {
//       try { Read(bytes); } catch (const Archive::Exception&) {}   // the documented failures
//   });

#include <QByteArray>
#include <cstddef>
#include <functional>
#include <string>

namespace DamagedInputs
{
struct Limits
{
    // Inputs up to this many bytes are damaged at every position and cut at every length.
    int everyPositionUpTo = 2048;
    // Larger inputs: this many positions (seeded) and about as many cuts (at a stride).
    int sampledPositions = 512;
    unsigned seed = 1;
    // The largest single allocation a reader may make for one damaged input. Only the sanitizer
    // builds can tell (AllocationWatch); elsewhere it is not checked.
    std::size_t allocationLimit = std::size_t(16) << 20;
};

// Calls visit with each damaged copy of valid and a description of the damage ("cut to 17",
// "0xff at 3", "0x7fffffff at 8").
void ForEach(const QByteArray& valid, const std::function<void(const QByteArray&, const std::string&)>& visit,
             const Limits& limits = Limits());

// Runs read on every damaged copy. read catches the failures its reader documents; an exception
// that escapes it, or an allocation beyond the limit, fails the test with the damage named. Stops
// reporting after a few failures. Returns the number of copies read.
int ExpectOnlyCleanFailures(const QByteArray& valid, const std::function<void(const QByteArray&)>& read,
                            const Limits& limits = Limits());

// The largest single allocation made on any thread while one watch is alive. Only the builds with
// AddressSanitizer can see allocations; elsewhere Largest() stays 0 and Available() is false.
class AllocationWatch
{
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    std::size_t Largest() const;
    static bool Available();
};
} // namespace DamagedInputs
