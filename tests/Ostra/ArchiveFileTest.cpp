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
    EXPECT_ARCHIVE_HRESULT(ar.Seek(0, 0), HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));
    // A write is buffered: its failure shows when the bytes go to the file.
    EXPECT_EQ(ar.Write("x", 1), 1u);
    EXPECT_ARCHIVE_HRESULT(ar.Flush(), HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));
    EXPECT_ARCHIVE_HRESULT(ar.Write(QByteArray(ArchiveFile::kBufferSize, 'x').constData(), ArchiveFile::kBufferSize),
                           HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));
}

TEST_F(ArchiveFileTest, BufferedFieldsMatchTheFileAcrossBufferEdgesAndSeeks)
{
    // Many small fields run over several buffers; a big block goes past the buffer.
    const int count = 3 * int(ArchiveFile::kBufferSize) / 4 + 5;
    const QByteArray block(int(ArchiveFile::kBufferSize) + 3, 'b');
    {
        ArchiveFile ar(Fd());
        for (int i = 0; i < count; ++i)
            ar.WriteInt32(LONG(i));
        ar.Write(block.constData(), unsigned(block.size()));
        ar.WriteInt16(WORD(0xBEEF));
        EXPECT_EQ(ar.Remaining(), 0u);
        EXPECT_EQ(ar.Seek(0, 1), LONG(4 * count + block.size() + 2));
        ar.Flush();
    }
    EXPECT_EQ(m_file.size(), 4 * count + block.size() + 2);

    ArchiveFile ar(Fd());
    const struct
    {
        LONG seekTo; // -1: read on from where the last read ended
        int index;
    } reads[] = {{0, 0}, {-1, 1}, {4 * 1000, 1000}, {4 * 20000, 20000}, {4 * 999, 999}, {4 * (count - 1), count - 1}};
    for (const auto& r : reads) {
        if (r.seekTo >= 0) {
            EXPECT_EQ(ar.Seek(r.seekTo, 0), r.seekTo);
        }
        LONG value = -1;
        ar.ReadInt32(value);
        EXPECT_EQ(value, r.index);
        EXPECT_EQ(ar.Remaining(), ULONGLONG(m_file.size() - 4 * (r.index + 1)));
    }
    QByteArray back(block.size(), '\0');
    EXPECT_EQ(ar.Read(back.data(), unsigned(back.size())), unsigned(block.size()));
    EXPECT_EQ(back, block);
    EXPECT_EQ(ar.Seek(-2, 1), LONG(4 * count + block.size() - 2));

    // A write after reads lands at the archive's position, not where the file was read ahead to.
    ar.Seek(8, 0);
    LONG two = 0;
    ar.ReadInt32(two);
    EXPECT_EQ(two, 2);
    ar.WriteInt32(LONG(-3));
    ar.Flush();
    // The file is left where the archive stands, for whoever reads it next.
    char next[4];
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(Fd(), next, 4, &got));
    EXPECT_EQ(QByteArray(next, 4), QByteArray("\x04\0\0\0", 4));
    ar.Seek(12, 0);
    LONG written = 0;
    ar.ReadInt32(written);
    EXPECT_EQ(written, -3);
}
