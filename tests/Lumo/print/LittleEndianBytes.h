#pragma once
// Expected record bytes spelled out field by field, independent of the archive under test.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>

class LittleEndianBytes
{
public:
    LittleEndianBytes& u8(std::uint8_t v)
    {
        bytes.append(static_cast<char>(v));
        return *this;
    }
    LittleEndianBytes& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    LittleEndianBytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    LittleEndianBytes& u64(std::uint64_t v) { return u32(static_cast<std::uint32_t>(v)).u32(static_cast<std::uint32_t>(v >> 32)); }
    LittleEndianBytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    LittleEndianBytes& f32(float v)
    {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return u32(u);
    }
    LittleEndianBytes& f64(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        return u64(u);
    }
    // Archive strings: 8-bit with a one-byte length when short and plain, else FF FE FF and UTF-16.
    LittleEndianBytes& str(const QString& s)
    {
        bool wide = false;
        for (QChar c : s)
            wide = wide || c.unicode() >= 0x80;
        if (!wide) {
            u8(static_cast<std::uint8_t>(s.size()));
            for (QChar c : s)
                u8(static_cast<std::uint8_t>(c.unicode()));
        } else {
            u8(0xFF).u16(0xFFFE).u8(static_cast<std::uint8_t>(s.size()));
            for (QChar c : s)
                u16(c.unicode());
        }
        return *this;
    }
    LittleEndianBytes& raw(const QByteArray& b)
    {
        bytes.append(b);
        return *this;
    }

    QByteArray bytes;
};
