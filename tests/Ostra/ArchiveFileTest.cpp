#include "ArchiveTestSupport.h"

#include "Ostra/ArchiveFile.h"

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

class ArchiveFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file.setFileTemplate(m_dir.filePath(QStringLiteral("archive-XXXXXX")));
        ASSERT_TRUE(m_file.open());
    }

    FileDescriptor Fd() { return m_file.handle(); }

    QTemporaryDir m_dir;
    QTemporaryFile m_file;
};

} // namespace

TEST_F(ArchiveFileTest, RecordsRoundTripThroughTheFile)
{
    {
        ArchiveFile ar(Fd());
        ar.WriteSchema(0x0100).WriteString(QStringLiteral("hot folder")).WriteInt32(LONG(-7));
        EXPECT_EQ(ar.Seek(0, 1), 2 + 11 + 4);
    }
    // The archive left the file open; a second archive over it shares its position.
    ArchiveFile ar(Fd());
    EXPECT_EQ(ar.Seek(0, 0), 0);
    EXPECT_EQ(ar.Remaining(), 17u);
    CString name;
    LONG value = 0;
    EXPECT_EQ(ar.ReadSchema(), 0x0100);
    ar.ReadString(name).ReadInt32(value);
    EXPECT_EQ(name, QStringLiteral("hot folder"));
    EXPECT_EQ(value, -7);
    char c;
    EXPECT_EQ(ar.Read(&c, 1), 0u);
    EXPECT_EQ(ar.Remaining(), 0u);
}

TEST_F(ArchiveFileTest, SizeChangesAreRefused)
{
    ArchiveFile ar(Fd());
    ar.Write("abc", 3);
    EXPECT_ARCHIVE_HRESULT(ar.Truncate(), E_UNEXPECTED);
    EXPECT_ARCHIVE_HRESULT(ar.Clear(), E_UNEXPECTED);
    EXPECT_EQ(m_file.size(), 3);
}

TEST_F(ArchiveFileTest, SeekBeforeTheStartRaisesTheWin32Code)
{
    ArchiveFile ar(Fd());
    EXPECT_ARCHIVE_HRESULT(ar.Seek(-1, 0), HRESULT_NEGATIVE_SEEK);
}

TEST_F(ArchiveFileTest, HostileLengthIsCheckedAgainstTheFileSize)
{
    ArchiveFile ar(Fd());
    ar.Write("\xFF\xFF\xFF\xF0\xFF\xFF\x7F" "abc", 10);
    ar.Seek(0, 0);
    CString s;
    EXPECT_THROW(ar.ReadString(s), Archive::EndOfFile);
}

TEST(ArchiveFile, FailedCallsRaiseTheLastErrorAsHresult)
{
    ArchiveFile ar(-1);
    char c;
    EXPECT_ARCHIVE_HRESULT(ar.Read(&c, 1), HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));
    EXPECT_ARCHIVE_HRESULT(ar.Write("x", 1), HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));
    EXPECT_ARCHIVE_HRESULT(ar.Seek(0, 0), HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));
}
