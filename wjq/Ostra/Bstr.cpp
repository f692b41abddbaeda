/*
 * Converts between text and a counted byte buffer that holds each UTF-16 unit low byte first,
 * whatever the machine's byte order; the factories clear the null flag even for empty input.
 */
#include "Ostra/Bstr.h"

Bstr Bstr::FromString(const CString& text)
{
    Bstr b;
    b.m_null = false;
    b.m_bytes.resize(text.size() * 2);
    for (int i = 0; i < text.size(); ++i) {
        const ushort u = text[i].unicode();
        // U+20AC is stored as the bytes AC 20.
        b.m_bytes[2 * i] = static_cast<char>(u & 0xFF);
        b.m_bytes[2 * i + 1] = static_cast<char>(u >> 8);
    }
    return b;
}

Bstr Bstr::FromBytes(const QByteArray& bytes)
{
    Bstr b;
    b.m_null = false;
    b.m_bytes = bytes;
    return b;
}

Bstr Bstr::Allocate(unsigned byteLength)
{
    Bstr b;
    b.m_null = false;
    b.m_bytes = QByteArray(static_cast<int>(byteLength), '\0');
    return b;
}

CString Bstr::ToString() const
{
    // Five bytes give two units.
    const int units = static_cast<int>(Length());
    CString text(units, Qt::Uninitialized);
    const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.constData());
    for (int i = 0; i < units; ++i)
        text[i] = QChar(static_cast<ushort>(p[2 * i] | p[2 * i + 1] << 8));
    return text;
}
