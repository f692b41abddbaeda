/*
 * Creates GUIDs and converts them between fields, 16 bytes and text. The two forms order the
 * numbers differently: the bytes hold Data1 to Data3 lowest byte first, the text shows them
 * highest digit first, so the bytes of one must not be fed to the reader of the other.
 */
#include "Ostra/Guid.h"

#include <QRandomGenerator>

Guid Guid::Create()
{
    // A random (version 4) identity from the securely seeded generator: every new page and image
    // file takes one, and asking the system's source each time costs more than the page.
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    Guid g;
    g.Data1 = words[0];
    g.Data2 = static_cast<WORD>(words[1]);
    // Data2 took the low half of words[1]; this takes 12 bits of the high half and puts the
    // version, 4, in the top digit. 0xABCD1234 gives Data2 0x1234 and Data3 0x4BCD.
    g.Data3 = static_cast<WORD>(((words[1] >> 16) & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = static_cast<BYTE>(words[2 + i / 4] >> (8 * (i % 4)));
    // The top two bits become 10, the variant mark, so 0xFF turns into 0xBF.
    g.Data4[0] = static_cast<BYTE>((g.Data4[0] & 0x3F) | 0x80);
    return g;
}

std::array<BYTE, 16> Guid::ToBytes() const
{
    std::array<BYTE, 16> b{};
    // Shifts fix the order whatever the host's own: 0x12345678 is stored as 78 56 34 12.
    b[0] = static_cast<BYTE>(Data1);
    b[1] = static_cast<BYTE>(Data1 >> 8);
    b[2] = static_cast<BYTE>(Data1 >> 16);
    b[3] = static_cast<BYTE>(Data1 >> 24);
    b[4] = static_cast<BYTE>(Data2);
    b[5] = static_cast<BYTE>(Data2 >> 8);
    b[6] = static_cast<BYTE>(Data3);
    b[7] = static_cast<BYTE>(Data3 >> 8);
    for (int i = 0; i < 8; ++i)
        b[8 + i] = Data4[i];
    return b;
}

Guid Guid::FromBytes(const BYTE bytes[16])
{
    Guid g;
    g.Data1 = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
    g.Data2 = static_cast<WORD>(bytes[4] | bytes[5] << 8);
    g.Data3 = static_cast<WORD>(bytes[6] | bytes[7] << 8);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = bytes[8 + i];
    return g;
}

CString Guid::ToString() const
{
    // Each field is padded with zeros to its full width, which keeps the length at the 38
    // characters that Parse expects with braces.
    return QStringLiteral("{%1-%2-%3-%4%5-%6%7%8%9%10%11}")
        .arg(Data1, 8, 16, QLatin1Char('0'))
        .arg(Data2, 4, 16, QLatin1Char('0'))
        .arg(Data3, 4, 16, QLatin1Char('0'))
        .arg(Data4[0], 2, 16, QLatin1Char('0'))
        .arg(Data4[1], 2, 16, QLatin1Char('0'))
        .arg(Data4[2], 2, 16, QLatin1Char('0'))
        .arg(Data4[3], 2, 16, QLatin1Char('0'))
        .arg(Data4[4], 2, 16, QLatin1Char('0'))
        .arg(Data4[5], 2, 16, QLatin1Char('0'))
        .arg(Data4[6], 2, 16, QLatin1Char('0'))
        .arg(Data4[7], 2, 16, QLatin1Char('0'))
        .toUpper();
}

namespace {

int HexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

bool Guid::Parse(const CString& text, Guid& out)
{
    QStringView s(text);
    if (s.size() == 38) {
        if (s.front() != QLatin1Char('{') || s.back() != QLatin1Char('}'))
            return false;
        s = s.mid(1, 36);
    }
    if (s.size() != 36)
        return false;
    // Hex digits with dashes after the 8th, 12th, 16th and 20th digit.
    BYTE digits[16];
    int n = 0;
    for (int i = 0; i < 36; ++i) {
        // Positions in the text, dashes counted: the 8th digit is followed by index 8, the 12th by
        // index 13.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (s[i] != QLatin1Char('-'))
                return false;
            continue;
        }
        const int hi = HexDigit(s[i]);
        // Moves i on to the second digit of the pair, so each pass of the loop uses up two
        // characters and yields one byte.
        const int lo = ++i < 36 ? HexDigit(s[i]) : -1;
        if (hi < 0 || lo < 0 || i == 8 || i == 13 || i == 18 || i == 23)
            return false;
        digits[n++] = static_cast<BYTE>(hi << 4 | lo);
    }
    Guid g;
    // Highest byte first, unlike FromBytes: the text 12345678 gives 0x12345678 here, while
    // FromBytes makes 0x78563412 of the same four bytes.
    g.Data1 = DWORD(digits[0]) << 24 | DWORD(digits[1]) << 16 | DWORD(digits[2]) << 8 | digits[3];
    g.Data2 = static_cast<WORD>(digits[4] << 8 | digits[5]);
    g.Data3 = static_cast<WORD>(digits[6] << 8 | digits[7]);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = digits[8 + i];
    // Assigned only after the whole text has passed, which keeps out unchanged on failure.
    out = g;
    return true;
}

std::size_t std::hash<Guid>::operator()(const Guid& g) const noexcept
{
    std::size_t h = g.Data1;
    h = h * 31 + g.Data2;
    h = h * 31 + g.Data3;
    for (BYTE b : g.Data4)
        h = h * 31 + b;
    return h;
}
