#pragma once
// An open key of the settings registry (see Registry.h): the handle through which values are read,
// written, enumerated and deleted. A RegKey is a cheap, copyable handle; copies refer to the same
// key. Every operation takes the registry's one lock, so keys may be used from any thread.
//
// Results are Win32 registry codes (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ...), as the system's
// callers expect of the registry functions. A key deleted while a handle to it is open answers
// ERROR_KEY_DELETED; a handle that is not open answers ERROR_INVALID_HANDLE.
//
// Names of keys and values are compared ignoring case; a key or value keeps the spelling with
// which it was first created. Values keep their registry type and their bytes exactly: a REG_SZ
// "5" and a REG_DWORD 5 are different values. Strings are UTF-16LE with their terminating NUL, as
// the registry holds them.

#include "platform/WinTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class Registry;
struct RegistryStore;
struct RegNode;

// The predefined roots. HKEY_CURRENT_USER is kept in the settings file; the other two live in
// memory only, for what the process registers at start-up (class names of plug-ins and the like).
enum class RegRoot
{
    ClassesRoot,
    CurrentUser,
    LocalMachine,
};
constexpr RegRoot HKEY_CLASSES_ROOT = RegRoot::ClassesRoot;
constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;
constexpr RegRoot HKEY_LOCAL_MACHINE = RegRoot::LocalMachine;

class RegKey
{
public:
    RegKey();
    ~RegKey();
    RegKey(const RegKey&);
    RegKey& operator=(const RegKey&);
    RegKey(RegKey&&) noexcept;
    RegKey& operator=(RegKey&&) noexcept;

    // Opens subKey (a path of names separated by '\', empty for parent itself) below parent,
    // closing any key held before. ERROR_FILE_NOT_FOUND when a part of the path does not exist,
    // ERROR_BAD_PATHNAME for an empty or over-long name inside the path.
    LONG Open(const RegKey& parent, const QString& subKey);
    // The same below one of the roots of the process-wide registry (Registry::Global()).
    LONG Open(RegRoot root, const QString& subKey);
    // Opens subKey below parent, creating every missing key of the path; *created (when given)
    // tells whether the last key was new.
    LONG Create(const RegKey& parent, const QString& subKey, bool* created = nullptr);
    LONG Create(RegRoot root, const QString& subKey, bool* created = nullptr);
    void Close();
    bool IsOpen() const;

    // The key's own name as first written ("" for a root) and its full path from the root name
    // ("HKEY_CURRENT_USER\Software\..."). Empty when not open.
    QString Name() const;
    QString Path() const;

    // Reads a value: *type and *data (either may be null) get its registry type and bytes.
    // An empty name means the key's default value. ERROR_FILE_NOT_FOUND when it does not exist.
    LONG QueryValue(const QString& name, DWORD* type, QByteArray* data) const;
    // Writes a value with the given type and bytes, replacing one of the same name (whatever its
    // type). ERROR_INVALID_PARAMETER for a name with control characters or over 16383 characters.
    LONG SetValue(const QString& name, DWORD type, const QByteArray& data);
    // Deletes a value; ERROR_FILE_NOT_FOUND when there is none.
    LONG DeleteValue(const QString& name);
    bool HasValue(const QString& name) const;

    // Typed readers: ERROR_FILE_NOT_FOUND when the value is missing, ERROR_INVALID_DATA when it is
    // of another type or size. QueryString takes REG_SZ and REG_EXPAND_SZ data of an even byte
    // count (an expandable string is not expanded) and drops one terminating NUL.
    LONG QueryString(const QString& name, QString& text) const;
    LONG QueryDWORD(const QString& name, DWORD& value) const;
    LONG QueryQWORD(const QString& name, ULONGLONG& value) const;
    LONG QueryBinary(const QString& name, QByteArray& data) const;

    // The text of string data: its UTF-16LE units less one terminating NUL when there is one (an
    // odd last byte belongs to no unit, so 0 or 1 bytes are an empty text).
    static QString StringDataText(const QByteArray& data);

    // Typed writers; strings are stored with their terminating NUL.
    LONG SetString(const QString& name, const QString& text);
    LONG SetExpandString(const QString& name, const QString& text);
    LONG SetDWORD(const QString& name, DWORD value);
    LONG SetQWORD(const QString& name, ULONGLONG value);
    LONG SetBinary(const QString& name, const QByteArray& data);

    // Deletes the key subKey below this one when it has no sub-keys of its own (ERROR_ACCESS_DENIED
    // otherwise, ERROR_FILE_NOT_FOUND when it does not exist).
    LONG DeleteSubKey(const QString& subKey);
    // Deletes subKey with everything below it; with an empty subKey, deletes every value and
    // sub-key of this key but keeps the key itself.
    LONG DeleteTree(const QString& subKey);

    // Enumerates: sub-keys in the order of their names ignoring case, values in the order they
    // were created. ERROR_NO_MORE_ITEMS past the last one.
    LONG EnumKey(DWORD index, QString& name) const;
    LONG EnumValue(DWORD index, QString& name, DWORD* type = nullptr, QByteArray* data = nullptr) const;
    QStringList SubKeyNames() const;
    QStringList ValueNames() const;

private:
    friend class Registry;
    RegKey(std::shared_ptr<RegistryStore> store, std::shared_ptr<RegNode> node);

    // The bytes of a value whose type is type or alsoType; ERROR_INVALID_DATA for any other type.
    LONG QueryTyped(const QString& name, DWORD type, DWORD alsoType, QByteArray& data) const;

    std::shared_ptr<RegistryStore> m_store;
    std::shared_ptr<RegNode> m_node;
};
