#pragma once
// The distinct lens sizes of a pack (CPacks::CPack::GetLensSizes), from which the bitmap preview
// takes its main lens.

#include "Lumo/print/PaperSize.h"
#include <QList>

class PaperSizeList
{
public:
    // A width and height pair, in thousandths of an inch like the entries.
    struct Size
    {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };

    QList<PaperSize> sizes;

    // Kept with the list for the callers that lay sizes out on a sheet; the lens sizes of a pack
    // set them to the values below.
    int reserved1 = 0;
    int reserved2 = 1;
    int reserved3 = 1;
    int reserved4 = 0;
    double reserved5 = 0.5;
    double reserved6 = 0.08;
    double reserved7 = 0.82;
    int reserved8 = 2;
    int reserved9 = 3;

    // The entry with the largest ratio of long to short side (the earlier one on a tie), turned
    // like the given size (landscape when its height is less than its width). With usableOnly,
    // entries not marked usable are passed over. Returns the given size when no entry is left.
    Size MostElongated(Size size, bool usableOnly) const;
};
