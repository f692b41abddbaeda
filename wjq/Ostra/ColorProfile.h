#pragma once
// An ICC profile file: its full path, its name (the path relative to the colour directory when it
// lies there, else the full path) and its four descriptive texts, read on first request. A profile
// made from a reader is a temporary file of its own, deleted when the profile goes.

#include "platform/WinTypes.h"

#include <QString>
#include <memory>
#include <mutex>

class ColorProfile
{
public:
    // Where the bytes of a temporary profile go.
    class ProfileStream
    {
    public:
        virtual void Write(const void* bytes, std::size_t count) = 0;

    protected:
        ~ProfileStream() = default;
    };
    // Writes a whole profile into the stream.
    class ProfileReader
    {
    public:
        virtual void Read(ProfileStream& stream) = 0;

    protected:
        ~ProfileReader() = default;
    };

    struct Descriptions
    {
        CString description;  // 'desc'
        CString manufacturer; // 'dmnd'
        CString model;        // 'dmdd'
        CString copyright;    // 'cprt'
    };

    // A profile by name or path; no file is opened. Raises CMyException with the system's error
    // (source IcmBase, line 915 or 917) for an invalid name.
    explicit ColorProfile(const CString& nameOrPath);
    // A temporary profile of the bytes the reader writes; path and name are the temporary path.
    // Raises CMyException when the file cannot be made (nothing is left behind then).
    explicit ColorProfile(ProfileReader& reader);
    // Deletes the file of a temporary profile.
    ~ColorProfile();
    ColorProfile(const ColorProfile&) = delete;
    ColorProfile& operator=(const ColorProfile&) = delete;

    const CString& GetPath() const { return m_path; }
    const CString& GetName() const { return m_name; }
    bool IsTemporary() const { return m_temporary; }

    // The four texts, read once (thread-safe). Raises CMyException with the system's error when
    // the file cannot be opened (line 962), 0x800707DB when it is no profile (line 967); a later
    // request tries again.
    const Descriptions& GetDescriptions() const;

private:
    CString m_path;
    CString m_name;
    bool m_temporary = false;
    mutable std::mutex m_lock;
    mutable bool m_described = false;
    mutable Descriptions m_descriptions;
};

using ColorProfilePtr = std::shared_ptr<ColorProfile>;
