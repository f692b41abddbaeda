/*
 * Tests how CutMarks divides an area into CutLine pieces, and how marks, cut lists and cut-line
 * frames are stored as little-endian records. One table gives the pieces expected along the marks'
 * axis, and a single loop checks it for both directions. The record tests compare written bytes
 * with bytes built by hand, read records back, and then feed in other versions, false counts and
 * cut-off data. A failed read has to throw, and the two list readers must also leave their list
 * empty.
 */
#include "LittleEndianBytes.h"
#include "imaging/ImageUnits.h"
#include "Lumo/print/CutLine.h"
#include "Lumo/print/CutMarks.h"
#include "Ostra/ArchiveMemory.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The unit here is that of the mark positions; MakeCutLines is told separately which unit its
// lines should have.
CutMarks Marks(bool vertical, int unit, std::initializer_list<CutMark> marks)
{
    CutMarks m(unit);
    m.vertical = vertical;
    for (const CutMark& c : marks)
        m.marks.append(c);
    return m;
}

// An expected piece, in the unit of the lines. Its positions count from the piece's own start, and
// joined comes from the break that ends the piece, so the last piece of each case has it false.
struct Piece
{
    double centre;
    double length;
    std::vector<float> positions;
    bool joined;
};

struct LinesCase
{
    const char* what;
    CutMarks marks;
    int unit;
    double width, height;
    std::vector<Piece> pieces; // along the marks' axis; the other axis spans the whole area
};

TEST(CutMarks, MakeCutLinesTable)
{
    // A mark is written as position, cut, joined. Breaks at 2 and 4 in a width of 6 give pieces
    // 0-2, 2-4 and 4-6 with centres 1, 3 and 5; the break at 4 is joined, so the middle piece is.
    // A mark that does not cut becomes a position inside its piece: after a break at 1, a mark at
    // 2.5 lies at 2.5 - 1 = 1.5.
    const LinesCase cases[] = {
        {"no marks, vertical", Marks(true, 3, {}), 3, 6, 4, {{3, 6, {}, false}}},
        {"no marks, horizontal", Marks(false, 3, {}), 3, 6, 4, {{2, 4, {}, false}}},
        {"two breaks, the second joined", Marks(true, 3, {{2, true, false}, {4, true, true}}), 3, 6, 4,
         {{1, 2, {}, false}, {3, 2, {}, true}, {5, 2, {}, false}}},
        {"a cutter position before a break", Marks(true, 3, {{1.5, false, false}, {3, true, false}}), 3, 6, 4,
         {{1.5, 3, {1.5f}, false}, {4.5, 3, {}, false}}},
        {"positions are measured from the strip's start", Marks(false, 3, {{1, true, false}, {2.5, false, false}}), 3, 6, 4,
         {{0.5, 1, {}, false}, {2.5, 3, {1.5f}, false}}},
        {"a mm mark at the very end makes no extra piece", Marks(true, 4, {{152.4, true, false}}), 3, 6, 4,
         {{3, 6, {}, false}}},
        {"a break beyond the extent is ignored", Marks(true, 3, {{2, true, false}, {9, true, false}}), 3, 6, 4,
         {{1, 2, {}, false}, {4, 4, {}, false}}},
        // A joined break at or beyond the extent must not join the last piece to nothing: that
        // piece would be printed twice.
        {"joined break at the extent", Marks(true, 3, {{3, true, false}, {6, true, true}}), 3, 6, 4,
         {{1.5, 3, {}, false}, {4.5, 3, {}, false}}},
        {"joined break beyond the extent", Marks(true, 3, {{3, true, true}, {7, true, true}}), 3, 6, 4,
         {{1.5, 3, {}, true}, {4.5, 3, {}, false}}},
        {"joined flag of a cutter position beyond the extent", Marks(true, 3, {{8, false, true}}), 3, 6, 4,
         {{3, 6, {}, false}}},
        {"joined flag of a cutter position is not used", Marks(true, 3, {{2, false, true}}), 3, 6, 4,
         {{3, 6, {2.f}, false}}},
        {"a break at the start makes no empty piece", Marks(true, 3, {{0, true, true}, {3, true, false}}), 3, 6, 4,
         {{1.5, 3, {}, false}, {4.5, 3, {}, false}}},
        {"marks in mm, lines in inches", Marks(true, 4, {{25.4, false, false}, {50.8, true, false}}), 3, 6, 4,
         {{1, 2, {1.f}, false}, {4, 4, {}, false}}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<CutLine> lines = c.marks.MakeCutLines(c.unit, c.width, c.height);
        // Has to stop the test on a mismatch, because the loop below indexes lines by the expected
        // count.
        ASSERT_EQ(lines.size(), static_cast<qsizetype>(c.pieces.size()));
        for (size_t k = 0; k < c.pieces.size(); ++k) {
            SCOPED_TRACE(k);
            const CutLine& l = lines[static_cast<qsizetype>(k)];
            const Piece& p = c.pieces[k];
            EXPECT_EQ(l.units, c.unit);
            EXPECT_EQ(l.rotation, 0);
            // Vertical marks divide the width and horizontal ones the height, so the two axes swap
            // roles here.
            const double centre = c.marks.vertical ? l.x : l.y;
            const double length = c.marks.vertical ? l.width : l.height;
            const double across = c.marks.vertical ? l.y : l.x;
            const double span = c.marks.vertical ? l.height : l.width;
            EXPECT_NEAR(centre, p.centre, 1e-6); // the extent is single precision
            EXPECT_NEAR(length, p.length, 1e-6);
            // A line's x and y are its centre. With vertical marks on a 6 by 4 area, each piece
            // has y 2 and height 4.
            EXPECT_EQ(across, (c.marks.vertical ? c.height : c.width) / 2);
            EXPECT_EQ(span, c.marks.vertical ? c.height : c.width);
            EXPECT_EQ(l.cuts.direction, c.marks.vertical ? 1 : 2);
            ASSERT_EQ(l.cuts.positions.size(), static_cast<qsizetype>(p.positions.size()));
            // The tolerance is wider than above because these positions are floats, some of them
            // converted from millimetres.
            for (size_t j = 0; j < p.positions.size(); ++j)
                EXPECT_NEAR(l.cuts.positions[static_cast<qsizetype>(j)], p.positions[j], 1e-5);
            EXPECT_EQ(l.joined, p.joined);
        }
    }
}

QByteArray Written(const CutMarks& m)
{
    ArchiveMemory ar(4000);
    WriteCutMarks(ar, m);
    return ar.Bytes();
}

TEST(CutMarksRecord, BytesAndRoundTrip)
{
    const CutMarks m = Marks(true, 4, {{12.5, true, false}, {30, false, true}, {40, true, true}});
    // The header is version, vertical flag, unit and count, 11 bytes in all. Each mark follows as
    // a double and a flag byte, where 1 means cut and 2 means joined, so the mark at 40 with both
    // gets 3.
    const QByteArray expected = LittleEndianBytes()
                                    .u16(0x0100).u8(1).i32(4).i32(3)
                                    .f64(12.5).u8(1).f64(30).u8(2).f64(40).u8(3)
                                    .bytes;
    const QByteArray bytes = Written(m);
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    CutMarks back;
    // Reading replaces the list, so this mark must be gone before the comparison can hold.
    back.marks.append({99, true, true});
    ArchiveMemory in(const_cast<char*>(bytes.constData()), static_cast<unsigned>(bytes.size()));
    ReadCutMarks(in, back);
    EXPECT_TRUE(back == m);
}

TEST(CutMarksRecord, AnyMinorOfMajorOneAndOtherFlagBitsIgnored)
{
    // The high byte of 0x0105 is the major version 1, which is accepted with minor 5. Any nonzero
    // vertical byte counts as true, here 7. In 0xFD bit 0 is set and bit 1 is clear, so the mark
    // cuts but is not joined, whatever the higher bits say.
    QByteArray bytes = LittleEndianBytes().u16(0x0105).u8(7).i32(3).i32(1).f64(2).u8(0xFD).bytes;
    ArchiveMemory in(bytes.data(), static_cast<unsigned>(bytes.size()));
    CutMarks m;
    ReadCutMarks(in, m);
    EXPECT_TRUE(m.vertical);
    ASSERT_EQ(m.marks.size(), 1);
    EXPECT_TRUE(m.marks[0].cut);
    EXPECT_FALSE(m.marks[0].joined);
}

TEST(CutMarksRecord, WrongMajorNamesTheReader)
{
    QByteArray marks = LittleEndianBytes().u16(0x0205).u8(0).i32(3).i32(0).bytes;
    ArchiveMemory a(marks.data(), static_cast<unsigned>(marks.size()));
    CutMarks m;
    try {
        ReadCutMarks(a, m);
        FAIL() << "no exception";
    } catch (const Archive::BadSchema& e) {
        // Both readers report the same file name, so the Line value tells them apart: 80 for
        // marks, 114 for cut lists. Both numbers are fixed here and must survive changes to the
        // readers.
        EXPECT_EQ(e.File(), "CutMarks");
        EXPECT_EQ(e.Line(), 80);
    }

    QByteArray list = LittleEndianBytes().u16(0x0200).i32(1).i32(0).bytes;
    ArchiveMemory b(list.data(), static_cast<unsigned>(list.size()));
    CutList cl;
    try {
        ReadCutList(b, cl);
        FAIL() << "no exception";
    } catch (const Archive::BadSchema& e) {
        EXPECT_EQ(e.File(), "CutMarks");
        EXPECT_EQ(e.Line(), 114);
    }
}

TEST(CutMarksRecord, ShortOrLyingRecordsLeaveNoHalfList)
{
    // The first record ends after the second mark's position, one byte short of its flags. The
    // second claims 2147483647 marks but holds one, and must still end in EndOfFile rather than in
    // a failed allocation. The third lacks its count.
    struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"cut inside the second mark", LittleEndianBytes().u16(0x0100).u8(1).i32(3).i32(2).f64(1).u8(1).f64(2).bytes},
        {"count far beyond the data", LittleEndianBytes().u16(0x0100).u8(1).i32(3).i32(0x7FFFFFFF).f64(1).u8(1).bytes},
        {"cut inside the header", LittleEndianBytes().u16(0x0100).u8(1).i32(3).bytes},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveMemory in(c.bytes.data(), static_cast<unsigned>(c.bytes.size()));
        CutMarks m;
        // With a mark already in the list, an empty result shows that old marks are dropped as
        // well as those read before the data ran out.
        m.marks.append({5, true, false});
        EXPECT_THROW(ReadCutMarks(in, m), Archive::EndOfFile);
        EXPECT_TRUE(m.marks.isEmpty());
    }
    QByteArray negative = LittleEndianBytes().u16(0x0100).u8(1).i32(3).i32(-1).bytes;
    ArchiveMemory in(negative.data(), static_cast<unsigned>(negative.size()));
    CutMarks m;
    // Expects only the base class, so any archive exception will do for a negative count.
    EXPECT_THROW(ReadCutMarks(in, m), Archive::Exception);
}

TEST(CutListRecord, BytesRoundTripAndShortData)
{
    CutList list;
    list.direction = 2;
    list.positions = {1.5f, 3.25f};
    ArchiveMemory out(4000);
    WriteCutList(out, list);
    // Unlike marks, a cut list has no vertical byte: version, direction and count, then four bytes
    // per position.
    const QByteArray expected = LittleEndianBytes().u16(0x0100).i32(2).i32(2).f32(1.5f).f32(3.25f).bytes;
    EXPECT_EQ(out.Bytes().toHex(), expected.toHex());

    QByteArray bytes = out.Bytes();
    ArchiveMemory in(bytes.data(), static_cast<unsigned>(bytes.size()));
    CutList back;
    ReadCutList(in, back);
    EXPECT_TRUE(back == list);

    // 1 << 30 positions of four bytes make 4294967296 bytes, which wraps to 0 in 32 bits; a length
    // check done in 32 bits would let this count through.
    QByteArray lying = LittleEndianBytes().u16(0x0100).i32(1).i32(1 << 30).f32(1).bytes;
    ArchiveMemory short_(lying.data(), static_cast<unsigned>(lying.size()));
    back.positions = {9};
    EXPECT_THROW(ReadCutList(short_, back), Archive::EndOfFile);
    EXPECT_TRUE(back.positions.isEmpty());
}

// The frame of a cut line is what client spool jobs store: 48 bytes at fixed offsets.
TEST(CutLineFrame, FortyEightBytesAtFixedOffsets)
{
    CutLine line;
    line.units = 5;
    line.x = 1.25;
    line.y = -2.5;
    line.width = 1440;
    line.height = 720.5;
    line.rotation = 0.25;
    ArchiveMemory out(4000);
    WriteCutLineFrame(out, line);
    const QByteArray bytes = out.Bytes();
    ASSERT_EQ(bytes.size(), 48);
    // The unit takes 4 bytes and 4 zero filler bytes follow, so x starts at offset 8; five doubles
    // then bring the frame to 8 + 5 * 8 = 48.
    const QByteArray expected =
        LittleEndianBytes().i32(5).u32(0).f64(1.25).f64(-2.5).f64(1440).f64(720.5).f64(0.25).bytes;
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    // Stored filler bytes are whatever the client had there; they are skipped, not checked.
    QByteArray stored = LittleEndianBytes().i32(4).u32(0xCCCCCCCC).f64(10).f64(20).f64(30).f64(40).f64(0.5).f32(9).bytes;
    ArchiveMemory in(stored.data(), static_cast<unsigned>(stored.size()));
    CutLine back;
    // The frame holds neither joined nor the cuts, so values set beforehand have to survive the
    // read.
    back.joined = true;
    back.cuts.direction = 1;
    ReadCutLineFrame(in, back);
    EXPECT_EQ(back.units, 4);
    EXPECT_EQ(back.x, 10);
    EXPECT_EQ(back.y, 20);
    EXPECT_EQ(back.width, 30);
    EXPECT_EQ(back.height, 40);
    EXPECT_EQ(back.rotation, 0.5);
    EXPECT_TRUE(back.joined);
    EXPECT_EQ(back.cuts.direction, 1);
    // The stored data is 52 bytes long; stopping at 48 leaves the trailing float for whatever is
    // read next.
    EXPECT_EQ(in.Position(), 48);

    // One byte less than a frame is already too short.
    QByteArray cut = stored.left(47);
    ArchiveMemory shortIn(cut.data(), 47);
    EXPECT_THROW(ReadCutLineFrame(shortIn, back), Archive::EndOfFile);
}

TEST(CutLineFrame, DefaultsAreTheWholeParent)
{
    const CutLine l;
    EXPECT_EQ(l.units, 2);
    EXPECT_EQ(l.x, 0);
    EXPECT_EQ(l.y, 0);
    EXPECT_EQ(l.width, 1);
    EXPECT_EQ(l.height, 1);
    EXPECT_EQ(l.rotation, 0);
    EXPECT_FALSE(l.joined);
}

} // namespace
