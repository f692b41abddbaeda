#pragma once
// The settings registry: a tree of keys with typed values (see RegKey.h), kept in one text file in
// the style of a registry export, and the application's profile functions over it.
//
// File: $QUILLMARK_CONFIG when set, else $XDG_CONFIG_HOME/Brackenly/Quillmark.reg
// (~/.config/Brackenly/Quillmark.reg). Only HKEY_CURRENT_USER is stored there.
//
//   [HKEY_CURRENT_USER\Software\Brackenly\Quillmark\General]
//   @="the key's default value"
//   "Name"="text with \\ and \" escaped"
//   "Count"=dword:0000002a
//   "Blob"=hex:00,01,02            (REG_BINARY; long values go on over lines ending in '\')
//   "Big"=hex(b):2a,00,00,00,00,00,00,00        (REG_QWORD, 8 bytes little-endian)
//   "Path"=hex(2):25,00,54,00,00,00             (REG_EXPAND_SZ, UTF-16LE bytes)
//
// Any value whose bytes the plain forms cannot carry exactly (a string without its terminating
// NUL, with control characters or broken UTF-16, a DWORD of another size) is written as
// hex(<type>): with its bytes, so every value reads back byte for byte with its type. Keys are
// written in the order of their names; a key that has values or no sub-keys gets its own [line].
//
// When the file reaches the disk: writes change the tree in memory and mark it changed; Flush()
// writes the whole file when something changed, and the registry flushes when it is closed (its
// destructor, or ResetGlobal() for the process-wide one). The application flushes after it has
// saved its settings groups at shutdown; writers whose settings must be stored at once (the pack
// editor on OK, a plug-in's settings) call Flush() themselves. So the many small writes of a
// settings save rewrite the file once.
//
// Every save writes a temporary file beside the old one and renames it over it (QSaveFile), so a
// crash leaves either the old file or the new one, never half of one.
//
// A damaged or hand-edited file loads what it can: a line that cannot be read (or a whole section
// under a header that cannot be read) is kept as it stands and written back unchanged at the next
// save, so a save never holds less than the file did, except what the program itself deleted
// (a deleted key takes the unreadable lines of its section with it). A file that exists but
// cannot be read at all (or is larger than any settings file can be) is never overwritten:
// Flush() fails instead.
//
// Thread safety: one lock per registry guards the tree; every RegKey operation and every profile
// function takes it. Flushes are serialised among themselves.

#include "platform/RegKey.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class Registry
{
public:
    // A registry over the given file, loaded at once (a missing file is an empty registry).
    explicit Registry(const QString& filePath);
    // Flushes (errors are dropped: there is nobody left to tell).
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The process-wide registry over DefaultFilePath(), made on first use.
    static Registry& Global();
    // Flushes and drops the process-wide registry, so that the next Global() loads again
    // (from the file that the environment names then). For shutdown and for tests.
    static void ResetGlobal();
    // $QUILLMARK_CONFIG, else $XDG_CONFIG_HOME (or ~/.config) + "/Brackenly/Quillmark.reg".
    static QString DefaultFilePath();

    QString FilePath() const;
    // The root key of this registry.
    RegKey Root(RegRoot root) const;

    // Writes the file when something changed since the last save. Returns false (and keeps the
    // changes in memory) when the file cannot be written or must not be overwritten.
    bool Flush();
    // True when there are changes that have not reached the file.
    bool IsDirty() const;
    // Lines of the loaded file that could not be read (kept and written back as they are).
    int LoadErrorCount() const;
    // False when the file exists but could not be read, so it will not be overwritten.
    bool IsWritable() const;

    // ---- The application's profile, in the framework's manner ----
    // The key below Software of HKEY_CURRENT_USER ("Brackenly") and the profile name
    // ("Quillmark"): the profile lives under HKEY_CURRENT_USER\Software\<key>\<profile>.
    void SetRegistryKey(const QString& registryKey);
    void SetProfileName(const QString& profileName);
    QString RegistryKey() const;
    QString ProfileName() const;
    // "Software\Brackenly\Quillmark".
    QString AppKeyPath() const;
    // The application key, created when missing.
    RegKey AppKey();
    // The key of a section (a path below the application key such as "Print\Printer"). With
    // create false, an unopened key when it does not exist.
    RegKey SectionKey(const QString& section, bool create) const;

    // A REG_DWORD value of a section; defaultValue when missing or of another type.
    int GetProfileInt(const QString& section, const QString& entry, int defaultValue) const;
    // A REG_SZ (or REG_EXPAND_SZ, unexpanded) value without its terminator; defaultValue when
    // missing or of another type.
    QString GetProfileString(const QString& section, const QString& entry, const QString& defaultValue = QString()) const;
    // A REG_BINARY value; false (data emptied) when missing or of another type. An empty value
    // gives true.
    bool GetProfileBinary(const QString& section, const QString& entry, QByteArray& data) const;
    // Writers create the section as needed; they return false only for a bad name.
    bool WriteProfileInt(const QString& section, const QString& entry, int value);
    // Always stores the text, a null QString as "" (the framework's "no value" is DeleteProfileValue).
    bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
    bool WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& data);
    // Deletes one value of a section (missing counts as success); the framework's
    // WriteProfileString with no value.
    bool DeleteProfileValue(const QString& section, const QString& entry);
    // Deletes a section with everything below it (missing counts as success); the framework's
    // WriteProfileString with no entry.
    bool DeleteProfileSection(const QString& section);

    // Test seam: called during a save after the temporary file is complete and before it is
    // renamed over the old one; returning false abandons the save (as a failed write would).
    void SetBeforeCommitHookForTesting(std::function<bool()> hook);

private:
    void Load();

    std::shared_ptr<RegistryStore> m_store;
};
