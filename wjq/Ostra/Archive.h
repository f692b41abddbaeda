#pragma once
// The byte stream that every persisted record of the system is written to and read from, with the
// record encoding on top of it. Media (memory, file descriptor, IStream) derive from it and
// implement the five virtual operations; the record operations are plain members so they work on
// every medium and chain: ar.ReadSchema(); ar.ReadInt32(a).ReadString(b);

#include "platform/WinTypes.h"
#include <ios>
#include <string>

class Guid;
class Variant;
class SafeArray;
class QByteArray;

// The file name that an archive exception shows for a source path: the part after the last '/'
// or '\'. Used by the ARCHIVE_THROW macros so texts name the unit, not the build machine's path.
constexpr const char* ArchiveSourceName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

class Archive
{
public:
    // A failed archive operation: an HRESULT, and the source file and line that raised it.
    // what() is "Archive Exception [<message>]\n<file>(<line>): iostream stream error".
    class Exception : public std::ios_base::failure
    {
    public:
        Exception(HRESULT hr, const char* file, int line);

        HRESULT Result() const noexcept { return m_hr; }
        // The text inside the brackets (the HRESULT's system text for a plain Exception).
        const std::string& Message() const noexcept { return m_message; }
        // The file name as shown (after the last backslash); empty for the bare end of file.
        const std::string& File() const noexcept { return m_file; }
        int Line() const noexcept { return m_line; }
        const char* what() const noexcept override { return m_text.c_str(); }

        // The system's text for an HRESULT, "Unknown error" when there is none. A single
        // trailing line feed is removed; a carriage return before it stays.
        static std::string SystemText(HRESULT hr);

    protected:
        // Located form with a message of the subclass's own.
        Exception(HRESULT hr, std::string message, const char* file, int line);
        // Bare form: the text is the message and the suffix only.
        Exception(HRESULT hr, std::string message);

    private:
        HRESULT m_hr;
        std::string m_message;
        std::string m_file;
        int m_line;
        std::string m_text;
    };

    // The data ended before a whole value was read. Result() is HRESULT_FROM_WIN32(ERROR_HANDLE_EOF).
    class EndOfFile : public Exception
    {
    public:
        EndOfFile();
        EndOfFile(const char* file, int line);
    };

    // A record of a version or form that the reader does not take. Result() is
    // HRESULT_FROM_WIN32(ERROR_INVALID_DATA).
    class BadSchema : public Exception
    {
    public:
        BadSchema(const char* file, int line);
    };

    // What ReadStringLength returns for the 16-bit text marker (FF FE FF). Lengths themselves
    // are 0 to 0xFFFFFFFF, so the marker never collides with one.
    static constexpr LONGLONG StringLengthUnicode = -1;

    virtual ~Archive() = default;

    // Copies up to size bytes; returns the count copied. Fewer (also 0) means the data ended.
    virtual unsigned Read(void* buffer, unsigned size) = 0;
    // Writes size bytes at the position; returns the count written.
    virtual unsigned Write(const void* buffer, unsigned size) = 0;
    // origin 0 from the start, 1 from the position, 2 from the end; returns the new position.
    virtual LONG Seek(LONG offset, int origin) = 0;
    // Sets the length of the data; returns size.
    virtual unsigned SetSize(unsigned size) = 0;

    // How many bytes a Read could still deliver from the position. Readers check every length
    // taken from the data against it before they allocate. The default seeks to the end and back.
    virtual ULONGLONG Remaining();

    // Cuts the data at the position; returns the new length.
    unsigned Truncate();
    // Rewinds and empties the data; returns 0.
    unsigned Clear();

    // Exact reads: a short read raises the bare EndOfFile.
    Archive& ReadExact(void* buffer, unsigned size);
    Archive& ReadByte(BYTE& value);
    Archive& ReadByte(char& value);
    Archive& ReadBool(bool& value);
    Archive& ReadInt16(std::int16_t& value);
    Archive& ReadInt16(WORD& value);
    Archive& ReadInt32(LONG& value);
    Archive& ReadInt32(DWORD& value);
    Archive& ReadInt32(float& value);
    Archive& ReadInt64(LONGLONG& value);
    Archive& ReadInt64(ULONGLONG& value);
    Archive& ReadInt64(double& value);
    Archive& ReadGuid(Guid& value);

    // Writes of the same values, little-endian.
    Archive& WriteByte(BYTE value);
    Archive& WriteBool(bool value);
    Archive& WriteInt16(std::int16_t value);
    Archive& WriteInt16(WORD value);
    Archive& WriteInt32(LONG value);
    Archive& WriteInt32(DWORD value);
    Archive& WriteInt32(float value);
    Archive& WriteInt64(LONGLONG value);
    Archive& WriteInt64(ULONGLONG value);
    Archive& WriteInt64(double value);
    Archive& WriteGuid(const Guid& value);

    // The schema word: major version in the high byte.
    WORD ReadSchema();
    Archive& WriteSchema(WORD schema);

    // Reads a length prefix: 0 to 0xFFFFFFFF, or StringLengthUnicode for the 16-bit text marker.
    LONGLONG ReadStringLength();
    Archive& WriteStringLength(unsigned length);
    // Reads a string (8-bit text is Windows-1252). A length that the data cannot hold raises
    // EndOfFile, a malformed prefix BadSchema, before anything is allocated.
    Archive& ReadString(CString& value);
    Archive& WriteString(const CString& value);

    // A 32-bit byte count and that many bytes. The count is checked against the data left.
    Archive& ReadBlob(QByteArray& value);
    Archive& WriteBlob(const QByteArray& value);

    // Reads a VARTYPE and its value into value (cleared first; left empty when anything raises).
    // Interface pointers, by-reference values and unknown types raise BadSchema.
    Archive& ReadVariant(Variant& value);
    // Reads an array header and its elements into out; out is unchanged when anything raises.
    Archive& ReadSafeArray(SafeArray& out);
};

// Raise archive exceptions that name the raising source file and line.
#define ARCHIVE_THROW(hr) throw ::Archive::Exception((hr), ::ArchiveSourceName(__FILE__), __LINE__)
#define ARCHIVE_THROW_END_OF_FILE() throw ::Archive::EndOfFile(::ArchiveSourceName(__FILE__), __LINE__)
#define ARCHIVE_THROW_BAD_SCHEMA() throw ::Archive::BadSchema(::ArchiveSourceName(__FILE__), __LINE__)
