/*
 * Forwards archive calls to a shared stream object, turning failed HRESULTs into exceptions. Read
 * and Write pass back the stream's own byte counts, so a caller must compare them with what it
 * asked for.
 */
#include "Ostra/ArchiveStream.h"

ArchiveStream::ArchiveStream(StreamPtr stream)
    : m_stream(std::move(stream))
{
    if (!m_stream)
        ARCHIVE_THROW(E_POINTER);
}

unsigned ArchiveStream::Read(void* buffer, unsigned size)
{
    ULONG read = 0;
    const HRESULT hr = m_stream->Read(buffer, size, &read);
    if (FAILED(hr))
        ARCHIVE_THROW(hr);
    return read;
}

unsigned ArchiveStream::Write(const void* buffer, unsigned size)
{
    ULONG written = 0;
    const HRESULT hr = m_stream->Write(buffer, size, &written);
    if (FAILED(hr))
        ARCHIVE_THROW(hr);
    return written;
}

LONG ArchiveStream::Seek(LONG offset, int origin)
{
    ULONGLONG position = 0;
    const HRESULT hr = m_stream->Seek(static_cast<LONGLONG>(offset), origin, &position);
    if (FAILED(hr))
        ARCHIVE_THROW(hr);
    return static_cast<LONG>(static_cast<DWORD>(position));
}

unsigned ArchiveStream::SetSize(unsigned size)
{
    const HRESULT hr = m_stream->SetSize(static_cast<ULONGLONG>(size));
    if (FAILED(hr))
        ARCHIVE_THROW(hr);
    return size;
}

ULONGLONG ArchiveStream::Remaining()
{
    ULONGLONG size = 0;
    HRESULT hr = m_stream->GetSize(&size);
    if (FAILED(hr))
        ARCHIVE_THROW(hr);
    ULONGLONG position = 0;
    // Moving by 0 from the current position (origin 1) reports the position without disturbing the
    // stream's other holders.
    hr = m_stream->Seek(0, 1, &position);
    if (FAILED(hr))
        ARCHIVE_THROW(hr);
    // A position past the end gives 0 rather than a wrapped difference.
    return size > position ? size - position : 0;
}
