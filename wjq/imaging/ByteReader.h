#pragma once
// Reads little-endian fields from a block of bytes without ever reading past its end. Every read
// reports failure instead of throwing, and a failed read leaves the reader failed, so a record can
// be read field by field and checked once at the end.

#include "Ostra/WinTypes.h"
#include <QByteArray>
#include <QString>

class ByteReader
{
public:
    explicit ByteReader(const QByteArray& data, qsizetype offset = 0);

    // Bytes not yet read (0 once the reader has failed).
    qsizetype Remaining() const;
    qsizetype Position() const { return m_pos; }
    bool Failed() const { return m_failed; }
    bool AtEnd() const { return Remaining() == 0; }

    bool ReadU8(BYTE& value);
    bool ReadU16(WORD& value);
    bool ReadU32(DWORD& value);
    bool ReadI32(LONG& value);
    bool ReadI64(LONGLONG& value);
    bool ReadDouble(double& value);
    // Copies count bytes; fails (reading nothing) when fewer are left.
    bool ReadBytes(qsizetype count, QByteArray& out);
    // Skips count bytes; fails when fewer are left.
    bool Skip(qsizetype count);
    // A text: u32 byte count, then that many bytes of UTF-8. Fails when the count exceeds what is
    // left or maxBytes.
    bool ReadText(QString& text, qsizetype maxBytes = 1 << 20);
    // A count that will be followed by count records of at least minRecordBytes each: fails when
    // the rest of the data cannot hold them, so no caller allocates for a hostile count.
    bool ReadCount(DWORD& count, qsizetype minRecordBytes);

private:
    bool Take(qsizetype size, const char*& at);

    const QByteArray& m_data;
    qsizetype m_pos;
    bool m_failed = false;
};
