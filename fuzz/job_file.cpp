// Job-file recognition through the built-in readers of every kind: the bytes become the "@Header"
// stream of a compound job file (print and compound spool jobs) or, when the first byte is odd,
// a flat spool header file, and the file is opened as the queue opens dropped files.

#include "FuzzSupport.h"

#include "Lumo/jobs/OpenJobFile.h"
#include "platform/CompoundFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

QTemporaryDir* g_dir = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::EnsureQt();
    g_dir = new QTemporaryDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || !g_dir->isValid())
        return 0;
    const QByteArray header = FuzzSupport::Bytes(data + 1, size - 1);
    QString path;
    if (data[0] & 1)
    {
        path = g_dir->filePath(QStringLiteral("job.spl"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(header) != header.size())
            return 0;
    }
    else
    {
        path = g_dir->filePath(QStringLiteral("job.zqm"));
        CompoundFileWriter writer;
        if (FAILED(writer.Create(path)) || FAILED(writer.WriteStream(QStringLiteral("@Header"), header)) ||
            FAILED(writer.CreateStorage(QStringLiteral("@Images"))) || FAILED(writer.Close()))
            return 0;
    }
    OpenJobFile(path);
    return 0;
}
