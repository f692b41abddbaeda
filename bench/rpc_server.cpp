// How many print-settings fetches per second the client-interface server answers with 1, 8 and
// 64 clients at once, on a local socket of its own (a bitmap-output configuration with a 64 KiB
// output profile, built afresh for every fetch), and whether its memory grows over the run: the
// resident size after a warm-up and after each round are printed.

#include "Lumo/engine/CRIPServerTask.h"
#include "Lumo/engine/ConfiguredPrintSettings.h"
#include "Lumo/engine/PrintSettings.h"
#include "Lumo/engine/RIPClient.h"
#include "Lumo/engine/RIPInterface.h"
#include "Lumo/print/PlugInLoader.h"
#include "Lumo/print/PrintConfig.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// main starts the server on a socket in a temporary directory and loads it through Round, whose
// threads each hold their own client and connection. A thread fetches until a common end time and
// compares each block's size with a sample built from the same source. The resident size is read
// from Linux's /proc, with -1 for unreadable, and printed between rounds to show growth. The
// profile must be written before the sample is built, and the server started before the first
// Round.
long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Fetches from clients threads for the time given; returns the fetches answered with the
// expected block size, or -1 when any fetch failed.
long Round(const QString& folder, int clients, std::chrono::milliseconds length, int expectedSize)
{
    std::atomic<long> fetched{0};
    std::atomic<bool> failed{false};
    // Fixed before the threads start, so connecting uses up part of the time and all clients stop
    // at the same moment.
    const auto end = Clock::now() + length;
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&] {
            RIPClient client;
            ULONGLONG handle = 0;
            short status = 0;
            if (client.Open(folder) != RPC_S_OK || client.ConnectClient("bench", "1", handle, status) != RPC_S_OK)
            {
                // One failure spoils the whole round, but the other threads carry on until the end
                // time.
                failed = true;
                return;
            }
            QByteArray block;
            // The time is checked only between fetches, so the last one may finish late. That is
            // why main divides by the measured seconds and not by 1.5.
            while (Clock::now() < end)
            {
                if (client.GetPrintSettings(handle, block, status) != RPC_S_OK || block.size() != expectedSize)
                {
                    failed = true;
                    return;
                }
                ++fetched;
            }
            // Without this the connection count main prints after each round could not be expected
            // to return to zero.
            client.DisconnectClient(handle, status);
        });
    // The threads use this function's locals by reference, so all must have ended before the total
    // is read and the function returns.
    for (std::thread& thread : threads)
        thread.join();
    return failed ? -1 : fetched.load();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    {
        // The block closes the file, so its 64 KiB are on disk before the settings are built from
        // it.
        QFile profile(dir.filePath(QStringLiteral("printer.icc")));
        profile.open(QIODevice::WriteOnly);
        profile.write(QByteArray(64 * 1024, '\x42'));
    }
    PrintConfig edited;
    edited.ToWhat = 1;
    edited.IcmProfileBitmap = QStringLiteral("printer.icc");
    edited.FilenamePathBitmap = QStringLiteral("/srv/prints");
    CColorManagement colour;
    CColorManagement::Settings on;
    on.Enabled = true;
    colour.SetSettings(std::make_shared<const CColorManagement::Settings>(on));

    PlugInLoader loader{QStringList()};
    Registry registry(dir.filePath(QStringLiteral("bench.reg")));
    // Resolves a profile name inside the temporary directory, so "printer.icc" finds the file
    // written above. The lambda refers to dir, which must outlive the source.
    PrintSettingsServices services{loader, registry, [&](const CString& name) { return dir.filePath(name); }};
    auto source = std::make_shared<ConfiguredPrintSettings>(edited, colour, services);

    PrintSettings sample;
    source->BuildPrintSettings(sample);
    const int expectedSize = int(sample.Length());

    ClientConnections connections;
    RpcServer::Options options;
    // The clients open this same folder to find the socket.
    options.directory = dir.path();
    CRIPServerTask task(nullptr, QString::fromLatin1(RIPInterface::SocketName), source, connections, options);
    task.StartServer();
    if (task.StartResult() != RPC_S_OK)
    {
        std::fprintf(stderr, "the server did not start (%u)\n", unsigned(task.StartResult()));
        return 1;
    }

    // The result is not used: this round lets first-time allocations happen before the baseline is
    // printed, so that they do not look like growth.
    Round(dir.path(), 8, std::chrono::milliseconds(300), expectedSize);
    std::printf("block of %d bytes; resident after warm-up: %ld KiB\n", expectedSize, ResidentKiB());
    // The second pass repeats the same loads, so sizes at equal client counts can be compared; a
    // steady rise from pass 1 to pass 2 would point to a leak.
    for (int pass = 0; pass < 2; ++pass)
        for (const int clients : {1, 8, 64})
        {
            const auto start = Clock::now();
            const long fetched = Round(dir.path(), clients, std::chrono::milliseconds(1500), expectedSize);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (fetched < 0)
            {
                std::fprintf(stderr, "a fetch failed with %d clients\n", clients);
                return 1;
            }
            std::printf("pass %d, %2d clients: %8.0f fetches/s; resident %ld KiB; connections left %d\n", pass + 1,
                        clients, double(fetched) / seconds, ResidentKiB(), connections.Count());
        }
    task.StopServer();
    return 0;
}
