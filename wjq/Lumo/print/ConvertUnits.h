#pragma once
// Unit codes of frames and marks, and the conversion between the physical ones.

enum FrameUnits {
    UnitsPixels = 0,    // device pixels (the pixel side of a mapping)
    UnitsPixelsAlt = 1, // treated like pixels: never converted
    UnitsRelative = 2,  // factors of a parent frame's size
    UnitsInch = 3,
    UnitsMillimetre = 4,
    UnitsTwip = 5,      // 1/1440 inch
};

// value in unit `from` expressed in unit `to`. Only inches, millimetres and twips convert; any
// other pair (the same unit, or another code) returns the value unchanged.
double ConvertUnits(double value, int from, int to);
