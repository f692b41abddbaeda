#pragma once
// One piece of a printed sheet: its frame (units, centre, size, rotation), the cutter positions
// inside it, and whether the next cut line of the list is an identical piece. The frame's six
// fields are the first 48 bytes of the record as client spool jobs store it; they are read and
// written here field by field.

#include "Lumo/print/CutList.h"
#include "imaging/ImageFrame.h"

class Archive;

class CutLine
{
public:
    // The record a spool reader starts from before the stored bytes overwrite it: the whole of a
    // parent frame (units 2, centre 0, 0, size 1 x 1, no rotation).
    CutLine() = default;

    // Frame, as stored: int32 units (3 inch, 4 mm, 5 twip), 4 filler bytes, then five doubles.
    int units = 2;
    double x = 0;        // centre x
    double y = 0;        // centre y
    double width = 1;
    double height = 1;
    double rotation = 0; // fraction of a full turn

    CutList cuts;
    // The next cut line of the list is an identical piece: the run prints once with its copies
    // multiplied.
    bool joined = false;

    // The piece as a frame record for the imaging components.
    ImageFrame GetFrame() const { return ImageFrame(units, x, y, width, height, rotation); }

    bool operator==(const CutLine&) const = default;

    // Size of the stored frame: units, filler and five doubles.
    static constexpr unsigned FrameBytes = 48;
};

// Reads the 48 stored bytes of a cut line's frame into line (the filler is skipped). The cut list
// and the joined flag are not touched. Throws the bare Archive::EndOfFile when fewer bytes are left.
void ReadCutLineFrame(Archive& ar, CutLine& line);
// Writes the same 48 bytes (filler as zeros).
void WriteCutLineFrame(Archive& ar, const CutLine& line);
