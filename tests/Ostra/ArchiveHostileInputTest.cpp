// Small inputs that claim huge lengths: each must raise an archive exception before anything of
// the claimed size is allocated or read.

#include "ArchiveTestSupport.h"

#include "Ostra/SafeArray.h"
#include "Ostra/Variant.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace {

// A memory archive that records the largest read asked of it: a reader that trusted a claimed
// length would ask for all of it (after allocating a buffer of that size).
class ProbeArchive : public ArchiveMemory
{
public:
    // The archive works on the caller's array in place, so that array must outlive it. The
    // reference is non-const because data() has to give a writable pointer.
    explicit ProbeArchive(QByteArray& bytes) : ArchiveMemory(bytes.data(), static_cast<unsigned>(bytes.size())) {}
    unsigned Read(void* buffer, unsigned size) override
    {
        // The size is noted before the base class runs, so a request that then comes up short or
        // throws still counts.
        largestRead = std::max(largestRead, size);
        return ArchiveMemory::Read(buffer, size);
    }
    unsigned largestRead = 0;
};

// A medium that cannot tell how much is left (it claims plenty), so only the read itself can
// find the end.
class UntoldArchive : public ArchiveMemory
{
public:
    explicit UntoldArchive(QByteArray& bytes) : ArchiveMemory(bytes.data(), static_cast<unsigned>(bytes.size())) {}
    // This is 1048576 bytes, far more than the tests using this class supply, so a length check
    // made up front passes and the short read has to be noticed by itself.
    ULONGLONG Remaining() override { return 1u << 20; }
};

enum class Raised { EndOfFile, BadSchema, Exception };

struct HostileCase
{
    const char* name;
    QByteArray bytes;
    Raised raised;
};

// Runs one read over a case's bytes and checks both the exception type and how much the reader
// asked for. The size check comes after the try block, so it also holds when an exception was
// raised.
void Check(const HostileCase& c, const std::function<void(Archive&)>& read)
{
    SCOPED_TRACE(c.name);
    // The case is const and the archive needs writable storage, hence a copy that lives as long as
    // the archive.
    QByteArray bytes = c.bytes;
    ProbeArchive ar(bytes);
    // The handler for the general Exception stands last; placed earlier it could take the more
    // specific types and the cases could not be told apart.
    try {
        read(ar);
        ADD_FAILURE() << "no exception";
    } catch (const Archive::BadSchema&) {
        EXPECT_EQ(c.raised, Raised::BadSchema);
    } catch (const Archive::EndOfFile&) {
        EXPECT_EQ(c.raised, Raised::EndOfFile);
    } catch (const Archive::Exception&) {
        EXPECT_EQ(c.raised, Raised::Exception);
    }
    // Sixteen bytes leave room for prefixes and small fields. A reader that passed on the 0xFFF0
    // length of the first string case would show up here as 65520.
    EXPECT_LE(ar.largestRead, 16u) << "a claimed length was trusted";
}

} // namespace

TEST(ArchiveHostileInput, StringLengths)
{
    // Lengths are little-endian and widen in steps: one byte, then 16 bits after 0xFF, then 32
    // bits after 0xFFFF. So FF F0 FF claims 65520 characters with two present. FF FE FF marks
    // 16-bit text, after which the count starts again from its one-byte form and counts characters
    // of two bytes: a count of 2 needs four bytes, and the last case has three. Values from
    // 0x80000000 up are bad schema, however much data follows.
    const HostileCase cases[] = {
        {"8-bit, 16-bit length past the data", Bytes({0xFF, 0xF0, 0xFF, 'a', 'b'}), Raised::EndOfFile},
        {"8-bit, 32-bit length just below the limit", Bytes({0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'}), Raised::EndOfFile},
        {"8-bit, 32-bit length 0x80000000", Bytes({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 'a'}), Raised::BadSchema},
        {"8-bit, 32-bit length 0xFFFFFFFF", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}), Raised::BadSchema},
        {"16-bit, 32-bit count past the data", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}), Raised::EndOfFile},
        {"16-bit, count 0x80000000", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}), Raised::BadSchema},
        {"16-bit, count 0xFFFFFFFF", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), Raised::BadSchema},
        {"16-bit, second marker", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x01, 'a', 0}), Raised::BadSchema},
        {"16-bit, odd byte short", Bytes({0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b'}), Raised::EndOfFile},
    };
    for (const HostileCase& c : cases)
        Check(c, [](Archive& ar) {
            CString s;
            ar.ReadString(s);
        });
}

TEST(ArchiveHostileInput, BlobAndBstrCounts)
{
    // A blob starts with a plain 32-bit count. F0 FF FF 7F is 2147483632, a permitted count that
    // the two bytes left cannot meet; all ones is refused as a count.
    const HostileCase blobs[] = {
        {"blob count past the data", Bytes({0xF0, 0xFF, 0xFF, 0x7F, 1, 2}), Raised::EndOfFile},
        {"blob count 0xFFFFFFFF", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 2}), Raised::BadSchema},
    };
    for (const HostileCase& c : blobs)
        Check(c, [](Archive& ar) {
            QByteArray b;
            ar.ReadBlob(b);
        });
    // The leading 8, 0 is the 16-bit variant type for a BSTR; the 32-bit count comes after it and
    // follows the same two rules as a blob's.
    const HostileCase bstrs[] = {
        {"BSTR count past the data", Bytes({8, 0, 0xF0, 0xFF, 0xFF, 0x7F, 'a'}), Raised::EndOfFile},
        {"BSTR count 0xFFFFFFFF", Bytes({8, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}), Raised::BadSchema},
    };
    for (const HostileCase& c : bstrs)
        Check(c, [](Archive& ar) {
            Variant v;
            ar.ReadVariant(v);
        });
}

TEST(ArchiveHostileInput, ArrayHeaders)
{
    // A header is a 16-bit element type, a 32-bit dimension count, then a lower bound and an
    // element count of four bytes each per dimension. In the 32-bit overflow case 65536 * 65536
    // elements is 2^32, which would wrap to 0 and seem to fit the two bytes left. Three dimensions
    // of 0xFFFFFFFF come near 2^96 and would wrap 64 bits as well. BSTR elements take no data from
    // the archive, so there the element limit has to stop the read.
    const HostileCase cases[] = {
        {"dimension count 0xFFFFFFFF", Bytes({0x11, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0}), Raised::EndOfFile},
        {"one dimension of 0x7FFFFFFF bytes", Bytes({0x11, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}), Raised::EndOfFile},
        {"32-bit product overflow", Bytes({0x05, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 2}), Raised::EndOfFile},
        {"64-bit product overflow",
         Bytes({0x05, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF,
                0xFF, 0xFF, 0xFF, 7}),
         Raised::EndOfFile},
        {"BSTR elements past the element limit",
         Bytes({0x08, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
         Raised::Exception},
    };
    for (const HostileCase& c : cases)
        Check(c, [](Archive& ar) {
            SafeArray a;
            ar.ReadSafeArray(a);
        });
}

TEST(ArchiveHostileInput, LargeArrayOfEmptyElementsCostsNothing)
{
    // No data follows for BSTR elements; the array holds 2^31 - 1 of them without storage.
    QByteArray bytes = Bytes({0x08, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
    SafeArray a;
    ar.ReadSafeArray(a);
    EXPECT_EQ(a.ElementCount(), 0x7FFFFFFFu);
    // With a lower bound of 0 the last valid index is the count less one, 2147483646.
    const LONG last[] = {0x7FFFFFFE};
    Bstr s;
    // An element that was never stored is still a valid one: the call succeeds and gives a null
    // string.
    EXPECT_EQ(a.GetBstr(last, s), S_OK);
    EXPECT_TRUE(s.IsNull());
}

TEST(ArchiveHostileInput, ShortArrayDataRaisesInsteadOfZeroFilling)
{
    // The header promises four one-byte elements and three follow.
    QByteArray bytes = Bytes({0x11, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3});
    UntoldArchive ar(bytes);
    SafeArray a;
    EXPECT_THROW(ar.ReadSafeArray(a), Archive::EndOfFile);
    // The failed read leaves the caller's array unset, not partly filled.
    EXPECT_FALSE(a.IsValid());
}

TEST(ArchiveHostileInput, ShortStringOnAnUntoldMediumStillRaises)
{
    // The length byte says 5 and two characters follow, so the shortfall appears when the
    // characters are read.
    QByteArray bytes = Bytes({5, 'a', 'b'});
    UntoldArchive ar(bytes);
    CString s;
    EXPECT_THROW(ar.ReadString(s), Archive::EndOfFile);
}
