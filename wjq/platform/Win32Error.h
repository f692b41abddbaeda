#pragma once
// Win32-style error codes: the per-thread last error, and errno mapped onto Win32 codes so that
// failures of file and system calls read as the system's messages say.

#include "platform/WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD code);

// The Win32 code for an errno value (ENOENT -> ERROR_FILE_NOT_FOUND, ...); unknown values give
// ERROR_GEN_FAILURE.
DWORD Win32ErrorFromErrno(int error);

// Sets the last error from errno and returns it.
DWORD SetLastErrorFromErrno();
