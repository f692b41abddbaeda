#pragma once
// The general application settings of the Manual and Printed tabs, in the registry section
// "General" (next to the view options), loaded once at start-up and saved once at shutdown:
//
//   "LastDirectory"         string   the folder the Manual tab listed last
//   "Path1" .. "Path10"     strings  the recent folders, most recent first; empty places have no value
//   "FilesSortBy"           integer  0 unsorted, 1 by name, 2 by time (another value loads as 0)
//   "FilesSortNumerically"  integer  non-zero: names compare their numbers by value
//   "FilesSortReverse"      integer  non-zero: reverse order
//   "FilesAfterAction"      integer  the Manual tab's after-print choice, 0..3 (another value loads as 3)
//   "PrintedToList"         integer  non-zero: printed work goes into the Printed list (default 1)
//   "PrintedMayReprint"     integer  non-zero: the Printed list keeps reprint information (default 1)
//
// A missing sort or after-print value keeps what the setting holds, which before the first load
// is 1, 0, 0 and 0. Used on the user-interface thread only.

#include "platform/WinTypes.h"

#include <array>

class Registry;

constexpr int kRecentPathCount = 10;

extern CString LastDirectory;
// Path1 .. Path10 at indices 0 .. 9.
extern std::array<CString, kRecentPathCount> RecentPaths;
extern int FilesSortBy;
extern bool FilesSortNumerically;
extern bool FilesSortReverse;
extern int FilesAfterAction;
extern bool PrintedToList;
extern bool PrintedMayReprint;

// Replaces the settings with those stored in "General"; never fails.
void LoadGeneralSettings();
void LoadGeneralSettings(Registry& registry);
// Stores the settings in "General"; an empty recent path deletes its value. Write errors are
// dropped; the registry reaches the disk when the application flushes it.
void SaveGeneralSettings();
void SaveGeneralSettings(Registry& registry);

// The value name of the recent path at 1-based position number: "Path" and the number.
CString RecentPathValueName(int number);
