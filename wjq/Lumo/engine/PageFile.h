#pragma once
// The steps that the file-writing destinations share for one file of a page: its size, and the
// drawing of the page (or one item of it) into a new off-screen bitmap of that size.

#include "Lumo/engine/CPrintToBitmapDC.h"
#include "Lumo/engine/IndexLineOutputSize.h"

#include <QList>

class BitmapPageDrawer;
class CPage;
class CutLine;

// How many cut lines from index i on have their joined flag set: identical pieces that follow
// each other are written once, standing for that many more copies. The last line's flag counts
// for nothing: no piece follows it.
int JoinedRun(const QList<CutLine>& lines, qsizetype i);

// The size in inches of the file of the whole page (line null; its print size at dpi) or of one
// cut line's item, with the room of the page's index line.
OutputSize PageFileInches(const DestinationSettings& settings, const CPage& page, const CutLine* line, int dpi);

// Makes bitmap at dpi for output and draws the page (part -1) or the item of part into it. False
// with error set (first wins) when the bitmap cannot be made or the page does not draw.
bool DrawPageFile(BitmapPageDrawer& drawer, CPage& page, const CutLine* line, int part, int dpi,
                  const OutputSize& output, CPrintTo::CBitmapDC& bitmap, CString& error);
