#pragma once
// The cut lines at the end of a spool page record: an int32 count c; when c is not 0 the cut-line
// flag byte; then c times the 48 stored bytes of a cut line's frame and its cut list. In the
// records of flat spool jobs of major 2 each cut line is followed by its joined byte.

#include "Lumo/print/CutLine.h"

#include <QList>

class Archive;

// Reads the cut lines into flag and lines (flag false and lines empty when c is 0). A negative
// count raises Archive::BadSchema; a count the data left cannot hold raises Archive::EndOfFile
// before anything is allocated. flag and lines are unchanged when anything raises.
void ReadSpoolCutLines(Archive& ar, bool withJoinedByte, bool& flag, QList<CutLine>& lines);
