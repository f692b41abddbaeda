#pragma once
// The nine built-in RGB spaces, described by gamma and chromaticities as the colour-management
// dialog lists them, and the names by which a profile's description identifies each of them.

#include "Ostra/ColorSpace.h"
#include "platform/WinTypes.h"

struct StandardSpaceRow
{
    const char* displayName;
    double gamma;
    double red[2], green[2], blue[2], white[2]; // x, y
};

class StandardColorSpaces
{
public:
    static constexpr int Count = 9;

    // The row of code 1 to 9; code 0 (and any other) is an all-zero row.
    static const StandardSpaceRow& Row(int code);

    // The shared data of code 1 to 9, built on first request (thread-safe) and kept until exit;
    // null for other codes.
    static std::shared_ptr<const ColorSpace::Data> GetData(int code);

    // The D50-adapted RGB-to-XYZ matrix of a row, by columns (X, Y, Z of red, green, blue).
    static void ComputeEndpoints(const StandardSpaceRow& row, double endpoints[9]);
};

// Whether text (a profile's description) names built-in space code, ignoring case: 1 "sRGB" or
// "sRGB IEC61966-2.1", 2 "Adobe RGB (1998)", 3 "Apple RGB", 4 "CIE RGB", 5 "ColorMatch RGB",
// 6 "NTSC", 7 "PAL/SECAM", 8 "SMPTE-C", 9 "Wide Gamut RGB".
bool MatchStandardSpaceName(int code, const CString& text);
