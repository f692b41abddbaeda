#pragma once
// The per-pixel passes of the bitmap object on 24-bit RGB pictures (QImage::Format_RGB888).
// Each pass reads and writes every pixel once and spreads its rows over a few threads.

#include <QImage>

#include <array>
#include <cstdint>

class PictureOps
{
public:
    using Curve = std::array<std::uint8_t, 256>;

    // A new picture of width x height: Lanczos-3 reduction, bicubic enlargement (Resampler.h).
    // A null image when the memory cannot be had.
    static QImage Resample(const QImage& source, int width, int height);

    // Turns counter-clockwise by quarter turns (1, 2 or 3). Half turns work in place; quarter
    // turns write a new picture and drop the old one. False when the memory cannot be had.
    static bool Turn(QImage& picture, int quarterTurns);

    // Turns a picture upright by the orientation a camera recorded (Exif values 1 to 8; 1 and
    // values out of range leave it). False when the memory cannot be had (the picture stays).
    static bool Orient(QImage& picture, int orientation);
    // True for the orientations that swap width and height (5 to 8).
    static bool SwapsSides(int orientation);

    // Maps red, green and blue through their curves, in place.
    static bool ApplyCurves(QImage& picture, const Curve& red, const Curve& green, const Curve& blue);

    // Unsharp masking in place: p + strength/100 x (p - box blur of kernel x kernel), edges
    // repeated. kernel odd, 3 or more. False, with the picture as it was, when the memory for
    // the pass cannot be had.
    static bool Sharpen(QImage& picture, int kernel, int strength);

    // A 24-bit picture of any QImage: pictures with alpha are laid on white. Converts in place
    // where Qt can (32-bit formats).
    static QImage ToRgb888(QImage&& image);
};
