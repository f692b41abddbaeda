/*
 * Walks a colour profile through an iccReader: header, tag count, tag table, then the tags in
 * table order. The consumer is offered a tag without bytes and may skip it, ask for it or end the
 * walk; only a tag it asks for is read. ReadIccDescription decodes such bytes into an ASCII or
 * Unicode text, and IccDescriptionText turns that into UTF-8. Numbers in the profile are
 * big-endian, and the bounds taken from them are checked in 64 bits.
 */
#include "Ostra/IccReader.h"

#include "Ostra/BadAllocation.h"
#include "Ostra/Windows1252.h"

#include <QString>
#include <memory>
#include <new>

namespace
{

std::uint32_t u32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

std::uint16_t u16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// Bytes read through the buffer protocol: the reader's own, or a buffer of exactly the count
// that this holder owns.
class ReadBuffer
{
public:
    int Read(fyx::iccReader& reader, std::uint32_t offset, std::uint32_t count)
    {
        m_owned.reset();
        m_bytes = nullptr;
        // The null pointer invites the reader to lend its own bytes. Only BufferWanted leads to an
        // allocation and a second call.
        int result = reader.Read(offset, &m_bytes, count);
        if (result != fyx::iccReader::BufferWanted)
            return result;
        m_owned.reset(new (std::nothrow) std::uint8_t[count ? count : 1]);
        if (!m_owned)
            throw BadAllocation();
        m_bytes = m_owned.get();
        result = reader.Read(offset, &m_bytes, count);
        if (result != fyx::iccReader::Done)
            m_owned.reset();
        return result;
    }
    const std::uint8_t* Bytes() const { return m_bytes; }
    void Free()
    {
        m_owned.reset();
        m_bytes = nullptr;
    }

private:
    std::uint8_t* m_bytes = nullptr;
    std::unique_ptr<std::uint8_t[]> m_owned;
};

// Reads count bytes into a buffer of the caller's.
int ReadInto(fyx::iccReader& reader, std::uint32_t offset, std::uint8_t* buffer, std::uint32_t count)
{
    // A local copy of the pointer, not null, so the reader fills the buffer instead of lending its
    // own bytes.
    std::uint8_t* target = buffer;
    return reader.Read(offset, &target, count);
}

} // namespace

// Returns 0 after the last tag, an ICC_ code for a malformed profile, or the first other nonzero
// result from the reader or the consumer. A 2 from Tag means skip and does not end the walk.
int ReadIccProfileTags(fyx::iccReader& reader, fyx::iccReadFn& consumer)
{
    std::uint8_t header[128];
    int result = ReadInto(reader, 0, header, sizeof header);
    if (result == fyx::iccReader::EndOfFile)
        return ICC_BAD_HEADER;
    if (result != 0)
        return result;
    if (u32(header + 36) != IccSignature("acsp"))
        return ICC_BAD_HEADER;
    // The size the header claims, not the real length. Tags are checked against it, and a file
    // that is shorter still shows up as EndOfFile from the reader.
    const std::uint64_t profileSize = u32(header);
    result = consumer.Header(header);
    if (result != 0)
        return result;

    std::uint8_t countBytes[4];
    result = ReadInto(reader, 128, countBytes, sizeof countBytes);
    if (result != 0)
        return result;
    const std::uint32_t count = u32(countBytes);
    // Checked before the table is read, so a false count cannot ask for a huge buffer.
    if (count > ICC_TAG_COUNT_LIMIT)
        return ICC_BAD_TAG_TABLE;

    ReadBuffer table;
    result = table.Read(reader, 132, count * 12);
    if (result != 0)
        return result;

    ReadBuffer tag;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint8_t* entry = table.Bytes() + std::size_t(i) * 12;
        const std::uint32_t signature = u32(entry);
        const std::uint64_t offset = u32(entry + 4);
        const std::uint64_t size = u32(entry + 8);
        // The order matters: once offset is below profileSize the subtraction cannot wrap. With a
        // profile of 1000 bytes and offset 900, size 100 passes and 101 is refused.
        if (offset >= profileSize || size > profileSize - offset || offset % 4 != 0 || size < 8)
            return ICC_BAD_TAG_TABLE;
        result = consumer.Tag(signature, nullptr, static_cast<std::uint32_t>(size));
        if (result == 2)
            continue;
        if (result != 0)
            return result;
        // Applies only to tags the consumer asked for; a larger one that it skips does not fail
        // the walk.
        if (size >= ICC_TAG_SIZE_LIMIT)
            return ICC_BAD_TAG_TABLE;
        result = tag.Read(reader, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(size));
        if (result != 0)
            return result;
        result = consumer.Tag(signature, tag.Bytes(), static_cast<std::uint32_t>(size));
        // The bytes are gone after this, so a consumer must copy what it wants to keep.
        tag.Free();
        if (result != 0 && result != 2)
            return result;
    }
    return 0;
}

namespace
{

// textDescriptionType: ASCII count and text, Unicode language, count and text, ScriptCode code,
// count and a 67-byte field. Every bound is computed in 64 bits, so no count can wrap it.
int ReadTextDescription(const std::uint8_t* bytes, std::uint64_t size, IccDescription& out)
{
    if (size <= 22)
        return ICC_MALFORMED_TAG;
    const std::uint64_t n = u32(bytes + 8);
    // 23 is the fixed part: 12 bytes before the ASCII text, then 4 for the language, 4 for the
    // Unicode count, 2 for the ScriptCode code and 1 for its count. With n = 5 the tag needs at
    // least 28 bytes. The 67-byte field itself is not demanded.
    if (n > 0xFFFFFFE8u || size < n + 23)
        return ICC_MALFORMED_TAG;
    QByteArray ascii;
    if (n > 0)
    {
        // The count includes the closing zero, which must be there and is left out of the stored
        // text.
        if (bytes[12 + n - 1] != 0)
            return ICC_MALFORMED_TAG;
        ascii = QByteArray(reinterpret_cast<const char*>(bytes + 12), static_cast<int>(n - 1));
    }
    // The Unicode language code (4 bytes) follows the ASCII text; then the Unicode count.
    const std::uint64_t unicodeAt = 12 + n + 4;
    const std::uint64_t m = u32(bytes + unicodeAt);
    // m counts 16-bit units, hence 2 * m bytes. With n = 5 and m = 3 the tag needs 34 bytes, and
    // the ScriptCode count read below is the last of them, at index 33.
    if (m >= 0x80000000u || n + 2 * m + 23 > size)
        return ICC_MALFORMED_TAG;
    QByteArray unicode;
    if (m > 0)
    {
        const std::uint8_t* units = bytes + unicodeAt + 4;
        if (units[2 * (m - 1)] != 0 || units[2 * (m - 1) + 1] != 0)
            return ICC_MALFORMED_TAG;
        unicode = QByteArray(reinterpret_cast<const char*>(units), static_cast<int>(2 * (m - 1)));
    }
    // ScriptCode code (2 bytes) and count (1 byte); its text must fit but is not used.
    const std::uint64_t l = bytes[unicodeAt + 4 + 2 * m + 2];
    if (n + 2 * m + 23 + l > size)
        return ICC_MALFORMED_TAG;
    // Set only after the last check, so a refused tag leaves out as it was.
    out.ascii = ascii;
    out.unicode = unicode;
    return 0;
}

// multiLocalizedUnicodeType: a record count, the record size (12), then records of language,
// country, length and offset (from the tag's start) of big-endian UTF-16 text.
int ReadMultiLocalized(const std::uint8_t* bytes, std::uint64_t size, IccDescription& out)
{
    if (size < 16)
        return ICC_MALFORMED_TAG;
    const std::uint64_t count = u32(bytes + 8);
    const std::uint64_t recordSize = u32(bytes + 12);
    if (recordSize != 12 || 16 + count * 12 > size)
        return ICC_MALFORMED_TAG;
    // A tag without records is valid but empty; IccDescriptionText then returns false for it.
    if (count == 0)
    {
        out.ascii.clear();
        out.unicode.clear();
        return 0;
    }
    // The first English record wins, whatever its country; without one the first record is used.
    std::uint64_t chosen = 0;
    for (std::uint64_t i = 0; i < count; ++i)
        if (u16(bytes + 16 + i * 12) == ('e' << 8 | 'n'))
        {
            chosen = i;
            break;
        }
    const std::uint8_t* record = bytes + 16 + chosen * 12;
    // An odd length is rounded down to whole units, 7 to 6.
    const std::uint64_t length = u32(record + 4) & ~std::uint64_t(1);
    const std::uint64_t offset = u32(record + 8);
    if (offset > size || length > size - offset)
        return ICC_MALFORMED_TAG;
    QByteArray unicode(reinterpret_cast<const char*>(bytes + offset), static_cast<int>(length));
    // Some writers end the text with a zero unit; it is no part of it.
    while (unicode.size() >= 2 && unicode.at(unicode.size() - 1) == 0 && unicode.at(unicode.size() - 2) == 0)
        unicode.chop(2);
    out.ascii.clear();
    out.unicode = unicode;
    return 0;
}

} // namespace

int ReadIccDescription(const std::uint8_t* bytes, std::uint32_t size, IccDescription& description)
{
    if (!bytes || size < 8)
        return ICC_MALFORMED_TAG;
    // Chosen by the type in the tag's first four bytes, not by the tag's signature in the table,
    // so a 'cprt' tag may hold any of the three types.
    switch (u32(bytes))
    {
    case IccSignature("desc"):
        return ReadTextDescription(bytes, size, description);
    case IccSignature("text"):
    {
        // The text starts after the type and four further bytes; a closing zero is optional here.
        QByteArray text(reinterpret_cast<const char*>(bytes + 8), static_cast<int>(size - 8));
        if (text.endsWith('\0'))
            text.chop(1);
        description.ascii = text;
        description.unicode.clear();
        return 0;
    }
    case IccSignature("mluc"):
        return ReadMultiLocalized(bytes, size, description);
    default:
        return ICC_UNSUPPORTED_TAG;
    }
}

// ASCII is preferred, read as Windows-1252, and Unicode serves only when it is empty. When neither
// holds text, utf8 stays unchanged.
bool IccDescriptionText(const IccDescription& description, QByteArray& utf8)
{
    if (!description.ascii.isEmpty())
    {
        utf8 = Windows1252::Decode(description.ascii).toUtf8();
        return true;
    }
    if (description.unicode.size() < 2)
        return false;
    const auto* units = reinterpret_cast<const std::uint8_t*>(description.unicode.constData());
    int count = description.unicode.size() / 2;
    // Big-endian unless the text opens with the mark FF FE. Either mark is stepped over and does
    // not reach the result.
    bool littleEndian = false;
    if (units[0] == 0xFF && units[1] == 0xFE)
    {
        littleEndian = true;
        units += 2;
        --count;
    }
    else if (units[0] == 0xFE && units[1] == 0xFF)
    {
        units += 2;
        --count;
    }
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
    {
        const std::uint8_t* u = units + 2 * i;
        // 00 41 gives U+0041, as does 41 00 after the little-endian mark.
        text.append(QChar(static_cast<char16_t>(littleEndian ? (u[1] << 8 | u[0]) : (u[0] << 8 | u[1]))));
    }
    utf8 = text.toUtf8();
    return true;
}
