/*
 * Exercises Win32-style reading, writing, seeking and size queries on a plain file descriptor. The
 * fixture gives each test a new temporary file, and failures are checked through both the return
 * value and GetLastError.
 */
#include "platform/FileHandle.h"
#include "platform/Win32Error.h"

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

class FileHandleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file.setFileTemplate(m_dir.filePath(QStringLiteral("handle-XXXXXX")));
        ASSERT_TRUE(m_file.open());
        // Borrowed from m_file, which keeps it open and closes it.
        m_fd = m_file.handle();
    }

    // Declared before the file so that it is destroyed after it: the file is closed and removed
    // before its folder goes.
    QTemporaryDir m_dir;
    QTemporaryFile m_file;
    FileDescriptor m_fd = -1;
};

} // namespace

TEST_F(FileHandleTest, WriteSeekRead)
{
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(m_fd, "0123456789", 10, &n));
    EXPECT_EQ(n, 10u);
    // Four back from the end of ten bytes is position 6, leaving "6789" to read.
    EXPECT_EQ(SetFilePointer(m_fd, -4, nullptr, FILE_END), 6u);
    char buf[8];
    ASSERT_TRUE(ReadFile(m_fd, buf, 8, &n));
    EXPECT_EQ(n, 4u) << "short only at the end";
    EXPECT_EQ(QByteArray(buf, 4), QByteArray("6789"));
    ASSERT_TRUE(ReadFile(m_fd, buf, 8, &n));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(SetFilePointer(m_fd, 2, nullptr, FILE_BEGIN), 2u);
    EXPECT_EQ(SetFilePointer(m_fd, 3, nullptr, FILE_CURRENT), 5u);
    LONGLONG size = 0;
    ASSERT_TRUE(GetFileSizeEx(m_fd, &size));
    EXPECT_EQ(size, 10);
}

TEST_F(FileHandleTest, SeekFailuresSetTheLastError)
{
    SetFilePointer(m_fd, 3, nullptr, FILE_BEGIN);
    EXPECT_EQ(SetFilePointer(m_fd, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(m_fd, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Without a high part, positions past 32 bits are refused and the position stays.
    LONG high = 1;
    // A high part of 1 moves to 4294967296, whose low half is the 0 returned.
    EXPECT_EQ(SetFilePointer(m_fd, 0, &high, FILE_BEGIN), 0u);
    EXPECT_EQ(SetFilePointer(m_fd, 0x7FFFFFFF, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    high = 0;
    // Moving by 0 from the current position only reports it; high comes back as 1, so the refused
    // seek changed nothing.
    EXPECT_EQ(SetFilePointer(m_fd, 0, &high, FILE_CURRENT), 0u);
    EXPECT_EQ(high, 1);
}

TEST(FileHandle, BadDescriptorFails)
{
    // Starts non-zero to show that a failed read clears the count.
    DWORD n = 5;
    char c;
    EXPECT_FALSE(ReadFile(-1, &c, 1, &n));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(WriteFile(-1, "x", 1, &n));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetFilePointer(-1, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    LONGLONG size;
    EXPECT_FALSE(GetFileSizeEx(-1, &size));
}
