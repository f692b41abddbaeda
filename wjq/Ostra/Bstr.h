#pragma once
// A BSTR: a counted run of bytes, usually UTF-16 text, whose byte length may be odd. A null BSTR
// (no string at all) is distinct from an empty one, as records and callers tell them apart.

#include "platform/WinTypes.h"
#include <QByteArray>

class Bstr
{
public:
    // The null BSTR.
    Bstr() = default;

    // The text as UTF-16LE; an empty text gives an empty, not a null, BSTR.
    static Bstr FromString(const CString& text);
    // Exactly these bytes (an empty array gives an empty BSTR).
    static Bstr FromBytes(const QByteArray& bytes);
    // byteLength zero bytes, for a reader to fill through Data().
    static Bstr Allocate(unsigned byteLength);

    bool IsNull() const { return m_null; }
    unsigned ByteLength() const { return static_cast<unsigned>(m_bytes.size()); }
    // Whole UTF-16 units; an odd last byte is not counted.
    unsigned Length() const { return ByteLength() / 2; }
    const QByteArray& Bytes() const { return m_bytes; }
    char* Data() { return m_bytes.data(); }
    // The units as text (null and empty both give an empty text).
    CString ToString() const;

    // Null equals only null; otherwise the bytes compare.
    friend bool operator==(const Bstr& a, const Bstr& b) { return a.m_null == b.m_null && a.m_bytes == b.m_bytes; }
    friend bool operator!=(const Bstr& a, const Bstr& b) { return !(a == b); }

private:
    bool m_null = true;
    QByteArray m_bytes;
};
