#pragma once
// A descriptor from OpenExistingFileForReading that is closed when the holder goes out of scope,
// unless it has been released to a new owner.

#include "platform/FileOpen.h"

class ScopedFile
{
public:
    explicit ScopedFile(FileDescriptor fd) : m_fd(fd) {}
    ~ScopedFile()
    {
        if (m_fd != INVALID_FILE_DESCRIPTOR)
            CloseFile(m_fd);
    }
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;

    bool IsValid() const { return m_fd != INVALID_FILE_DESCRIPTOR; }
    FileDescriptor Get() const { return m_fd; }
    // Hands the descriptor over; this holder no longer closes it.
    FileDescriptor Release()
    {
        const FileDescriptor fd = m_fd;
        m_fd = INVALID_FILE_DESCRIPTOR;
        return fd;
    }

private:
    FileDescriptor m_fd;
};
