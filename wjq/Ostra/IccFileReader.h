#pragma once
// The bytes of a profile file, read where the walk asks for them. Nothing is held in memory: the
// walk gets a buffer for each read.

#include "Ostra/IccReader.h"
#include "platform/FileOpen.h"
#include "platform/WinTypes.h"

#include <QString>

class iccFileReader : public fyx::iccReader
{
public:
    iccFileReader() = default;
    ~iccFileReader();
    iccFileReader(const iccFileReader&) = delete;
    iccFileReader& operator=(const iccFileReader&) = delete;

    // Opens an existing file for reading (closing any open before). False with the error kept
    // (GetError, and the thread's last error) when it cannot be opened.
    bool Open(const QString& path);

    // BufferWanted for a null buffer; ReadError when the seek or read fails (the error kept),
    // EndOfFile with ERROR_HANDLE_EOF when the file ends before count.
    int Read(std::uint32_t offset, std::uint8_t** buffer, std::uint32_t count) override;

    DWORD GetError() const { return m_error; }

private:
    FileDescriptor m_file = INVALID_FILE_DESCRIPTOR;
    DWORD m_error = 0;
};
