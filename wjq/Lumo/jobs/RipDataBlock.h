#pragma once
// One block of a spool job's printer set-up data (RIP data): the bytes a client made for its
// printer, handed on unchanged, with the CRIPSpoolSource copy protocol.

#include <QByteArray>

class Archive;

class RipDataBlock
{
public:
    // Reads an int32 length and that many bytes. A length of 0 or below means no block. A length
    // beyond the data left raises Archive::EndOfFile before anything is allocated, so a damaged
    // job never hands the printer bytes that were not in the file. The block is unchanged when
    // anything raises.
    void Read(Archive& ar);

    // The block's length; the bytes go to buffer only when size is at least the length (a call
    // with size 0 asks for the length).
    int Copy(void* buffer, int size) const;

    int Length() const { return static_cast<int>(m_bytes.size()); }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};
