#pragma once
// An archive over an open file, read and written through a buffer of its own: records are made of
// small fields, and one system call per field would cost more than the field. It starts at the
// file's own position and leaves the file at the archive's position when it is flushed or goes,
// so archives over one file may follow one another (not run interleaved). It never closes the
// file: whoever opened it closes it after the archive is gone.

#include "Ostra/Archive.h"
#include "platform/FileHandle.h"

#include <memory>

class ArchiveFile : public Archive
{
public:
    // The size of the buffer; reads and writes of at least this much go to the file directly.
    static constexpr unsigned kBufferSize = 64 * 1024;

    explicit ArchiveFile(FileDescriptor file) : m_file(file) {}
    // Writes what is still buffered and gives the file the archive's position; failures are lost
    // here, so writers call Flush first.
    ~ArchiveFile() override;
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    // Failures of the file calls raise Exception with HRESULT_FROM_WIN32 of the last error; a
    // failed write shows when its bytes go to the file (Flush, Seek, or a buffer that fills up).
    unsigned Read(void* buffer, unsigned size) override;
    unsigned Write(const void* buffer, unsigned size) override;
    LONG Seek(LONG offset, int origin) override;
    // Files are never resized through an archive: always raises Exception (E_UNEXPECTED), after
    // the buffered bytes went to the file.
    unsigned SetSize(unsigned size) override;
    // The file's size less the position; a file without a size (a pipe) raises Exception.
    ULONGLONG Remaining() override;

    // Writes the buffered bytes and gives the file the archive's position.
    void Flush();

    FileDescriptor File() const { return m_file; }

private:
    enum class Mode
    {
        Idle,    // nothing buffered: the file's position is the archive's
        Reading, // m_buffer[m_next, m_filled) was read from the file and not yet handed out
        Writing, // m_buffer[0, m_filled) waits to be written
    };

    void EnsureBuffer();
    void Fill();
    // The file's position as a 64-bit value (asked of the file once, then followed).
    LONGLONG FilePosition();
    // The archive's position: the file's less what is read ahead, plus what waits to be written.
    LONGLONG Position();

    FileDescriptor m_file;
    std::unique_ptr<char[]> m_buffer;
    Mode m_mode = Mode::Idle;
    unsigned m_next = 0;
    unsigned m_filled = 0;
    LONGLONG m_filePosition = -1; // unknown until asked
    LONGLONG m_fileSize = -1;     // as last asked of the file; -1 when it must be asked again
};
