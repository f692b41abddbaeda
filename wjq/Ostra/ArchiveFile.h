#pragma once
// An archive over an open file. It follows the file's own position (several archives over one
// file share it) and never closes the file: whoever opened it closes it after the archive is gone.

#include "Ostra/Archive.h"
#include "platform/FileHandle.h"

class ArchiveFile : public Archive
{
public:
    explicit ArchiveFile(FileDescriptor file) : m_file(file) {}

    // Failures of the file calls raise Exception with HRESULT_FROM_WIN32 of the last error.
    unsigned Read(void* buffer, unsigned size) override;
    unsigned Write(const void* buffer, unsigned size) override;
    LONG Seek(LONG offset, int origin) override;
    // Files are never resized through an archive: always raises Exception (E_UNEXPECTED).
    unsigned SetSize(unsigned size) override;
    // The file's size less the position; a file without a size (a pipe) raises Exception.
    ULONGLONG Remaining() override;

    FileDescriptor File() const { return m_file; }

private:
    FileDescriptor m_file;
};
