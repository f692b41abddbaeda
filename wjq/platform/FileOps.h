#pragma once
// The file operations the program needs from the system: delete, rename that replaces, copy in
// chunks with progress and cancel, unique temporary files and directory listings. Every failure
// returns false and sets the Win32 last error (platform/Win32Error.h), so callers report them in
// the system's words.

#include "platform/WinTypes.h"
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

class FileOps
{
public:
    struct Entry
    {
        QString name;
        bool isDirectory = false;
        bool isHidden = false;   // the name starts with a dot
        bool isReadOnly = false; // the owner may not write it
        qint64 size = 0;
        QDateTime lastWrite; // UTC, millisecond precision
    };

    // Answered after each chunk of a copy, and once before the first: the bytes copied so far and
    // the size of the source. Returning false cancels the copy.
    using Progress = std::function<bool(qint64 copied, qint64 total)>;

    // Deletes a file (not a directory).
    static bool Delete(const QString& path);

    // Renames or moves a file or directory. An existing file at to is replaced when replace is
    // set (else ERROR_ALREADY_EXISTS). A file moved to another file system is copied and the
    // source deleted afterwards.
    static bool Rename(const QString& from, const QString& to, bool replace = true);

    // Copies the file from to to in chunks with its permissions and last-write time. The data is
    // written beside the target under a hidden name and renamed into place at the end, so a failed
    // or cancelled copy leaves no partial target and an existing one untouched. With failIfExists
    // an existing target gives ERROR_FILE_EXISTS; a cancel gives ERROR_REQUEST_ABORTED.
    static bool Copy(const QString& from, const QString& to, bool failIfExists = false,
                     const Progress& progress = Progress());

    // A temporary file name in folder: folder/prefix + four hex digits + ".tmp". With unique 0 the
    // digits are chosen so that the file is new and the file is created (empty, exclusively, so no
    // other caller gets the same name); otherwise they are unique's low 16 bits and no file is
    // made. ERROR_FILE_EXISTS when every number is taken; ERROR_PATH_NOT_FOUND for a missing folder.
    static bool MakeTempFile(const QString& folder, const QString& prefix, UINT unique, QString& path);

    // The entries of folder whose names match pattern ("*.*", "@*.zqm", "?.spl"; case is ignored
    // and "*.*" matches names without a dot, as on Windows), without "." and "..", sorted by name
    // ignoring case. False when the folder cannot be read (ERROR_PATH_NOT_FOUND when missing).
    static bool List(const QString& folder, const QString& pattern, QVector<Entry>& entries);

    // The entry for one path (name is the last component). False when it does not exist.
    static bool GetInfo(const QString& path, Entry& entry);

    // Whether a file or directory exists at path (the last error is set when not).
    static bool Exists(const QString& path);
    // The path with links and "." / ".." resolved; empty when it does not exist.
    static QString CanonicalPath(const QString& path);

    // Makes one directory (its parent must exist); ERROR_ALREADY_EXISTS when something is there.
    static bool CreateDirectory(const QString& path);

    // Whether name matches a wildcard pattern as FindFirstFile matches it.
    static bool MatchesPattern(const QString& name, const QString& pattern);
};
