#pragma once
// Win32-style reads, writes and seeks on an open file. A POSIX file descriptor stands for the
// file handle; these calls never open or close it. Failures return FALSE (or
// INVALID_SET_FILE_POINTER) and set the per-thread last error (platform/Win32Error.h).

#include "platform/WinTypes.h"

using FileDescriptor = int;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;

// Reads up to size bytes; *read gets the count, fewer than asked only at the end of the file.
BOOL ReadFile(FileDescriptor file, void* buffer, DWORD size, DWORD* read);
// Writes all size bytes; *written gets the count.
BOOL WriteFile(FileDescriptor file, const void* buffer, DWORD size, DWORD* written);
// Moves the position by distance (with *distanceHigh as the upper 32 bits when given) from
// method. Returns the low 32 bits of the new position (the high ones go to *distanceHigh), or
// INVALID_SET_FILE_POINTER: before the start gives ERROR_NEGATIVE_SEEK; without distanceHigh a
// position that 32 bits cannot hold gives ERROR_INVALID_PARAMETER.
DWORD SetFilePointer(FileDescriptor file, LONG distance, LONG* distanceHigh, DWORD method);
// The size of a regular file. Other kinds (pipes, terminals) give FALSE with ERROR_INVALID_FUNCTION.
BOOL GetFileSizeEx(FileDescriptor file, LONGLONG* size);
