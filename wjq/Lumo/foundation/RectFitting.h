#pragma once
// Placing a picture of cx by cy pixels in a rectangle, centred: for thumbnails and previews.

#include <QRect>

// The picture scaled to lie inside rect. rect unchanged when cx or cy is 0.
QRect FitCentered(const QRect& rect, int cx, int cy);

// The picture scaled to cover rect. rect unchanged when cx or cy is 0.
QRect FillCentered(const QRect& rect, int cx, int cy);

// The picture scaled by scale (sizes rounded to the nearest pixel), centred on rect; an odd
// remainder puts the extra pixel before the picture.
QRect ScaleCentered(const QRect& rect, float scale, int cx, int cy);
