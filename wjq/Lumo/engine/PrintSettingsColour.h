#pragma once
// The colour-management settings as the print-settings block reads them: a copy taken once per
// block, field for field from the colour-management settings record.

#include "platform/WinTypes.h"

struct PrintSettingsColour
{
    bool Enabled = false;
    bool SoftProofing = false;
    // ICC numbering: 0 perceptual, 1 relative colorimetric, 2 saturation, 3 absolute colorimetric.
    int Intent = 0;
    // -1 none, -2 the ICC profile BitmapSpaceIccFile, 1 to 9 a built-in RGB space.
    int BitmapSpace = 1;
    CString BitmapSpaceIccFile;
};
