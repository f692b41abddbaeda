#pragma once
// The reader of print jobs ("<print>" compound files of schema majors 1 to 4).

#include "Lumo/colour/ColorSpaceEntry.h"
#include "Lumo/jobs/JobFileContents.h"
#include "platform/WinTypes.h"

class Archive;

// Reads path as a print job: a CImageSource with the job header (and, for majors 3 and 4, the
// colour-space table) and one CImageFileScriptPrint per image record, in file order. The empty
// result when the file is no print job of majors 1 to 4, its check word is wrong, or anything in it
// is cut short or out of range; nothing of a partly read file is kept.
JobFileContents ReadPrintJob(const CString& path);

// The colour-space table of a major-3 header: one entry under key 0, an int32 code and, for code
// -2, an int32 length and that many bytes of ICC profile.
void ReadColorSpaceTableSingle(Archive& ar, ColorSpaceTable& table);
// The table of a major-4 header: an int32 count and count times {int32 key, the entry as above}.
// A later entry of the same key replaces an earlier one.
// Both raise Archive::BadSchema for a negative count or length and Archive::EndOfFile for one
// beyond the data left, before anything is allocated; table is unchanged then.
void ReadColorSpaceTable(Archive& ar, ColorSpaceTable& table);
