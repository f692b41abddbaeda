#pragma once
// A small reader of ICC profiles (version 2 and 4 headers): it checks the 128-byte header, walks
// the tag table and hands the tags a consumer asks for to it, one at a time. The bytes come from
// a fyx::iccReader (a file or memory). All numbers in a profile are big-endian:
//
//   offset  size  field
//        0     4  profile size          the bound of every tag
//       12     4  profile class         ('mntr', 'prtr', 'scnr', 'spac', ...)
//       16     4  colour space of data  ('RGB ', 'CMYK', ...)
//       36     4  file signature        "acsp"
//      128     4  tag count             at most 5000
//      132  12 n  tag table             signature, offset, size of each tag

#include <QByteArray>
#include <cstdint>

namespace fyx
{

// Where the bytes of a profile come from.
class iccReader
{
public:
    // Results of Read.
    static constexpr int Done = 0;
    static constexpr int BufferWanted = 3;
    static constexpr int ReadError = -1;
    static constexpr int EndOfFile = -2;

    // Reads count bytes at offset. With *buffer null the reader may point *buffer at bytes it
    // holds itself (Done) or ask the caller for a buffer (BufferWanted); otherwise it reads
    // exactly count bytes into *buffer. ReadError when reading fails, EndOfFile when the bytes end
    // before count.
    virtual int Read(std::uint32_t offset, std::uint8_t** buffer, std::uint32_t count) = 0;

protected:
    ~iccReader() = default;
};

// The consumer of a walk.
class iccReadFn
{
public:
    // The 128 header bytes as stored: 0 goes on, anything else ends the walk with that value.
    virtual int Header(const std::uint8_t* header) = 0;
    // A tag of the table (its signature as a big-endian number). Called first with null bytes:
    // 0 asks for the bytes, 2 skips the tag, anything else ends the walk with that value. Called
    // again with the bytes: 0 or 2 go on, anything else ends the walk with that value.
    virtual int Tag(std::uint32_t signature, const std::uint8_t* bytes, std::uint32_t size) = 0;

protected:
    ~iccReadFn() = default;
};

} // namespace fyx

// The four-character signature as the big-endian number a profile stores: IccSignature("desc").
constexpr std::uint32_t IccSignature(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// Results of ReadIccProfileTags beyond the reader's and the consumer's.
constexpr int ICC_BAD_HEADER = -3;
constexpr int ICC_BAD_TAG_TABLE = -4;
// Results of ReadIccDescription.
constexpr int ICC_MALFORMED_TAG = -4;
constexpr int ICC_UNSUPPORTED_TAG = -5;

// The largest tag handed to a consumer, and the most tags a table may list.
constexpr std::uint32_t ICC_TAG_SIZE_LIMIT = 0x80000;
constexpr std::uint32_t ICC_TAG_COUNT_LIMIT = 5000;

// Walks the profile: 0 when every tag was walked; the consumer's value when it ended the walk;
// the reader's failure (ReadError, EndOfFile) after the header; ICC_BAD_HEADER for a header that
// cannot be read or is not a profile's; ICC_BAD_TAG_TABLE for too many tags or a tag that lies
// outside the profile, at an offset that is not a multiple of 4, shorter than 8 bytes, or (when
// its bytes are wanted) of ICC_TAG_SIZE_LIMIT bytes or more. Only the header, the table and the
// wanted tags are read, each tag into a buffer of its size that is freed before the next.
// Raises std::bad_alloc when a buffer cannot be had.
int ReadIccProfileTags(fyx::iccReader& reader, fyx::iccReadFn& consumer);

// A decoded description tag: the 7-bit text and the Unicode text (UTF-16 units as stored, without
// the final zero), either of which may be empty.
struct IccDescription
{
    QByteArray ascii;
    QByteArray unicode; // big-endian units unless a byte-order mark says otherwise
};

// Decodes a tag of type "desc" (text description), "text" or "mluc" (multi-localized Unicode: the
// English record, else the first). 0, ICC_MALFORMED_TAG, or ICC_UNSUPPORTED_TAG for other types.
int ReadIccDescription(const std::uint8_t* bytes, std::uint32_t size, IccDescription& description);

// The text of a decoded description as UTF-8: the 7-bit text when there is one (bytes beyond
// 7 bits read as Windows-1252), else the Unicode text (a leading FF FE marks little-endian units,
// FE FF is dropped). False when both are empty, so the caller keeps what it had.
bool IccDescriptionText(const IccDescription& description, QByteArray& utf8);
