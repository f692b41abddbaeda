/*
 * Moves a cut line's frame between memory and an archive, in one fixed field order shared by both
 * functions.
 */
#include "Lumo/print/CutLine.h"
#include "Ostra/Archive.h"

void ReadCutLineFrame(Archive& ar, CutLine& line)
{
    LONG units = 0;
    DWORD filler = 0;
    // The filler must be consumed, or the doubles would start four bytes early.
    ar.ReadInt32(units).ReadInt32(filler);
    line.units = units;
    ar.ReadInt64(line.x).ReadInt64(line.y).ReadInt64(line.width).ReadInt64(line.height).ReadInt64(line.rotation);
}

void WriteCutLineFrame(Archive& ar, const CutLine& line)
{
    ar.WriteInt32(static_cast<LONG>(line.units)).WriteInt32(DWORD(0));
    ar.WriteInt64(line.x).WriteInt64(line.y).WriteInt64(line.width).WriteInt64(line.height).WriteInt64(line.rotation);
}
