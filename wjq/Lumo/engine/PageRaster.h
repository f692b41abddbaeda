#pragma once
// The pixel size of the bitmap that a page is drawn into for a file, from its size in inches and
// the output resolution, and the rectangle and size handed to the page's drawing.

#include "Lumo/engine/IndexLineOutputSize.h"
#include "imaging/ImageSize.h"

#include <QRect>

struct PageRaster
{
    int width = 0;
    int height = 0;

    // A raster that can be made: both sides at least one pixel and the picture within what one
    // image in memory can hold.
    bool IsValid() const { return width > 0 && height > 0; }
    QRect Area() const { return QRect(0, 0, width, height); }
    // The drawing's size: inches (units 3) of the pixels at dpi, not turned.
    ImageSize Size(int dpi) const { return ImageSize(3, double(width) / dpi, double(height) / dpi, 0); }

    // trunc(dpi x width) by trunc(dpi x height), worked out in floating point so that no size
    // overflows; an invalid raster for sizes that are not numbers, not positive or too large.
    static PageRaster Make(int dpi, const OutputSize& inches);
};

// A side of a cut line's frame in inches: millimetres (4) and twips (5) converted, any other
// unit taken as inches.
double FrameInches(int units, double value);
