#pragma once
// Where installed colour profiles live: the system's colour directory, which the profile packages
// fill, and the user's own, where profiles installed for one user go. Profile names stored in the
// settings are paths relative to these.

#include <QString>
#include <QStringList>

// "/usr/share/color/icc".
QString SystemColorDirectory();

// $XDG_DATA_HOME/icc, or ~/.local/share/icc when XDG_DATA_HOME is unset, empty or not absolute.
// Empty when neither XDG_DATA_HOME nor HOME gives an absolute folder.
QString UserColorDirectory();

// The full paths of the installed profiles (files ending in ".icc" or ".icm", any case, in the
// user's folder and then the system's, sub-folders included), each folder's sorted by path. A
// folder that is missing or cannot be read adds nothing.
QStringList InstalledColorProfiles();
