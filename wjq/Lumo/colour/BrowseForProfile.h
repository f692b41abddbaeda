#pragma once
// The file dialog in which the operator picks a colour profile ("Load..." on the colour-management
// pages). Tests answer it through a hook.

#include "platform/WinTypes.h"

#include <functional>

class QWidget;

// Shows "Browse for Color Profile" over parent, for files "*.icm;*.icc" that exist, starting in
// the folder of path (the colour directory when path is a relative name or empty). True with the
// chosen full path in path; false, path unchanged, when cancelled.
bool BrowseForProfile(CString& path, QWidget* parent);

// Answers the dialog in place of the operator (an empty hook shows the dialog again); returns the
// hook it replaces.
using BrowseForProfileHook = std::function<bool(CString& path)>;
BrowseForProfileHook SetBrowseForProfileHook(BrowseForProfileHook hook);
