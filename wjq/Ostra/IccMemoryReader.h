#pragma once
// The bytes of a profile held in memory (a profile embedded in a job file before it is written
// out, fixtures). The walk reads the reader's own bytes without copying them.

#include "Ostra/IccReader.h"

#include <QByteArray>

class IccMemoryReader : public fyx::iccReader
{
public:
    explicit IccMemoryReader(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // Points a null buffer at the bytes; EndOfFile when they end before count.
    int Read(std::uint32_t offset, std::uint8_t** buffer, std::uint32_t count) override;

private:
    QByteArray m_bytes;
};
