#pragma once
// What the benchmarks measure with: the peak memory of this process and of the tools run beside
// it, the tools' wall time, and the look-up table that the print paths apply.

#include "imaging/LutTable.h"
#include "imaging/LutTableVariant.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <sys/resource.h>

// A gamma of 1.1 on each of three channels.
inline Variant GammaTable()
{
    LutTable table;
    table.entries = 256;
    table.channels = 3;
    for (int c = 0; c < 3; ++c)
        for (int e = 0; e < 256; ++e)
            table.bytes.append(static_cast<char>(std::lround(255 * std::pow(e / 255.0, 1 / 1.1))));
    return LutTableVariant::FromTable(table);
}

// Starts the peak of this process anew (Linux), so that making the input does not count.
inline void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The peak resident size since ResetPeak; getrusage keeps the peak of the whole life.
inline double PeakSelfMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

inline double PeakMegabytes(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Runs the commands one after the other; the total seconds, or a negative value on failure.
inline double RunTools(const QList<QStringList>& commands)
{
    QElapsedTimer timer;
    timer.start();
    for (const QStringList& command : commands) {
        QProcess process;
        process.start(command.first(), command.mid(1));
        if (!process.waitForFinished(300000) || process.exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(command.join(' ')),
                         process.readAllStandardError().constData());
            return -1;
        }
    }
    return timer.nsecsElapsed() / 1e9;
}
