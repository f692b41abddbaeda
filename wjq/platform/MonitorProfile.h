#pragma once
// The profile of the monitor, as the desktop publishes it: the X11 root window's _ICC_PROFILE
// property of the display named by DISPLAY.

#include <QByteArray>

// The profile bytes; false (bytes emptied) when there is no display, no such property, or one that
// is empty or larger than any profile can be (64 MiB).
bool ReadMonitorProfile(QByteArray& bytes);
