#pragma once
// An integer rectangle in device pixels: left and top inside, right and bottom just outside.

#include "platform/WinTypes.h"

struct PixelRect
{
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;

    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const PixelRect&) const = default;
};
