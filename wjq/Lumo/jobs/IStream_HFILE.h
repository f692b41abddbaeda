#pragma once
// A stream over an open file, through which a flat spool page's preview is loaded straight from
// the spool header file. The stream does not own the file: whoever opened it closes it after the
// stream is gone. A limit, when given, is a file position where the data ends for this stream
// (the end of one preview), so a decoder never reads into the records that follow.

#include "platform/IStream.h"
#include "platform/FileHandle.h"

class IStream_HFILE : public IStream
{
public:
    // limit < 0: the data runs to the end of the file.
    explicit IStream_HFILE(FileDescriptor file, LONGLONG limit = -1) : m_file(file), m_limit(limit) {}

    // S_OK; at the limit or the end of the file fewer bytes (also none). A failed read gives the
    // HRESULT of the last error.
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    // Writes at the position; a failure gives the HRESULT of the last error.
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;
    // Moves the file position by the whole 64-bit offset from origin; the new position goes to
    // newPosition when given. A seek that fails (before the start, an unknown origin) answers its
    // HRESULT and leaves the position.
    HRESULT Seek(LONGLONG offset, int origin, ULONGLONG* newPosition) override;
    // Sets the file's size (the position moves there); a file opened for reading refuses.
    HRESULT SetSize(ULONGLONG size) override;
    // The file's size, or the limit when it is smaller.
    HRESULT GetSize(ULONGLONG* size) override;

private:
    FileDescriptor m_file;
    LONGLONG m_limit;
};
