/*
 * Checks the archive that works through a shared IStream, and the in-memory stream used beneath
 * it. The archive holds a reference to the stream and has no position of its own, so data written
 * through one archive is found by the next one over the same stream. Failure HRESULTs from the
 * stream come out as archive exceptions with the same code, while S_FALSE just means a short read.
 * The last test calls the stream directly, since the archive tests rely on its seek, gap and size
 * rules.
 */
#include "ArchiveTestSupport.h"

#include "Ostra/ArchiveStream.h"
#include "Ostra/MemoryStream.h"

#include <gtest/gtest.h>

namespace {

// A stream whose every call fails with one HRESULT.
class FailingStream : public IStream
{
public:
    explicit FailingStream(HRESULT hr) : m_hr(hr) {}
    HRESULT Read(void*, ULONG, ULONG*) override { return m_hr; }
    HRESULT Write(const void*, ULONG, ULONG*) override { return m_hr; }
    HRESULT Seek(LONGLONG, int, ULONGLONG*) override { return m_hr; }
    HRESULT SetSize(ULONGLONG) override { return m_hr; }
    HRESULT GetSize(ULONGLONG*) override { return m_hr; }

private:
    HRESULT m_hr;
};

} // namespace

TEST(ArchiveStream, NullStreamIsRefused)
{
    EXPECT_ARCHIVE_HRESULT(ArchiveStream(nullptr), E_POINTER);
}

TEST(ArchiveStream, SharesTheStreamAndItsPosition)
{
    auto stream = std::make_shared<MemoryStream>();
    {
        // The inner scope destroys this archive before the reference count is looked at again.
        ArchiveStream ar(stream);
        EXPECT_EQ(stream.use_count(), 2);
        ar.WriteString(QStringLiteral("abc")).WriteInt16(WORD(0x0102));
    }
    EXPECT_EQ(stream.use_count(), 1) << "the archive let go of its reference";
    EXPECT_EQ(stream->Data(), Bytes({3, 'a', 'b', 'c', 2, 1}));

    ArchiveStream ar(stream);
    // The stream holds 6 bytes: a length byte, three characters and a 16-bit value. Two back from
    // the end is 4, where that value starts.
    EXPECT_EQ(ar.Seek(-2, 2), 4);
    EXPECT_EQ(ar.Remaining(), 2u);
    WORD w;
    ar.ReadInt16(w);
    // The low byte is stored first, so the bytes 2, 1 read back as 0x0102.
    EXPECT_EQ(w, 0x0102);
    EXPECT_EQ(ar.Seek(1, 0), 1);
    // Truncate cuts at the current position, so the seek to 1 decides that just the length byte
    // stays.
    EXPECT_EQ(ar.Truncate(), 1u);
    EXPECT_EQ(stream->Data(), Bytes({3}));
    char buf[4];
    EXPECT_EQ(ar.Read(buf, 4), 0u) << "S_FALSE on a short read is no failure";
}

TEST(ArchiveStream, FailedResultsRaise)
{
    ArchiveStream ar(std::make_shared<FailingStream>(STG_E_READFAULT));
    char c;
    EXPECT_ARCHIVE_HRESULT(ar.Read(&c, 1), STG_E_READFAULT);
    // The write fails at the call itself, so the bytes went straight to the stream and were not
    // held back in a buffer.
    EXPECT_ARCHIVE_HRESULT(ar.Write(&c, 1), STG_E_READFAULT);
    EXPECT_ARCHIVE_HRESULT(ar.Seek(0, 0), STG_E_READFAULT);
    EXPECT_ARCHIVE_HRESULT(ar.SetSize(0), STG_E_READFAULT);
    EXPECT_ARCHIVE_HRESULT(ar.Remaining(), STG_E_READFAULT);
}

TEST(ArchiveStream, HostileLengthIsCheckedAgainstTheStreamSize)
{
    // The marker and the widened count claim 0x0FFFFFF0 characters of two bytes, 536870880 bytes
    // in all, while one character follows. The count is within the permitted range, so it is the
    // stream's size that gives it away.
    ArchiveStream ar(std::make_shared<MemoryStream>(Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x0F, 'a', 0})));
    CString s;
    EXPECT_THROW(ar.ReadString(s), Archive::EndOfFile);
}

TEST(MemoryStream, ReadWriteSeekAndSize)
{
    MemoryStream s;
    ULONG n = 0;
    EXPECT_EQ(s.Write("hello", 5, &n), S_OK);
    EXPECT_EQ(n, 5u);
    ULONGLONG pos = 0;
    // Seeking 2 on from position 5 goes past the end and is allowed; the write at 7 then makes the
    // length 8.
    EXPECT_EQ(s.Seek(2, 1, &pos), S_OK);
    EXPECT_EQ(pos, 7u);
    EXPECT_EQ(s.Write("!", 1, &n), S_OK);
    EXPECT_EQ(s.Data(), QByteArray("hello\0\0!", 8)) << "the gap reads as zeros";

    // A position before the start is refused at the seek itself, whereas ArchiveMemory accepts it
    // and fails on the next transfer.
    EXPECT_EQ(s.Seek(-3, 0, &pos), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(s.Seek(0, 7, &pos), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(s.Seek(1, 0, &pos), S_OK);
    char buf[16];
    EXPECT_EQ(s.Read(buf, 4, &n), S_OK);
    EXPECT_EQ(QByteArray(buf, 4), QByteArray("ello"));
    // From position 5 three of the 8 bytes are left; the read delivers them and reports the
    // shortfall with S_FALSE.
    EXPECT_EQ(s.Read(buf, 16, &n), S_FALSE);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(s.Read(buf, 1, &n), S_FALSE);
    EXPECT_EQ(n, 0u);

    EXPECT_EQ(s.SetSize(2), S_OK);
    ULONGLONG size = 0;
    EXPECT_EQ(s.GetSize(&size), S_OK);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(s.Position(), 8u) << "SetSize leaves the position";
    EXPECT_EQ(s.Read(buf, 1, &n), S_FALSE);
    EXPECT_EQ(s.SetSize(MemoryStream::MaxSize + 1), STG_E_MEDIUMFULL);
}
