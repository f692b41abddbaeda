#pragma once
// The look of the index line, the line of text printed beside each picture: one process-wide
// record for bitmap pages and one for job-file pages, loaded once at start-up and saved once at
// shutdown, in the sections "Index Line - Bitmaps" and "Index Line - Scripts":
//
//   "Height"   integer  line height in points, default 12 (the line may shrink to fit)
//   "Gap"      integer  gap between picture and line, percent of the height, default 50
//   "Position" integer  0 anywhere, 1 right or left, 2 below or above; default 0
//   "Align"    integer  0 left, 1 right, 2 centred; default 0
//   "Text"     string   the line's text with field codes; "@F @D @T" for bitmaps, "@!" for job files
//
// Whether a line is printed at all is the print configuration's switch for the kind of page.
// The records live on the user-interface thread; the print thread reads the copy that the print
// run takes of them.

#include "platform/WinTypes.h"

#include <QString>

class Registry;

struct IndexLineSettings
{
    int Height = 12;
    int Gap = 50;
    int Position = 0;
    int Align = 0;
    CString Text;

    bool operator==(const IndexLineSettings&) const = default;

    // Reads the five values of the section, each defaulting to the record's current value.
    // Position and Align outside 0 to 2 (negative ones too) become 0.
    void Load(const Registry& registry, const QString& section);
    // Writes the five values to the section.
    void Save(Registry& registry, const QString& section) const;
};

// The field codes that an index line's text may hold, in the order the dialog's code menu offers
// them (menu string, then the code it inserts).
struct IndexLineFieldCode
{
    const char* menuText;
    const char* code;
};
extern const IndexLineFieldCode kIndexLineFieldCodes[7];

// Section names of the two records.
QString IndexLineBitmapSection();
QString IndexLineScriptSection();

// The defaults of the two records.
IndexLineSettings DefaultBitmapIndexLine();
IndexLineSettings DefaultScriptIndexLine();

// The process-wide records (made with their defaults on first use).
IndexLineSettings& BitmapIndexLine();
IndexLineSettings& ScriptIndexLine();

// The bitmap record from "Index Line - Bitmaps", then the job-file record from
// "Index Line - Scripts". Never fails: missing or unreadable values keep the record's value.
void LoadIndexLineSettings(const Registry& registry);
void SaveIndexLineSettings(Registry& registry);
