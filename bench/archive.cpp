// Archive throughput: strings, integers and arrays written to and read from memory and file
// media. Prints MB/s for each; run with an argument to scale the amount of data (default 1).
// Small fields through a file must run at 100 MB/s or more (the file archive is buffered).

#include "Ostra/ArchiveFile.h"
#include "Ostra/ArchiveMemory.h"
#include "Ostra/SafeArray.h"
#include "Ostra/Variant.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// One kind of data as a matched pair: read must take back exactly what write laid down, in the
// same order and number, because both run on one archive with only a rewind between them. Each
// pair runs once per medium, so neither function may carry state over from an earlier call.
struct Workload
{
    const char* name;
    std::function<void(Archive&)> write;
    std::function<void(Archive&)> read;
};

// Decimal megabytes: 50,000,000 bytes in 250,000,000 ns is 50 / 0.25 = 200 MB/s. An interval too
// short for the timer to register gives 0 instead of a division by zero.
double MegabytesPerSecond(qint64 bytes, qint64 nanoseconds)
{
    return nanoseconds > 0 ? (bytes / 1e6) / (nanoseconds / 1e9) : 0.0;
}

void Report(const char* medium, const char* name, const char* direction, qint64 bytes, qint64 ns)
{
    std::printf("%-7s %-22s %-5s %10.1f MB/s  (%lld bytes)\n", medium, name, direction, MegabytesPerSecond(bytes, ns),
                static_cast<long long>(bytes));
}

void RunOnMemory(const Workload& w)
{
    ArchiveMemory ar(4000);
    QElapsedTimer timer;
    timer.start();
    w.write(ar);
    const qint64 writeNs = timer.nsecsElapsed();
    const qint64 bytes = ar.Length();
    // Without the rewind the read would begin where the write stopped. The timer restarts after
    // it, so the seek is not counted.
    ar.Seek(0, 0);
    timer.restart();
    w.read(ar);
    const qint64 readNs = timer.nsecsElapsed();
    Report("memory", w.name, "write", bytes, writeNs);
    Report("memory", w.name, "read", bytes, readNs);
}

void RunOnFile(const Workload& w)
{
    QTemporaryFile file;
    // A missing temporary file only skips this row; the run goes on and the exit code stays 0.
    if (!file.open()) {
        std::printf("file    %-22s cannot open a temporary file\n", w.name);
        return;
    }
    // The archive works on the handle that file owns, so file is declared first and thus destroyed
    // last.
    ArchiveFile ar(file.handle());
    QElapsedTimer timer;
    timer.start();
    w.write(ar);
    ar.Flush(); // the last buffer's write belongs to the time
    const qint64 writeNs = timer.nsecsElapsed();
    // A move of zero from the current position returns that position, which after writing from the
    // start is the number of bytes written.
    const qint64 bytes = ar.Seek(0, 1);
    ar.Seek(0, 0);
    timer.restart();
    w.read(ar);
    const qint64 readNs = timer.nsecsElapsed();
    Report("file", w.name, "write", bytes, writeNs);
    Report("file", w.name, "read", bytes, readNs);
}

// Takes a result of each read loop; a volatile store must be carried out, so the compiler cannot
// treat that result as unused.
volatile LONGLONG g_sink;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number, zero and negative values all become 1.
    const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;

    const int strings = 200000 * scale;
    const CString ascii = QStringLiteral("C:\\Hot folders\\Studio 4\\IMG_0042.JPG");
    const CString wide = QString::fromUtf8("Bestellung f\u00FCr M\u00FCller, Gr\u00F6\u00DFe 13\u00D718");
    const int integers = 2000000 * scale;
    const ULONG arrayBytes = 16u * 1024 * 1024;
    const int arrays = 8 * scale;

    const Workload workloads[] = {
        {"strings 8-bit",
         [&](Archive& ar) {
             for (int i = 0; i < strings; ++i)
                 ar.WriteString(ascii);
         },
         [&](Archive& ar) {
             CString s;
             for (int i = 0; i < strings; ++i)
                 ar.ReadString(s);
             g_sink = s.size();
         }},
        {"strings 16-bit",
         [&](Archive& ar) {
             for (int i = 0; i < strings; ++i)
                 ar.WriteString(wide);
         },
         [&](Archive& ar) {
             CString s;
             for (int i = 0; i < strings; ++i)
                 ar.ReadString(s);
             g_sink = s.size();
         }},
        {"integers 32-bit",
         [&](Archive& ar) {
             for (int i = 0; i < integers; ++i)
                 ar.WriteInt32(LONG(i));
         },
         [&](Archive& ar) {
             LONG v = 0;
             LONGLONG sum = 0;
             for (int i = 0; i < integers; ++i) {
                 ar.ReadInt32(v);
                 // Needs 64 bits: at scale 1 the values 0 to 1,999,999 add up to
                 // 1,999,999,000,000.
                 sum += v;
             }
             g_sink = sum;
         }},
        {"arrays UI1 16 MB",
         [&](Archive& ar) {
             // VT_ARRAY|VT_UI1 with one dimension; the system writes no VARIANTs, so the form is
             // laid down field by field as a client would.
             QByteArray data(static_cast<int>(arrayBytes), '\x5A');
             // The data block is filled once before this loop, so the write time includes one
             // fill, not one per array.
             for (int i = 0; i < arrays; ++i) {
                 ar.WriteInt16(WORD(VT_ARRAY | VT_UI1)).WriteInt16(WORD(VT_UI1)).WriteInt32(DWORD(1));
                 // The last field has to equal the length given to Write below, or ReadVariant
                 // would look for the next array at the wrong place.
                 ar.WriteInt32(LONG(0)).WriteInt32(DWORD(arrayBytes));
                 ar.Write(data.constData(), arrayBytes);
             }
         },
         [&](Archive& ar) {
             Variant v;
             for (int i = 0; i < arrays; ++i)
                 ar.ReadVariant(v);
             g_sink = static_cast<LONGLONG>(v.Array().DataSize());
         }},
    };

    for (const Workload& w : workloads) {
        // The workloads check no results themselves; an exception from either medium ends the
        // whole run with exit code 1, after the rows already printed.
        try {
            RunOnMemory(w);
            RunOnFile(w);
        } catch (const std::exception& e) {
            std::printf("%s failed: %s\n", w.name, e.what());
            return 1;
        }
    }
    return 0;
}
