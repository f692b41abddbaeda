/*
 * Builds ICC profile bytes in memory, with every number big-endian. DescTag, TextTag and MlucTag
 * each return the data of one tag; wrapped in a Tag, it goes to Profile, which lays out header,
 * tag table and data. The append helpers grow an array, while PutU32 overwrites bytes that are
 * already there.
 */
#include "IccProfileFixture.h"



namespace IccProfileFixture
{
namespace
{
void appendU32(QByteArray& bytes, std::uint32_t value)
{
    bytes.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}
void appendU16(QByteArray& bytes, std::uint16_t value)
{
    bytes.append(char(value >> 8)).append(char(value));
}
void appendUnits(QByteArray& bytes, const QString& text)
{
    for (QChar c : text)
        appendU16(bytes, c.unicode());
}
// Reads exactly four characters, so the text needs at least that many: "acsp" gives 0x61637370.
// The cast through uint8_t keeps a negative char from spreading its sign into the higher bytes.
std::uint32_t sig(const char* text)
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}
} // namespace

void PutU32(QByteArray& bytes, int offset, std::uint32_t value)
{
    bytes[offset] = char(value >> 24);
    bytes[offset + 1] = char(value >> 16);
    bytes[offset + 2] = char(value >> 8);
    bytes[offset + 3] = char(value);
}

QByteArray Profile(const char* profileClass, const char* colorSpace, const QVector<Tag>& tags)
{
    QByteArray bytes(128, '\0');
    PutU32(bytes, 8, 0x02100000);
    PutU32(bytes, 12, sig(profileClass));
    PutU32(bytes, 16, sig(colorSpace));
    PutU32(bytes, 20, sig("XYZ "));
    PutU32(bytes, 36, sig("acsp"));
    appendU32(bytes, std::uint32_t(tags.size()));
    QByteArray data;
    // Tag data starts after the 128-byte header, the 4-byte count and 12 bytes per table entry: at
    // 156 for two tags. That is always a multiple of 4, so padding data alone keeps the tags
    // aligned in the file.
    std::uint32_t offset = 132 + 12 * std::uint32_t(tags.size());
    for (const Tag& tag : tags)
    {
        appendU32(bytes, tag.signature);
        appendU32(bytes, offset + std::uint32_t(data.size()));
        // The size leaves out the padding: a 13-byte tag is listed as 13 but takes up 16.
        appendU32(bytes, std::uint32_t(tag.bytes.size()));
        data.append(tag.bytes);
        while (data.size() % 4)
            data.append('\0');
    }
    bytes.append(data);
    // Written last, because the total size is known only once the data is in place.
    PutU32(bytes, 0, std::uint32_t(bytes.size()));
    return bytes;
}

QByteArray DescTag(const QByteArray& ascii, const QString& unicode, bool noAscii)
{
    // The explicit length keeps the four zero bytes, at which a plain C string would end.
    QByteArray bytes("desc\0\0\0\0", 8);
    if (noAscii)
        appendU32(bytes, 0);
    else
    {
        appendU32(bytes, std::uint32_t(ascii.size() + 1));
        bytes.append(ascii).append('\0');
    }
    appendU32(bytes, 0); // Unicode language
    if (unicode.isEmpty())
        appendU32(bytes, 0);
    else
    {
        // Counts UTF-16 units, not bytes, and includes the zero: "ab" writes 3, followed by 6
        // bytes.
        appendU32(bytes, std::uint32_t(unicode.size() + 1));
        appendUnits(bytes, unicode);
        appendU16(bytes, 0);
    }
    appendU16(bytes, 0);           // ScriptCode code
    bytes.append('\0');            // ScriptCode count
    // This field has a fixed size, so it is written in full even though the script count is 0.
    bytes.append(QByteArray(67, '\0'));
    return bytes;
}

QByteArray TextTag(const QByteArray& text)
{
    QByteArray bytes("text\0\0\0\0", 8);
    bytes.append(text).append('\0');
    return bytes;
}

QByteArray MlucTag(const QVector<QPair<QByteArray, QString>>& records)
{
    QByteArray bytes("mluc\0\0\0\0", 8);
    appendU32(bytes, std::uint32_t(records.size()));
    appendU32(bytes, 12);
    // Offsets count from the start of the tag: 16 bytes of header plus 12 per record, so with two
    // records the texts begin at 40.
    std::uint32_t offset = 16 + 12 * std::uint32_t(records.size());
    QByteArray texts;
    for (const auto& record : records)
    {
        bytes.append(record.first.left(4));
        // The length is in bytes, two per unit, and no terminating zero is written.
        appendU32(bytes, std::uint32_t(record.second.size() * 2));
        appendU32(bytes, offset + std::uint32_t(texts.size()));
        appendUnits(texts, record.second);
    }
    bytes.append(texts);
    return bytes;
}
} // namespace IccProfileFixture
