/*
 * Turns numbers, strings, blobs, variants and arrays into bytes and back, using only the medium's
 * virtual operations. Integers go through one little-endian pack and unpack pair, and the larger
 * values are built from those, so the order of calls is the layout of the record. Each call moves
 * the medium's position and the reader has to repeat the writer's sequence. Lengths taken from the
 * data are compared with Remaining() before memory is allocated for them. Malformed or short data
 * leaves as BadSchema or EndOfFile, and a failed read does not move the position back.
 */
#include "Ostra/Archive.h"

#include "Ostra/BadAllocation.h"
#include "Ostra/Guid.h"
#include "Ostra/SafeArray.h"
#include "Ostra/Variant.h"
#include "Ostra/Windows1252.h"
#include "platform/SystemMessage.h"

#include <QByteArray>
#include <bit>
#include <cstring>
#include <system_error>

// ---------------------------------------------------------------------------------------------
// Exceptions

namespace {

// The iostream category's text for code 1 on the system the records come from; the C++ library
// here words it differently, so the suffix is written out rather than taken from the base.
constexpr const char* kStreamErrorSuffix = ": iostream stream error";

// Null gives an empty name. Only a backslash separates here: "src\a.cpp" becomes "a.cpp", while
// "src/a.cpp" stays whole. The ARCHIVE_THROW macros have already cut at either sign.
std::string ShownFileName(const char* file)
{
    if (!file)
        return std::string();
    const char* name = std::strrchr(file, '\\');
    return name ? std::string(name + 1) : std::string(file);
}

std::string LocatedText(const std::string& message, const std::string& file, int line)
{
    return "Archive Exception [" + message + "]\n" + file + "(" + std::to_string(line) + ")" + kStreamErrorSuffix;
}

} // namespace

// The default text stays when the code belongs to an interface or the lookup finds nothing. For
// example 0x80040200 has FACILITY_ITF and code 0x200, so it is not looked up, while 0x80040154
// with code 0x154 is.
std::string Archive::Exception::SystemText(HRESULT hr)
{
    std::string text = "Unknown error";
    // Interface-specific codes from 0x200 up belong to whoever defined the interface; the system
    // table would give an unrelated text for them.
    const bool ownCode = HRESULT_FACILITY(hr) == FACILITY_ITF && HRESULT_CODE(hr) >= 0x200;
    if (!ownCode) {
        QByteArray found;
        if (LookupSystemMessage(static_cast<DWORD>(hr), found))
            text = found.toStdString();
    }
    // The empty test must come first, since back() on an empty string is undefined. "Text\r\n"
    // becomes "Text\r".
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

Archive::Exception::Exception(HRESULT hr, const char* file, int line)
    : Exception(hr, SystemText(hr), file, line)
{
}

// The base is built before the members, so it composes the text from the parameters, and message
// may be moved only afterwards. m_text is composed from m_message and m_file, which relies on both
// being declared ahead of it in the class.
Archive::Exception::Exception(HRESULT hr, std::string message, const char* file, int line)
    : std::ios_base::failure(LocatedText(message, ShownFileName(file), line), std::make_error_code(std::io_errc::stream)),
      m_hr(hr), m_message(std::move(message)), m_file(ShownFileName(file)), m_line(line),
      m_text(LocatedText(m_message, m_file, line))
{
}

// No file is set and the line is 0. m_text has to use m_message, because message has been moved
// from by then.
Archive::Exception::Exception(HRESULT hr, std::string message)
    : std::ios_base::failure(message, std::make_error_code(std::io_errc::stream)),
      m_hr(hr), m_message(std::move(message)), m_line(0), m_text(m_message + kStreamErrorSuffix)
{
}

Archive::EndOfFile::EndOfFile()
    : Exception(HRESULT_HANDLE_EOF, "End of file")
{
}

Archive::EndOfFile::EndOfFile(const char* file, int line)
    : Exception(HRESULT_HANDLE_EOF, "End of file", file, line)
{
}

Archive::BadSchema::BadSchema(const char* file, int line)
    : Exception(HRESULT_INVALID_DATA, "Bad schema", file, line)
{
}

// ---------------------------------------------------------------------------------------------
// Stream

ULONGLONG Archive::Remaining()
{
    // The third Seek restores the position; without it the next read would start at the end. At
    // position 10 of 30 bytes the result is 20, and a position at or past the end gives 0 rather
    // than a wrapped unsigned value.
    const LONG here = Seek(0, 1);
    const LONG end = Seek(0, 2);
    Seek(here, 0);
    return end > here ? static_cast<ULONGLONG>(static_cast<LONGLONG>(end) - here) : 0;
}

unsigned Archive::Truncate()
{
    // A seek by 0 from the current position moves nothing and only reports where the archive
    // stands, which becomes the new length.
    return SetSize(static_cast<unsigned>(Seek(0, 1)));
}

unsigned Archive::Clear()
{
    // The seek to the start both rewinds and yields the 0 that is passed on as the size.
    return SetSize(static_cast<unsigned>(Seek(0, 0)));
}

// ---------------------------------------------------------------------------------------------
// Fixed-size values

Archive& Archive::ReadExact(void* buffer, unsigned size)
{
    // On a short read the buffer may be partly filled, so callers read into locals and assign
    // their result afterwards where the old value must survive.
    if (Read(buffer, size) != size)
        throw EndOfFile();
    return *this;
}

namespace {

// The lowest byte comes first: 34 12 gives 0x1234. The width in the data is sizeof(T), so the type
// of the argument decides how many bytes are consumed.
template <typename T>
T Unpack(const BYTE* b)
{
    using U = std::make_unsigned_t<T>;
    U v = 0;
    // Each byte is widened to U before the shift; a plain int would be too narrow for the upper
    // bytes of a 64-bit value. Working unsigned also keeps the sign bit out of the shifts until
    // the final cast.
    for (size_t i = 0; i < sizeof(T); ++i)
        v = static_cast<U>(v | static_cast<U>(b[i]) << (8 * i));
    return static_cast<T>(v);
}

// The inverse of Unpack: 0x1234 is stored as 34 12. Shifting the value instead of copying its
// memory makes the result independent of the host's byte order.
template <typename T>
void Pack(T value, BYTE* b)
{
    using U = std::make_unsigned_t<T>;
    const U v = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        b[i] = static_cast<BYTE>(v >> (8 * i));
}

// The value is assigned only after all its bytes arrived, so it is unchanged when the data ends
// early.
template <typename T>
void ReadLE(Archive& ar, T& value)
{
    BYTE b[sizeof(T)];
    ar.ReadExact(b, sizeof b);
    value = Unpack<T>(b);
}

template <typename T>
void WriteLE(Archive& ar, T value)
{
    BYTE b[sizeof(T)];
    Pack(value, b);
    ar.Write(b, sizeof b);
}

} // namespace

Archive& Archive::ReadByte(BYTE& value)
{
    return ReadExact(&value, 1);
}

Archive& Archive::ReadByte(char& value)
{
    BYTE b;
    ReadExact(&b, 1);
    value = static_cast<char>(b);
    return *this;
}

Archive& Archive::ReadBool(bool& value)
{
    BYTE b;
    ReadExact(&b, 1);
    // Any nonzero byte counts as true, although WriteBool stores only 0 or 1.
    value = b != 0;
    return *this;
}

Archive& Archive::ReadInt16(std::int16_t& value) { ReadLE(*this, value); return *this; }
Archive& Archive::ReadInt16(WORD& value) { ReadLE(*this, value); return *this; }
Archive& Archive::ReadInt32(LONG& value) { ReadLE(*this, value); return *this; }
Archive& Archive::ReadInt32(DWORD& value) { ReadLE(*this, value); return *this; }
Archive& Archive::ReadInt64(LONGLONG& value) { ReadLE(*this, value); return *this; }
Archive& Archive::ReadInt64(ULONGLONG& value) { ReadLE(*this, value); return *this; }

// The four bytes are taken as a bit pattern, not converted as a number: 00 00 80 3F gives
// 0x3F800000, which is 1.0f. WriteInt32(float) does the reverse.
Archive& Archive::ReadInt32(float& value)
{
    DWORD bits;
    ReadLE(*this, bits);
    value = std::bit_cast<float>(bits);
    return *this;
}

Archive& Archive::ReadInt64(double& value)
{
    ULONGLONG bits;
    ReadLE(*this, bits);
    value = std::bit_cast<double>(bits);
    return *this;
}

Archive& Archive::ReadGuid(Guid& value)
{
    BYTE b[16];
    ReadExact(b, sizeof b);
    value = Guid::FromBytes(b);
    return *this;
}

Archive& Archive::WriteByte(BYTE value)
{
    Write(&value, 1);
    return *this;
}

Archive& Archive::WriteBool(bool value) { return WriteByte(value ? 1 : 0); }
Archive& Archive::WriteInt16(std::int16_t value) { WriteLE(*this, value); return *this; }
Archive& Archive::WriteInt16(WORD value) { WriteLE(*this, value); return *this; }
Archive& Archive::WriteInt32(LONG value) { WriteLE(*this, value); return *this; }
Archive& Archive::WriteInt32(DWORD value) { WriteLE(*this, value); return *this; }
Archive& Archive::WriteInt32(float value) { WriteLE(*this, std::bit_cast<DWORD>(value)); return *this; }
Archive& Archive::WriteInt64(LONGLONG value) { WriteLE(*this, value); return *this; }
Archive& Archive::WriteInt64(ULONGLONG value) { WriteLE(*this, value); return *this; }
Archive& Archive::WriteInt64(double value) { WriteLE(*this, std::bit_cast<ULONGLONG>(value)); return *this; }

Archive& Archive::WriteGuid(const Guid& value)
{
    const auto bytes = value.ToBytes();
    Write(bytes.data(), static_cast<unsigned>(bytes.size()));
    return *this;
}

WORD Archive::ReadSchema()
{
    WORD schema;
    ReadInt16(schema);
    return schema;
}

Archive& Archive::WriteSchema(WORD schema)
{
    return WriteInt16(schema);
}

// ---------------------------------------------------------------------------------------------
// Strings and blobs

LONGLONG Archive::ReadStringLength()
{
    // The prefix grows with the length: one byte below 0xFF, otherwise FF and a word, otherwise FF
    // FF FF and 32 bits. For example FF 2C 01 is 0x012C, a length of 300.
    BYTE first;
    ReadByte(first);
    if (first != 0xFF)
        return first;
    WORD word;
    ReadInt16(word);
    // The word 0xFFFE is reserved for the marker and is therefore never a length. After it comes a
    // second prefix, which ReadString reads itself.
    if (word == 0xFFFE)
        return StringLengthUnicode;
    if (word != 0xFFFF)
        return word;
    DWORD length;
    ReadInt32(length);
    return length;
}

Archive& Archive::WriteStringLength(unsigned length)
{
    // The limits leave out the values that ReadStringLength treats as escapes. 254 takes one byte,
    // 255 becomes FF FF 00, and 65534 would look like the text marker in a word, so it becomes FF
    // FF FF FE FF 00 00.
    if (length < 0xFF)
        return WriteByte(static_cast<BYTE>(length));
    WriteByte(0xFF);
    if (length < 0xFFFE)
        return WriteInt16(static_cast<WORD>(length));
    WriteInt16(WORD(0xFFFF));
    return WriteInt32(static_cast<DWORD>(length));
}

namespace {

// Lengths of 0x80000000 and more never come from a writer of ours: the text types hold fewer.
constexpr LONGLONG kMaxStringLength = 0x7FFFFFFF;

} // namespace

Archive& Archive::ReadString(CString& value)
{
    LONGLONG length = ReadStringLength();
    if (length == StringLengthUnicode) {
        // The second prefix counts 16-bit units, not bytes. A marker following a marker is
        // malformed.
        length = ReadStringLength();
        if (length == StringLengthUnicode || length > kMaxStringLength)
            ARCHIVE_THROW_BAD_SCHEMA();
        if (length == 0) {
            value.clear();
            return *this;
        }
        // Doubled in 64 bits, so the comparison cannot wrap. The largest accepted length gives
        // 0xFFFFFFFE bytes, which still fits the unsigned count passed to Read.
        const ULONGLONG bytes = static_cast<ULONGLONG>(length) * 2;
        if (bytes > Remaining())
            ARCHIVE_THROW_END_OF_FILE();
        // Reading into a separate string keeps value as it was when the read falls short.
        CString text(static_cast<int>(length), Qt::Uninitialized);
        if (Read(text.data(), static_cast<unsigned>(bytes)) != bytes)
            ARCHIVE_THROW_END_OF_FILE();
        // The units were stored little-endian.
        if constexpr (std::endian::native == std::endian::big) {
            for (QChar& c : text)
                c = QChar(static_cast<ushort>(c.unicode() >> 8 | c.unicode() << 8));
        }
        value = std::move(text);
        return *this;
    }
    if (length > kMaxStringLength)
        ARCHIVE_THROW_BAD_SCHEMA();
    if (length == 0) {
        value.clear();
        return *this;
    }
    if (static_cast<ULONGLONG>(length) > Remaining())
        ARCHIVE_THROW_END_OF_FILE();
    char small[256];
    QByteArray large;
    char* bytes = small;
    // Up to 256 bytes are decoded from the stack and only longer text takes a heap buffer. The
    // length was checked against the remaining data above, so a corrupt prefix cannot cause a huge
    // resize.
    if (length > static_cast<LONGLONG>(sizeof small)) {
        large.resize(static_cast<int>(length));
        bytes = large.data();
    }
    if (Read(bytes, static_cast<unsigned>(length)) != static_cast<unsigned>(length))
        ARCHIVE_THROW_END_OF_FILE();
    value = Windows1252::Decode(bytes, static_cast<int>(length));
    return *this;
}

Archive& Archive::WriteString(const CString& value)
{
    if (value.isEmpty())
        return WriteByte(0);
    const int length = value.size();
    const ushort* units = value.utf16();
    bool narrow = true;
    // Only text wholly below 0x80 is stored as bytes, as those codes mean the same in
    // Windows-1252. One other unit switches the whole string to 16 bits: "é" is written as FF FE
    // FF 01 E9 00, although Windows-1252 has that letter.
    for (int i = 0; i < length && narrow; ++i)
        narrow = units[i] < 0x80;
    if (!narrow) {
        WriteByte(0xFF);
        WriteInt16(WORD(0xFFFE));
        WriteStringLength(static_cast<unsigned>(length));
        if constexpr (std::endian::native == std::endian::little) {
            Write(units, static_cast<unsigned>(length) * 2);
        } else {
            QByteArray wide(length * 2, Qt::Uninitialized);
            for (int k = 0; k < length; ++k) {
                wide[2 * k] = static_cast<char>(units[k] & 0xFF);
                wide[2 * k + 1] = static_cast<char>(units[k] >> 8);
            }
            Write(wide.constData(), static_cast<unsigned>(wide.size()));
        }
        return *this;
    }
    WriteStringLength(static_cast<unsigned>(length));
    // Most strings are short paths and names: no heap buffer for them.
    char small[256];
    QByteArray large;
    char* bytes = small;
    if (length > static_cast<int>(sizeof small)) {
        large.resize(length);
        bytes = large.data();
    }
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(units[i]);
    Write(bytes, static_cast<unsigned>(length));
    return *this;
}

Archive& Archive::ReadBlob(QByteArray& value)
{
    DWORD size;
    ReadInt32(size);
    // The count is cast to int for QByteArray, so a larger one would turn negative.
    if (size > static_cast<DWORD>(kMaxStringLength))
        ARCHIVE_THROW_BAD_SCHEMA();
    if (size > Remaining())
        ARCHIVE_THROW_END_OF_FILE();
    QByteArray bytes(static_cast<int>(size), Qt::Uninitialized);
    if (size && Read(bytes.data(), size) != size)
        ARCHIVE_THROW_END_OF_FILE();
    // Replaced only once the whole body has been read; a zero count gives an empty array without
    // calling Read.
    value = std::move(bytes);
    return *this;
}

Archive& Archive::WriteBlob(const QByteArray& value)
{
    // The count takes four bytes whatever the size, unlike a string prefix, so an empty blob is
    // stored as four zero bytes.
    WriteInt32(static_cast<DWORD>(value.size()));
    if (!value.isEmpty())
        Write(value.constData(), static_cast<unsigned>(value.size()));
    return *this;
}

// ---------------------------------------------------------------------------------------------
// VARIANT and SAFEARRAY values

Archive& Archive::ReadVariant(Variant& value)
{
    // Clearing first, and assigning in each case only after its reads succeeded, is what leaves
    // value empty when something raises.
    value.Clear();
    WORD type;
    ReadInt16(type);
    // Tested before the switch because the flag is combined with an element type. The array's own
    // header repeats that type, and ReadSafeArray goes by the header.
    if (type & VT_ARRAY) {
        SafeArray array;
        ReadSafeArray(array);
        value = Variant(array);
        return *this;
    }
    if (type & VT_BYREF)
        ARCHIVE_THROW_BAD_SCHEMA();
    switch (type) {
    case VT_EMPTY:
        return *this;
    case VT_NULL:
        value = Variant::Null();
        return *this;
    case VT_I2: {
        std::int16_t v;
        ReadInt16(v);
        value = Variant(v);
        return *this;
    }
    // Stored as 16 bits, not as the single byte of ReadBool; any nonzero value is true.
    case VT_BOOL: {
        std::int16_t v;
        ReadInt16(v);
        value = Variant(v != 0);
        return *this;
    }
    case VT_I4: {
        LONG v;
        ReadInt32(v);
        value = Variant(v);
        return *this;
    }
    // Same four bytes as VT_I4, but built through FromError so that the variant keeps its error
    // type.
    case VT_ERROR: {
        LONG v;
        ReadInt32(v);
        value = Variant::FromError(v);
        return *this;
    }
    case VT_R4: {
        float v;
        ReadInt32(v);
        value = Variant(v);
        return *this;
    }
    case VT_R8: {
        double v;
        ReadInt64(v);
        value = Variant(v);
        return *this;
    }
    case VT_DATE: {
        double v;
        ReadInt64(v);
        value = Variant::FromDate(v);
        return *this;
    }
    case VT_CY: {
        // The low half comes first, so together the two reads cover a little-endian 64-bit amount.
        DWORD low;
        LONG high;
        ReadInt32(low).ReadInt32(high);
        value = Variant(Currency::FromParts(low, high));
        return *this;
    }
    case VT_UI1: {
        BYTE v;
        ReadByte(v);
        value = Variant(v);
        return *this;
    }
    case VT_BSTR: {
        // This count is in bytes, not characters. Zero gives a variant holding an empty string,
        // which differs from VT_EMPTY.
        DWORD size;
        ReadInt32(size);
        if (size == 0) {
            value = Variant(Bstr());
            return *this;
        }
        if (size > static_cast<DWORD>(kMaxStringLength))
            ARCHIVE_THROW_BAD_SCHEMA();
        // A body shorter than its count is a short exact read: the bare end of file.
        if (size > Remaining())
            throw EndOfFile();
        Bstr text;
        try {
            text = Bstr::Allocate(size);
        } catch (const std::bad_alloc&) {
            throw BadAllocation();
        }
        ReadExact(text.Data(), size);
        value = Variant(text);
        return *this;
    }
    default:
        ARCHIVE_THROW_BAD_SCHEMA();
    }
}

Archive& Archive::ReadSafeArray(SafeArray& out)
{
    WORD elementType;
    DWORD dimensions;
    ReadInt16(elementType).ReadInt32(dimensions);
    // Each dimension takes 8 bytes of header: a count the data cannot hold is refused before
    // the bounds are allocated.
    if (static_cast<ULONGLONG>(dimensions) * 8 > Remaining())
        throw EndOfFile(); // a short header, as a short exact read of it would raise
    std::vector<SafeArrayBound> bounds(dimensions);
    for (SafeArrayBound& b : bounds)
        ReadInt32(b.lowerBound).ReadInt32(b.count);

    // Only the fixed-size types carry their elements; check that the data holds all of them
    // before the array is made.
    const unsigned size = SafeArray::FixedElementSize(elementType);
    if (size && !bounds.empty()) {
        // The product saturates rather than wraps; a zero count still makes it zero.
        constexpr ULONGLONG kSaturated = ~0ull;
        ULONGLONG bytes = size;
        // With 4-byte elements and counts 3 and 5 the total goes 4, 12, 60. With 8-byte elements
        // and two counts of 0x80000000 the second step would pass 64 bits, so it stays at the
        // maximum and fails the check below. Testing b.count first also avoids a division by zero.
        for (const SafeArrayBound& b : bounds)
            bytes = b.count && bytes > kSaturated / b.count ? kSaturated : bytes * b.count;
        if (bytes > Remaining())
            ARCHIVE_THROW_END_OF_FILE();
    }
    SafeArray array;
    if (const HRESULT hr = SafeArray::Create(elementType, bounds, array); FAILED(hr))
        ARCHIVE_THROW(hr);
    // The runs of the first dimension, taken in order over the other dimensions, are the
    // array's memory order, so the element data is one contiguous read.
    if (size && array.DataSize())
        ReadExact(array.Data(), static_cast<unsigned>(array.DataSize()));
    // The last step, so out keeps its old contents when the header, the creation or the element
    // read raises.
    out = std::move(array);
    return *this;
}
