#pragma once
// The cutter positions inside one piece of a sheet, from the piece's start in the piece's unit.

#include <QList>

class Archive;

class CutList
{
public:
    // 1: cuts across x, 2: across y, 0: none.
    enum { DirectionNone = 0, DirectionAcrossX = 1, DirectionAcrossY = 2 };

    QList<float> positions;
    int direction = DirectionNone;

    bool operator==(const CutList&) const = default;
};

// Reads the record of a cut list (schema word of major 1, direction, count, float positions) into
// list, emptied first. Throws Archive::BadSchema for another major and Archive::EndOfFile when
// the record is cut short.
void ReadCutList(Archive& ar, CutList& list);
// Writes the same record (schema 0x0100).
void WriteCutList(Archive& ar, const CutList& list);
