#pragma once
// The process-wide hot-folder settings: the polling switch and period and the list of folders,
// edited on the Automatic Settings tab, loaded once at start-up and saved once at shutdown in the
// registry section "Hot":
//
//   "Enabled"   integer  polling on (non-zero) or off, default 1
//   "Period"    integer  seconds between polls, default 60 (the poll timer takes 0 as 1)
//   "NoFolders" integer  number of folder records, default 0
//   "Folder1" .. "Folder<NoFolders>"  binary  one archived HotFolder each
//
// Used on the user-interface thread only; the hot-folder task works on its own copy of the list.

#include "Lumo/jobs/HotFolder.h"

#include <QList>

class Registry;

extern bool HotPollingEnabled;
extern int HotPollPeriod;
extern QList<HotFolder> HotFolderList;

// Replaces the three settings with those stored in "Hot". Never fails: a missing value gives its
// default, a folder value that is missing or damaged a default record without a path (which the
// scanner skips). "NoFolders" counts only up to the last "Folder%d" value that exists, so a
// damaged count cannot make millions of empty folders.
void LoadHotSettings();
void LoadHotSettings(Registry& registry);

// Stores the three settings in "Hot" and deletes every "Folder%d" value beyond the list, so no
// stale record comes back when the list grows again. Write errors are dropped; the registry
// reaches the disk when the application flushes it after saving its settings.
void SaveHotSettings();
void SaveHotSettings(Registry& registry);

// The value name of the folder record at 1-based position number: "Folder" and the number.
CString HotFolderValueName(int number);
