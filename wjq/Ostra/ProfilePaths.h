#pragma once
// Profile names and paths. A profile is stored in the settings by name: its path relative to the
// colour directory when it lies there, else its full path. Paths follow POSIX rules (an absolute
// path starts with a separator); since names also come from settings written on Windows, '\'
// counts as a separator too and is turned into '/' where separators are fixed.
//
// Two folders hold installed profiles: the system's colour directory and the user's own
// (platform/ColorDirectory.h). A name is looked up in the user's folder first, so a path in the
// system's folder becomes a name only when no profile of the user's hides it; every name then
// leads back to the file it was made from.

#include "platform/WinTypes.h"

// The forms NormalizeProfilePath tells apart.
constexpr int PROFILE_PATH_INVALID = 0;
constexpr int PROFILE_PATH_RELATIVE = 1;
constexpr int PROFILE_PATH_ABSOLUTE = -1;

// Tells the form of path and tidies it: with fixSeparators every '\' becomes '/' and runs of
// separators become one; with dropTrailingSeparators the separators at the end go (a lone "/"
// stays). An empty path is relative; a path that starts with a separator is absolute. A path with
// a NUL character, or one that starts with a drive ("C:"), names nothing here: it is invalid, the
// last error becomes ERROR_INVALID_NAME and path is left as it was.
int NormalizeProfilePath(CString& path, bool fixSeparators, bool dropTrailingSeparators);

// The system's colour directory, without a separator at the end. Always true.
bool GetColorDirectory(CString& directory);

// Turns a profile name into a path: an absolute path is kept as it is; a relative name (its
// separators fixed) is taken from the user's colour folder when the file is there, else from the
// colour directory. False with ERROR_INVALID_NAME for an invalid name (text unchanged).
bool ProfileNameToPath(CString& text);

// Turns a profile path into its name: a path in the user's colour folder, or in the colour
// directory and not hidden by a profile of the user's, loses the folder and the separator after
// it (only at a folder boundary: "/usr/share/color/icc2/x.icc" stays whole); any other absolute
// path comes back tidied; a relative name is left as it was. False with ERROR_INVALID_NAME for an
// invalid path (text unchanged).
bool ProfilePathToName(CString& text);
