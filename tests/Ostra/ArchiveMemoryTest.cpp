/*
 * Checks the in-memory archive in both its forms: one that owns a buffer growing in blocks, and
 * one laid over a fixed buffer of the caller's. Length, capacity and position are separate values:
 * a seek moves just the position, even outside the data, and it is the next read or write that
 * judges whether that place is usable. The tests therefore seek first and then look at what the
 * transfer does to all three. Refused calls must leave the contents and these values unchanged.
 */
#include "ArchiveTestSupport.h"

#include <gtest/gtest.h>
#include <cstring>
#include <limits>
#include <stdexcept>

TEST(ArchiveMemory, NewGrowingArchiveHasNoBufferUntilWritten)
{
    // The argument is the block size by which the buffer grows, not an initial size.
    ArchiveMemory ar(4000);
    EXPECT_EQ(ar.Buffer(), nullptr);
    EXPECT_EQ(ar.Capacity(), 0u);
    EXPECT_EQ(ar.Length(), 0u);
    char c;
    // With no buffer at all a read raises, unlike a read at the end of existing data, which
    // returns 0.
    EXPECT_ARCHIVE_HRESULT(ar.Read(&c, 1), HRESULT_INVALID_USER_BUFFER);

    ar.Write("xyz", 3);
    EXPECT_EQ(ar.Seek(0, 0), 0);
    char back[3];
    EXPECT_EQ(ar.Read(back, 3), 3u);
    EXPECT_EQ(std::memcmp(back, "xyz", 3), 0);
}

TEST(ArchiveMemory, GrowsInWholeBlocks)
{
    ArchiveMemory ar(4000);
    ar.Write("a", 1);
    EXPECT_EQ(ar.Capacity(), 4000u);
    EXPECT_EQ(ar.Seek(3999, 0), 3999);
    // The write covers offsets 3999 and 4000, so it ends at 4001 and needs a second block: 2 *
    // 4000 = 8000. The first byte is checked afterwards because growing must keep the old
    // contents.
    ar.Write("bc", 2);
    EXPECT_EQ(ar.Capacity(), 8000u);
    EXPECT_EQ(ar.Length(), 4001u);
    EXPECT_EQ(ar.Buffer()[0], 'a');
    EXPECT_EQ(ar.Buffer()[4000], 'c');
}

TEST(ArchiveMemory, ReadsAtAndPastTheEnd)
{
    ArchiveMemory ar(4000);
    ar.Write("0123456789", 10);
    char buf[10];
    EXPECT_EQ(ar.Read(buf, 1), 0u) << "at the end";
    ar.Seek(20, 0);
    EXPECT_EQ(ar.Read(buf, 1), 0u) << "past the end";
    ar.Seek(6, 0);
    EXPECT_EQ(ar.Read(buf, 10), 4u);
    // The position moves by the 4 bytes delivered, not by the 10 asked for.
    EXPECT_EQ(ar.Seek(0, 1), 10);
    ar.Seek(0, 0);
    EXPECT_EQ(ar.Read(buf, 0), 0u);
    EXPECT_EQ(ar.Seek(0, 1), 0);
}

TEST(ArchiveMemory, SeekPastTheEndThenWriteExtends)
{
    ArchiveMemory ar(4000);
    ar.Write("0123456789", 10);
    // Origin 2 counts from the end: 10 + 5 = 15. The length stays 10 until the write stores a byte
    // there.
    EXPECT_EQ(ar.Seek(5, 2), 15);
    ar.Write("x", 1);
    EXPECT_EQ(ar.Length(), 16u);
    EXPECT_EQ(ar.Buffer()[15], 'x');
    EXPECT_EQ(ar.Buffer()[12], 0) << "the gap reads as zeros";
}

TEST(ArchiveMemory, SeekOriginsAndBadOrigin)
{
    ArchiveMemory ar(4000);
    ar.Write("0123456789", 10);
    // Origins 0, 1 and 2 are the start, the current position and the end, giving 4, then 4 - 1 =
    // 3, then 10 - 2 = 8.
    EXPECT_EQ(ar.Seek(4, 0), 4);
    EXPECT_EQ(ar.Seek(-1, 1), 3);
    EXPECT_EQ(ar.Seek(-2, 2), 8);
    // A bad origin raises a standard exception, not an archive one, so the HRESULT macro would not
    // catch it.
    try {
        ar.Seek(0, 3);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Archive Origin");
    }
}

TEST(ArchiveMemory, OutsideBufferIsOverwrittenInPlaceAndNeverGrown)
{
    char data[4] = {'a', 'b', 'c', 'd'};
    ArchiveMemory ar(data, sizeof data);
    EXPECT_TRUE(ar.IsExternal());
    EXPECT_EQ(ar.BlockSize(), 0xFFFFFFFFu);
    EXPECT_EQ(ar.Length(), 4u);
    ar.Seek(1, 0);
    ar.Write("XY", 2);
    EXPECT_EQ(std::memcmp(data, "aXYd", 4), 0);

    // Position 3 plus 2 bytes ends at 5, past the 4 available. The write is refused whole: not
    // even the byte that would fit is stored.
    EXPECT_ARCHIVE_HRESULT(ar.Write("12", 2), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::memcmp(data, "aXYd", 4), 0);
    EXPECT_EQ(ar.Position(), 3);
    EXPECT_EQ(ar.Length(), 4u);

    ar.Seek(0, 2);
    // An empty write needs no room, so it succeeds even at the very end of a full buffer.
    EXPECT_EQ(ar.Write("z", 0), 0u);
    EXPECT_ARCHIVE_HRESULT(ar.SetSize(2), E_UNEXPECTED);
    EXPECT_ARCHIVE_HRESULT(ar.Truncate(), E_UNEXPECTED);
    EXPECT_EQ(ar.Length(), 4u);
}

TEST(ArchiveMemory, TruncateKeepsTheHeadAndClearEmpties)
{
    ArchiveMemory ar(4000);
    ar.Write("0123456789", 10);
    ar.Seek(3, 0);
    EXPECT_EQ(ar.Truncate(), 3u);
    EXPECT_EQ(ar.Length(), 3u);
    EXPECT_EQ(ar.Bytes(), QByteArray("012"));

    EXPECT_EQ(ar.Clear(), 0u);
    EXPECT_EQ(ar.Length(), 0u);
    EXPECT_EQ(ar.Seek(0, 1), 0);
    char c;
    EXPECT_EQ(ar.Read(&c, 1), 0u) << "a cleared archive still reads (as empty)";
    ar.Write("q", 1);
    EXPECT_EQ(ar.Bytes(), QByteArray("q"));
}

TEST(ArchiveMemory, SetSizeLeavesThePositionAndKeepsContents)
{
    ArchiveMemory ar(16);
    ar.Write("0123456789", 10);
    EXPECT_EQ(ar.SetSize(40), 40u);
    // 40 bytes round up to three blocks of 16. Shrinking to 5 later gives blocks back, down to
    // one.
    EXPECT_EQ(ar.Capacity(), 48u);
    EXPECT_EQ(ar.Position(), 10);
    EXPECT_EQ(ar.Bytes().left(10), QByteArray("0123456789"));
    EXPECT_EQ(ar.SetSize(5), 5u);
    EXPECT_EQ(ar.Capacity(), 16u);
    EXPECT_EQ(ar.Position(), 10) << "may lie beyond the length";
    EXPECT_EQ(ar.Bytes(), QByteArray("01234"));
}

TEST(ArchiveMemory, BlockSizeZeroIsRefused)
{
    EXPECT_ARCHIVE_HRESULT(ArchiveMemory(0u), E_INVALIDARG);
}

// Writes that would land before the start, past what 32-bit positions hold, or past the capacity
// limit are refused and leave every field as it was.
TEST(ArchiveMemory, WritesAfterHostileSeeksAreRefusedAndChangeNothing)
{
    struct Case
    {
        const char* name;
        LONG first;
        LONG second; // a further Seek(second, 1)
        unsigned size;
        HRESULT expected;
    };
    // Two seeks of 0x7FFFFFFF reach 4294967294, which needs a 64-bit position. In the fourth case
    // the position is still in range but 2147483647 + 2 is not, so the end of the write must be
    // checked too.
    const Case cases[] = {
        {"negative position", -5, 0, 1, HRESULT_NEGATIVE_SEEK},
        {"most negative position", std::numeric_limits<LONG>::min(), 0, 8, HRESULT_NEGATIVE_SEEK},
        {"past 32-bit positions", 0x7FFFFFFF, 0x7FFFFFFF, 1, STRSAFE_E_INSUFFICIENT_BUFFER},
        {"end past the limit", 0x7FFFFFFF, 0, 2, STRSAFE_E_INSUFFICIENT_BUFFER},
        {"wrapping 32-bit sum", 0x7FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFFu, STRSAFE_E_INSUFFICIENT_BUFFER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveMemory ar(4000);
        ar.Write("abc", 3);
        const BYTE* buffer = ar.Buffer();
        ar.Seek(c.first, 0);
        ar.Seek(c.second, 1);
        // Position() is used because the value may not fit the LONG that Seek returns.
        const LONGLONG position = ar.Position();
        static const char data[8] = {};
        // The size may exceed the data only for refused writes, which read nothing.
        EXPECT_ARCHIVE_HRESULT(ar.Write(data, c.size), c.expected);
        // An unchanged pointer shows that the refusal came before any reallocation.
        EXPECT_EQ(ar.Buffer(), buffer);
        EXPECT_EQ(ar.Capacity(), 4000u);
        EXPECT_EQ(ar.Length(), 3u);
        EXPECT_EQ(ar.Position(), position);
        EXPECT_EQ(ar.Bytes(), QByteArray("abc"));
    }
}

TEST(ArchiveMemory, ReadBeforeTheStartIsRefused)
{
    ArchiveMemory ar(4000);
    ar.Write("abc", 3);
    ar.Seek(-1, 0);
    char c;
    EXPECT_ARCHIVE_HRESULT(ar.Read(&c, 1), HRESULT_NEGATIVE_SEEK);
    // Before the start nothing counts as left; subtracting -1 from the length would have given 4.
    EXPECT_EQ(ar.Remaining(), 0u);
}

TEST(ArchiveMemory, SetSizePastTheLimitIsRefused)
{
    ArchiveMemory ar(4000);
    // The largest size is 0x7FFFFFFF, so this is one too many, and it is refused before a buffer
    // is allocated.
    EXPECT_ARCHIVE_HRESULT(ar.SetSize(0x80000000u), E_INVALIDARG);
    EXPECT_EQ(ar.Buffer(), nullptr);
    EXPECT_EQ(ar.Length(), 0u);
}

TEST(ArchiveMemory, RemainingFollowsThePosition)
{
    ArchiveMemory ar(4000);
    ar.Write("0123456789", 10);
    EXPECT_EQ(ar.Remaining(), 0u);
    ar.Seek(4, 0);
    EXPECT_EQ(ar.Remaining(), 6u);
    ar.Seek(40, 0);
    EXPECT_EQ(ar.Remaining(), 0u);
}
