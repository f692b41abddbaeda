#pragma once
// Resampling of 24-bit RGB pictures (QImage::Format_RGB888) as photographs need it: reduction by
// a separable Lanczos-3 filter after an exact integer pre-shrink (a box average over whole blocks
// of pixels, used only when the reduction is 4 times or more, so the filter still sees at least
// twice the target's detail), enlargement by Catmull-Rom bicubic interpolation. Each axis is
// filtered on its own; weights are 14-bit fixed point and the passes work on whole rows, so the
// results are exact integers, the same on every machine and however the rows are split over the
// cores.

#include <QImage>

class Resampler
{
public:
    // A new picture of width x height; a null image when the memory cannot be had (nothing
    // throws). A source of that size is copied unchanged.
    static QImage Resample(const QImage& source, int width, int height);
};
