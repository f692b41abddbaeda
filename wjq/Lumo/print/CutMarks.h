#pragma once
// Where an image of a print job is to be cut: marks along one axis, each a break between pieces
// or a cutter position inside a piece. MakeCutLines turns them into the pieces that the print
// destinations put on sheets of their own.

#include <QList>

class Archive;
class CutLine;

// One mark: its position from the start of the image along the axis, in the marks' unit.
struct CutMark
{
    double position = 0;
    // The mark is a break between pieces (else a cutter position inside the piece).
    bool cut = false;
    // The piece that ends at this break is followed by an identical one.
    bool joined = false;

    bool operator==(const CutMark&) const = default;
};

class CutMarks
{
public:
    CutMarks() = default;
    // Marks in unit code u: 3 inch, 4 millimetre (made so when the metric view is on), 5 twip.
    explicit CutMarks(int u) : unit(u) {}

    bool reserved = false;
    // True: the marks run along x (cuts across x); false: along y.
    bool vertical = false;
    // Ascending positions.
    QList<CutMark> marks;
    int unit = 3;

    // The pieces of a width x height area given in unit u: one cut line per strip between breaks,
    // in unit u, with the cutter positions that fall inside it. Breaks at or beyond the extent
    // are ignored.
    QList<CutLine> MakeCutLines(int u, double width, double height) const;

    bool operator==(const CutMarks&) const = default;
};

// Reads a cut-marks record (schema word of major 1, vertical byte, unit, count, then per mark a
// double position and a flag byte) into marks, whose list is emptied first. Throws
// Archive::BadSchema for another major and Archive::EndOfFile when the record is cut short.
void ReadCutMarks(Archive& ar, CutMarks& marks);
// Writes the same record (schema 0x0100; flag bit 0 cut, bit 1 joined).
void WriteCutMarks(Archive& ar, const CutMarks& marks);
