// Times hot-folder passes per file, beside what the system needs at the least for the same work:
//
//   - new pictures: each file is probed for a writer, checked for a job file and its header read
//     into a page; beside the floor of one open, lock, read and close per file (a small loop here);
//   - no pictures: the same for files that are neither job files nor pictures (they stay new and
//     are looked at in every pass), beside the same floor;
//   - already seen: the pass that runs every minute on a busy folder, beside `find -printf` of the
//     same folder (one listing with sizes and times);
//   - the same in a batch-printing folder, whose pages stay pending while the quiet time runs.
//
//   bench_hotfolder [count ...]      (default 1000 10000 50000: the figures must stay linear)

#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/HotFolderScan.h"
#include "Lumo/jobs/HotFolderStates.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace
{
// Counts what the pass hands on and keeps it, as the task's found queue does until the main
// window takes it: the pages are let go of after the timing, not inside the pass.
class CountingSink : public HotFolderScan::Sink
{
public:
    void PushFoundPages(const SourcePages& found) override { Keep(found); }
    void PushFoundBatch(std::shared_ptr<CBatch>, const SourcePages& found) override { Keep(found); }
    int pages = 0;

private:
    void Keep(const SourcePages& found)
    {
        pages += found.pages.size();
        kept.push_back(found);
    }
    std::vector<SourcePages> kept;
};

// count files named by pattern with the given bytes, last written an hour ago, so the probe
// takes them as settled on its first look.
bool Fill(const QString& folder, int count, const char* pattern, const QByteArray& bytes)
{
    QDir().mkpath(folder);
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

// One pass over folder in microseconds per file.
double Pass(HotFolderStates& states, const HotFolder& folder, int count, int* pages = nullptr)
{
    CountingSink sink;
    HotFolderScan scan(states, CPacks(), sink, {}, {});
    QElapsedTimer timer;
    timer.start();
    scan.Run({folder});
    const double us = timer.nsecsElapsed() / 1e3 / count;
    if (pages)
        *pages = sink.pages;
    return us;
}

// The least a pass over new files must do: list the folder, then per file open, lock, read its
// first block and close. Microseconds per file.
double Floor(const QString& folder, int count)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList names = QDir(folder).entryList(QDir::Files);
    char block[4096];
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::read(fd, block, sizeof block) < 0)
            std::fprintf(stderr, "read failed\n");
        ::close(fd);
    }
    return timer.nsecsElapsed() / 1e3 / count;
}

// `find -printf` listing the folder with sizes and times. Microseconds per file; 0 without find.
double Find(const QString& folder, int count)
{
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    find.start(QStringLiteral("find"), {folder, "-maxdepth", "1", "-type", "f", "-printf", "%f %s %T@\\n"});
    if (!find.waitForFinished(60000) || find.exitCode() != 0)
        return 0;
    return timer.nsecsElapsed() / 1e3 / count;
}

void Row(const char* what, double us, double reference, const char* against)
{
    std::printf("  %-32s %8.2f us/file", what, us);
    if (reference > 0)
        std::printf("   %5.2fx %s", us / reference, against);
    std::printf("\n");
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << std::max(1, std::atoi(argv[i]));
    if (counts.isEmpty())
        counts = {1000, 10000, 50000};

    QImage picture(64, 48, QImage::Format_RGB888);
    picture.fill(qRgb(200, 120, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    for (const int count : counts) {
        QTemporaryDir root;
        const QString pictures = root.filePath(QStringLiteral("pictures"));
        const QString notes = root.filePath(QStringLiteral("notes"));
        if (!root.isValid() || !Fill(pictures, count, "photo%05d.png", png) ||
            !Fill(notes, count, "note%05d.txt", QByteArray(512, 'x'))) {
            std::fprintf(stderr, "cannot write the files\n");
            return 1;
        }
        HotFolder folder;
        folder.batchPrinting = false; // every new page is handed on in the pass that finds it
        folder.action = 0;            // the files stay where they are
        folder.path = pictures;

        // Warm the caches the passes meet (directory entries, inodes) the same for every figure.
        Floor(pictures, count);
        Floor(notes, count);
        const double floor = Floor(pictures, count);
        const double find = Find(pictures, count);
        std::printf("%d files: floor (open, lock, read, close) %.2f us/file, find -printf %.2f us/file\n", count,
                    floor, find);

        HotFolderStates states;
        int pages = 0;
        const double fresh = Pass(states, folder, count, &pages);
        if (pages != count)
            std::fprintf(stderr, "only %d of %d pictures became pages\n", pages, count);
        Row("new pictures", fresh, floor, "the floor");
        Row("already seen", Pass(states, folder, count), find, "find -printf");

        HotFolder batch = folder;
        batch.batchPrinting = true;
        batch.closeAfterInactivity = false;
        HotFolderStates batchStates;
        Row("new pictures, held in a batch", Pass(batchStates, batch, count), floor, "the floor");
        Row("already seen, batch pending", Pass(batchStates, batch, count), find, "find -printf");

        folder.path = notes;
        HotFolderStates noteStates;
        const double noteFloor = Floor(notes, count);
        Row("no pictures (new in every pass)", Pass(noteStates, folder, count), noteFloor, "the floor");
        Row("no pictures, again", Pass(noteStates, folder, count), noteFloor, "the floor");
        std::fflush(stdout);
    }
    return 0;
}
