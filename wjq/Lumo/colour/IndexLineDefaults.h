#pragma once
// The look of index lines until the stored settings are read: the defaults of the two records
// (bitmap pages and job-file pages). Replaced by the settings records themselves once they exist.

#include "platform/WinTypes.h"

struct IndexLineDefaults
{
    int Height = 12; // points
    int Gap = 50;    // percent of the text height
    int Position = 0; // 0 anywhere, 1 right or left, 2 below or above
    int Align = 0;    // 0 start, 1 end, 2 centred
    CString Text;
};

// kind 1: job-file pages; anything else: bitmap pages.
inline const IndexLineDefaults& IndexLineSettingsFor(int kind)
{
    static const IndexLineDefaults bitmaps{12, 50, 0, 0, QStringLiteral("@F @D @T")};
    static const IndexLineDefaults scripts{12, 50, 0, 0, QStringLiteral("@!")};
    return kind == 1 ? scripts : bitmaps;
}
