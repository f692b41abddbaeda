#pragma once
// A stream over a block of memory that grows as it is written, as the system's streams over
// global memory are. Tests build job-file streams in one; callers take the bytes with Data().

#include "platform/IStream.h"
#include <QByteArray>

class MemoryStream : public IStream
{
public:
    // The largest size the stream grows to (a QByteArray's limit).
    static constexpr ULONGLONG MaxSize = 0x7FFFFFFF - 64;

    MemoryStream() = default;
    // Starts with a copy of data, positioned at its start.
    explicit MemoryStream(const QByteArray& data) : m_data(data) {}

    // S_FALSE when fewer than size bytes were left.
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    // Grows the block as needed (a gap after a seek past the end reads as zeros);
    // STG_E_MEDIUMFULL past MaxSize.
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;
    // STG_E_INVALIDFUNCTION for a position before the start or an unknown origin.
    HRESULT Seek(LONGLONG offset, int origin, ULONGLONG* newPosition) override;
    // STG_E_MEDIUMFULL past MaxSize. The position is left alone.
    HRESULT SetSize(ULONGLONG size) override;
    HRESULT GetSize(ULONGLONG* size) override;

    const QByteArray& Data() const { return m_data; }
    ULONGLONG Position() const { return m_position; }

private:
    QByteArray m_data;
    ULONGLONG m_position = 0;
};
