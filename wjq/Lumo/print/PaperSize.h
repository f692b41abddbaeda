#pragma once
// A page size in thousandths of an inch. Sizes made from the lenses of a pack carry kind 0, no
// label and no extra value.

#include "platform/WinTypes.h"

class PaperSize
{
public:
    PaperSize(const CString& name, int width, int height, int extra = 0, int kind = 0);

    int kind;
    CString label;
    CString name;
    int width;
    int height;
    int extra;
    bool usable;

    bool operator==(const PaperSize&) const = default;
};
