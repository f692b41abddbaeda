#pragma once
// The desktop's colours and sizes that the design's controls ask the system for (GetSysColor,
// GetSystemMetrics, GetDialogBaseUnits), answered from the application's palette, style and font,
// so the controls follow the desktop theme.

#include "platform/WinTypes.h"

#include <QColor>

constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;

constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;

// The colour of a COLOR_* index in the application's palette; black for an unknown index.
QColor GetSysColor(int index);
// The size in pixels of an SM_* index from the application's style; 0 for an unknown index.
int GetSystemMetrics(int index);
// The dialog base units: the average character width (low word) and the height (high word) of
// the application's font, in pixels.
LONG GetDialogBaseUnits();
// Lines that one notch of the mouse wheel scrolls (-1: a page), the desktop's setting as Qt
// reads it from the platform theme (3 where the desktop has none).
int GetWheelScrollLines();
