#pragma once
// The folder picker of the Manual tab, the hot-folder editor and the printing setup.

#include "platform/WinTypes.h"

class QWidget;

// Shows the picker over owner (none when null) with the title, starting at initial. True with the
// chosen folder in folder; false (folder unchanged) when the user cancels.
bool BrowseForFolderDialog(QWidget* owner, CString& folder, const CString& initial, const CString& title);

// The folder chosen in the picker, or initial when it was cancelled.
CString BrowseForFolder(QWidget* owner, const CString& initial, const CString& title);
