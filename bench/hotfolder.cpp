// Times one hot-folder pass over a folder of 10,000 files, per file: when every file is new (each
// is probed for a writer, tried as a job file and read as a bitmap into a page), when every file
// has been seen before (the pass that runs every minute on a busy folder), and when the files are
// no pictures (they stay new and are tried again in every pass).
//
//   bench_hotfolder [count]
//
// Every pass is timed twice: with the system's file probe, and with a probe that finds every file
// settled at once, which leaves the cost of the scan and the readers alone.

#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/HotFolderScan.h"
#include "Lumo/jobs/HotFolderStates.h"
#include "platform/FileProbe.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace
{
// Counts what the pass hands on and lets go of it at once, as the main window would take it.
class CountingSink : public HotFolderScan::Sink
{
public:
    void PushFoundPages(const SourcePages& found) override { pages += found.pages.size(); }
    void PushFoundBatch(std::shared_ptr<CBatch>, const SourcePages& found) override { pages += found.pages.size(); }
    int pages = 0;
};

class SettledProbe : public FileProbe
{
public:
    bool CanOpenWithNoWriter(const QString&) override { return true; }
};

// count files named by pattern with the given bytes, last written an hour ago, so the real probe
// takes them as settled on its first look.
bool Fill(const QString& folder, int count, const char* pattern, const QByteArray& bytes)
{
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (int i = 0; i < count; ++i) {
        QFile f(folder + QLatin1Char('/') + QString::asprintf(pattern, i));
        // Flushed before the time is set, or the buffered write would make it now again.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush() ||
            !f.setFileTime(old, QFileDevice::FileModificationTime))
            return false;
    }
    return true;
}

// One pass over folder; prints the time per file.
void Pass(const char* what, HotFolderStates& states, const HotFolder& folder, int count)
{
    CountingSink sink;
    HotFolderScan scan(states, CPacks(), sink, {}, {});
    QElapsedTimer timer;
    timer.start();
    scan.Run({folder});
    const double us = timer.nsecsElapsed() / 1e3;
    std::printf("%-34s %8.1f ms %8.2f us/file  (%d pages)\n", what, us / 1e3, us / count, sink.pages);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    QTemporaryDir root;
    if (!root.isValid())
        return 1;

    QImage picture(64, 48, QImage::Format_RGB888);
    picture.fill(qRgb(200, 120, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    HotFolder folder;
    folder.batchPrinting = false; // every new page is handed on in the pass that finds it
    folder.action = 0;            // the files stay where they are

    folder.path = root.filePath(QStringLiteral("pictures"));
    QDir().mkpath(folder.path);
    if (!Fill(folder.path, count, "photo%05d.png", png)) {
        std::fprintf(stderr, "cannot write the pictures\n");
        return 1;
    }
    folder.path = root.filePath(QStringLiteral("notes"));
    QDir().mkpath(folder.path);
    if (!Fill(folder.path, count, "note%05d.txt", QByteArray(512, 'x'))) {
        std::fprintf(stderr, "cannot write the notes\n");
        return 1;
    }
    const QString pictures = root.filePath(QStringLiteral("pictures"));
    const QString notes = folder.path;

    SettledProbe settled;
    for (FileProbe* probe : {static_cast<FileProbe*>(nullptr), static_cast<FileProbe*>(&settled)}) {
        FileProbe::Scoped installed(probe);
        std::printf("%d files, %s\n", count, probe ? "every file settled (scan alone)" : "system probe");
        folder.path = pictures;
        HotFolderStates states;
        Pass("new pictures", states, folder, count);
        Pass("already seen", states, folder, count);

        // A batch-printing folder holds its pages pending while the quiet time runs: the seen
        // pass also walks the pending entries.
        HotFolder batch = folder;
        batch.batchPrinting = true;
        batch.closeAfterInactivity = false;
        HotFolderStates batchStates;
        Pass("new pictures, held in a batch", batchStates, batch, count);
        Pass("already seen, batch pending", batchStates, batch, count);

        folder.path = notes;
        HotFolderStates noteStates;
        Pass("no pictures (tried every pass)", noteStates, folder, count);
        Pass("no pictures, again", noteStates, folder, count);
    }
    return 0;
}
