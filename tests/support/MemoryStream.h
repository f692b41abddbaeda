#pragma once
// A growable in-memory stream for tests that hand streams to the imaging components.

#include "Ostra/IStream.h"

#include <QByteArray>

class MemoryStream : public IStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(QByteArray data) : m_data(std::move(data)) {}

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;
    HRESULT Seek(LONGLONG offset, int origin, ULONGLONG* newPosition) override;
    HRESULT SetSize(ULONGLONG size) override;
    HRESULT GetSize(ULONGLONG* size) override;

    const QByteArray& Data() const { return m_data; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};
