// How long the settings file takes to write and to load at the size of a full set of settings
// (a few hundred values and the binary records of packs, look-up tables and hot folders).

#include "platform/Registry.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// main fills a Registry with 800 small values and two 64 KiB records, then times flushing after
// one change, changing a value without flushing, and loading the file. The writing Registry goes
// out of scope before the loads, which read the file it left at the same path.
double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillmark.reg"));
    constexpr int kRounds = 20;
    {
        Registry registry(path);
        for (int s = 0; s < 10; ++s)
            for (int i = 0; i < 40; ++i) {
                const QString section = QStringLiteral("Section %1").arg(s);
                registry.WriteProfileInt(section, QStringLiteral("Int%1").arg(i), i);
                registry.WriteProfileString(section, QStringLiteral("Text%1").arg(i), QStringLiteral("C:\\Prints\\%1").arg(i));
            }
        QByteArray blob;
        // The cast keeps the low byte. As 31 is odd, each run of 256 bytes holds every byte value
        // once, so the records contain zeros and control bytes too.
        for (int i = 0; i < 64 * 1024; ++i)
            blob.append(static_cast<char>(i * 31));
        registry.WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packs"), blob);
        registry.WriteProfileBinary(QStringLiteral("LUTs"), QStringLiteral("General"), blob);

        const auto start = Clock::now();
        for (int r = 0; r < kRounds; ++r) {
            // A new value each round gives every flush a change to write.
            registry.WriteProfileInt(QStringLiteral("General"), QStringLiteral("Round"), r);
            registry.Flush();
        }
        std::printf("flush of %lld bytes: %.2f ms each\n", static_cast<long long>(QFileInfo(path).size()),
                    MsSince(start) / kRounds);
        const auto small = Clock::now();
        for (int r = 0; r < 1000; ++r)
            registry.WriteProfileInt(QStringLiteral("General"), QStringLiteral("Round"), r);
        // This is the total, so the milliseconds printed equal microseconds per write.
        std::printf("1000 writes without a flush: %.3f ms\n", MsSince(small));
    }
    const auto start = Clock::now();
    for (int r = 0; r < kRounds; ++r) {
        // A fresh object each round, and one value read from it, so that the load is timed even if
        // it waits for the first access.
        Registry registry(path);
        (void)registry.GetProfileInt(QStringLiteral("General"), QStringLiteral("Round"), 0);
    }
    std::printf("load: %.2f ms each\n", MsSince(start) / kRounds);
    return 0;
}
