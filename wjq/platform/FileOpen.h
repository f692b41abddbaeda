#pragma once
// Opening and closing files as the Win32 calls do it for readers of outside files (job and spool
// files). Linux has no share modes: "no sharing" cannot be asked of the system, so whether a
// writer still holds a file is the business of the hot folders' FileProbe. Failures set the
// per-thread last error (platform/Win32Error.h).

#include "platform/FileHandle.h"

#include <QString>

constexpr FileDescriptor INVALID_FILE_DESCRIPTOR = -1;

// Opens an existing regular file for reading (CreateFileW with read access and OPEN_EXISTING).
// Returns INVALID_FILE_DESCRIPTOR with ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
// ERROR_ACCESS_DENIED (also for a directory, as Windows answers) or another mapped code. Anything
// that is not a regular file (a FIFO, a device) is refused without blocking: ERROR_ACCESS_DENIED.
FileDescriptor OpenExistingFileForReading(const QString& path);

// Opens an existing regular file for writing and empties it (the temporary file that an output is
// written into before it is renamed to its name). Errors as for reading; anything that is not a
// regular file is refused without blocking: ERROR_ACCESS_DENIED.
FileDescriptor OpenExistingFileForWriting(const QString& path);

// Closes a descriptor opened here; FALSE with the last error when it fails.
BOOL CloseFile(FileDescriptor file);

// Cuts the file at its position (SetEndOfFile). FALSE with the last error when it fails (a file
// opened for reading gives ERROR_ACCESS_DENIED).
BOOL SetEndOfFile(FileDescriptor file);
