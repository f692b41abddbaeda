/*
 * Checks that the last error is kept per thread and that errno values translate to Win32 codes,
 * both directly and through SetLastErrorFromErrno.
 */
#include "platform/Win32Error.h"

#include <cerrno>
#include <thread>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(Win32Error, LastErrorIsPerThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    // Starts as something other than ERROR_SUCCESS, so the check below proves that the thread
    // stored what it read.
    DWORD seenByOther = 0xFFFFFFFFu;
    std::thread other([&] {
        seenByOther = GetLastError();
        SetLastError(ERROR_DISK_FULL);
    });
    // After the join the other thread's SetLastError has certainly run, so the last check would
    // see any leak between threads.
    other.join();
    EXPECT_EQ(seenByOther, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(Win32Error, ErrnoMapsOntoWin32Codes)
{
    const struct
    {
        int error;
        DWORD code;
    } cases[] = {
        {0, ERROR_SUCCESS},
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED},
        {EEXIST, ERROR_FILE_EXISTS},
        {ENOSPC, ERROR_DISK_FULL},
        {EWOULDBLOCK, ERROR_SHARING_VIOLATION},
        {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {EXDEV, ERROR_NOT_SAME_DEVICE},
        {4095, ERROR_GEN_FAILURE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Win32ErrorFromErrno(c.error), c.code) << c.error;

    // Set directly before the call, since library calls in between may change errno.
    errno = ENOENT;
    EXPECT_EQ(SetLastErrorFromErrno(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}
