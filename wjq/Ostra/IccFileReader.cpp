/*
 * Serves a profile walk from an open file: each Read seeks to an absolute offset and fills the
 * caller's buffer completely or reports why not. Open must succeed first; the object owns the
 * descriptor and closes it on reopening and destruction.
 */
#include "Ostra/IccFileReader.h"

#include "platform/FileHandle.h"
#include "platform/Win32Error.h"

iccFileReader::~iccFileReader()
{
    if (m_file != INVALID_FILE_DESCRIPTOR)
        CloseFile(m_file);
}

bool iccFileReader::Open(const QString& path)
{
    if (m_file != INVALID_FILE_DESCRIPTOR)
    {
        CloseFile(m_file);
        m_file = INVALID_FILE_DESCRIPTOR;
    }
    m_file = OpenExistingFileForReading(path);
    if (m_file == INVALID_FILE_DESCRIPTOR)
    {
        m_error = GetLastError();
        return false;
    }
    return true;
}

int iccFileReader::Read(std::uint32_t offset, std::uint8_t** buffer, std::uint32_t count)
{
    // The file has no bytes in memory to lend, so the caller must allocate a buffer and call
    // again.
    if (!buffer || !*buffer)
        return BufferWanted;
    LONG high = 0;
    SetLastError(ERROR_SUCCESS); // a seek to 0xFFFFFFFF answers INVALID_SET_FILE_POINTER too
    // With a high part of 0, offsets from 0x80000000 up stay positive despite the cast to LONG.
    if (SetFilePointer(m_file, static_cast<LONG>(offset), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != ERROR_SUCCESS)
    {
        m_error = GetLastError();
        return ReadError;
    }
    std::uint8_t* target = *buffer;
    DWORD total = 0;
    // A read may deliver fewer bytes than asked for, so it continues until count is reached.
    while (total < count)
    {
        DWORD read = 0;
        if (!ReadFile(m_file, target + total, count - total, &read))
        {
            m_error = GetLastError();
            return ReadError;
        }
        if (read == 0)
        {
            m_error = ERROR_HANDLE_EOF;
            SetLastError(ERROR_HANDLE_EOF);
            return EndOfFile;
        }
        total += read;
    }
    return Done;
}
