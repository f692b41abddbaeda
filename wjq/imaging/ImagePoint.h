#pragma once
// A point with its unit code.

#include "platform/WinTypes.h"

struct ImagePoint
{
    LONG units = 0;
    double x = 0.0;
    double y = 0.0;
};

// Turns (x, y) about (cx, cy) by a fraction of a full turn. Quarter, half and three-quarter turns
// are exact; other angles are rounded to 5 decimal places so that corners computed twice agree.
ImagePoint RotatePoint(double x, double y, double cx, double cy, double rotation, LONG units = 0);
