#pragma once
// Where installed colour profiles live: the system's colour directory, which the profile packages
// fill, and the user's own, where profiles installed for one user go. Profile names stored in the
// settings are paths relative to these.

#include <QString>

// "/usr/share/color/icc".
QString SystemColorDirectory();

// $XDG_DATA_HOME/icc, or ~/.local/share/icc when XDG_DATA_HOME is unset, empty or not absolute.
// Empty when neither XDG_DATA_HOME nor HOME gives an absolute folder.
QString UserColorDirectory();
