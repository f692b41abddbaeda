#pragma once
// Appends little-endian fields to a byte block; the counterpart of ByteReader.

#include "Ostra/WinTypes.h"
#include <QByteArray>
#include <QString>

class ByteWriter
{
public:
    explicit ByteWriter(QByteArray& out) : m_out(out) {}

    void WriteU8(BYTE value);
    void WriteU16(WORD value);
    void WriteU32(DWORD value);
    void WriteI32(LONG value);
    void WriteI64(LONGLONG value);
    void WriteDouble(double value);
    void WriteBytes(const QByteArray& bytes);
    void WriteZeros(qsizetype count);
    // u32 byte count, then the UTF-8 bytes.
    void WriteText(const QString& text);

private:
    QByteArray& m_out;
};
