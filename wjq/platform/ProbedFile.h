#pragma once
// A file that the probe found free of writers, kept open for the readers that look at it next: the
// job-file check and the picture header read go through this one descriptor and share its first
// read, so a new file in a hot folder costs one open. Reads past the first bytes go to the file at
// their offset. Read-only; not for use on two threads at once.

#include "platform/FileHandle.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

class ProbedFile : public QIODevice
{
public:
    // How much the first read takes: every header the job-file check needs and most picture
    // headers.
    static constexpr int kHeadSize = 4096;

    // Takes fd (open for reading on path's regular file of size bytes); closes it when it goes.
    ProbedFile(const QString& path, FileDescriptor fd, qint64 size);
    ~ProbedFile() override;
    ProbedFile(const ProbedFile&) = delete;
    ProbedFile& operator=(const ProbedFile&) = delete;

    // Opens path for reading without asking about writers; null with the last error set when it
    // cannot be opened or is no regular file.
    static std::unique_ptr<ProbedFile> Open(const QString& path);

    const QString& Path() const { return m_path; }
    // The first kHeadSize bytes of the file (fewer for a shorter file), read once.
    const QByteArray& Head() const;

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QString m_path;
    FileDescriptor m_fd;
    qint64 m_size;
    mutable QByteArray m_head;
    mutable bool m_headRead = false;
};
