#pragma once
// One rectangle of a pack on the paper, in inches: top-left corner, width and height. Stored as
// four single-precision floats, so the values stay floats here too.

struct Lens
{
    float x = 0;
    float y = 0;
    float cx = 0;
    float cy = 0;

    bool operator==(const Lens&) const = default;
};
