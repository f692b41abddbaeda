/*
 * Reads one stream of a compound file through libgsf. Each object holds its own position and a
 * size taken at construction, while the lock in the shared CompoundFile serializes the library
 * calls made by Read and the destructor. Read clamps the request to what is left, seeks, copies,
 * and advances only on success; Write and SetSize refuse.
 */
#include <gsf/gsf.h>

#include "platform/StorageStream.h"

#include "platform/CompoundFile.h"

#include <algorithm>

StorageStream::StorageStream(std::shared_ptr<const CompoundFile> file, GsfInput* input, QString name)
    : m_file(std::move(file)), m_input(input), m_name(std::move(name))
{
    const gsf_off_t size = gsf_input_size(m_input);
    m_size = size > 0 ? static_cast<ULONGLONG>(size) : 0;
}

StorageStream::~StorageStream()
{
    // The guard ends with this body, before m_file is released, so the mutex outlives its use even
    // when this stream holds the last reference.
    std::lock_guard<std::mutex> guard(m_file->m_lock);
    g_object_unref(m_input);
}

HRESULT StorageStream::Read(void* buffer, ULONG size, ULONG* read)
{
    if (read)
        *read = 0;
    if (size == 0 || m_position >= m_size)
        return S_OK;
    if (!buffer)
        return STG_E_INVALIDPOINTER;
    // With m_size 100 and m_position 90, a request for 64 bytes gives 10. The result never exceeds
    // size, so the cast to ULONG loses nothing.
    const ULONG count = static_cast<ULONG>(std::min<ULONGLONG>(size, m_size - m_position));
    {
        std::lock_guard<std::mutex> guard(m_file->m_lock);
        // Other streams of the file move the library's shared position, so seek before every read.
        if (gsf_input_seek(m_input, static_cast<gsf_off_t>(m_position), G_SEEK_SET))
            return STG_E_READFAULT;
        if (!gsf_input_read(m_input, count, static_cast<guint8*>(buffer)))
            return STG_E_READFAULT;
    }
    m_position += count;
    if (read)
        *read = count;
    return S_OK;
}

HRESULT StorageStream::Write(const void*, ULONG, ULONG* written)
{
    if (written)
        *written = 0;
    return STG_E_ACCESSDENIED;
}

HRESULT StorageStream::Seek(LONGLONG offset, int origin, ULONGLONG* newPosition)
{
    ULONGLONG base = 0;
    switch (origin)
    {
    case 0:
        base = 0;
        break;
    case 1:
        base = m_position;
        break;
    case 2:
        base = m_size;
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    ULONGLONG target = 0;
    if (offset < 0)
    {
        // Offset -5 gives -(-4) + 1 = 5, so from a base of 100 the target is 95.
        const ULONGLONG back = static_cast<ULONGLONG>(-(offset + 1)) + 1; // no overflow at INT64_MIN
        if (back > base)
            return STG_E_INVALIDFUNCTION;
        target = base - back;
    }
    else
    {
        const ULONGLONG forward = static_cast<ULONGLONG>(offset);
        if (forward > ~ULONGLONG(0) - base)
            return STG_E_INVALIDFUNCTION;
        target = base + forward;
    }
    m_position = target;
    if (newPosition)
        *newPosition = m_position;
    return S_OK;
}

HRESULT StorageStream::SetSize(ULONGLONG)
{
    return STG_E_ACCESSDENIED;
}

HRESULT StorageStream::GetSize(ULONGLONG* size)
{
    if (!size)
        return STG_E_INVALIDPOINTER;
    *size = m_size;
    return S_OK;
}
