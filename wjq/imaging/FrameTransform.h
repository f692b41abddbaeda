#pragma once
// Affine maps between frames, in the frame geometry's sense of rotation (RotatePoint: a quarter
// turn takes a point right of the centre to above it). Quarter turns give exact matrices.

#include "imaging/ImageFrame.h"

#include <QTransform>

namespace FrameTransform
{
// The rotation about the origin by a fraction of a turn.
QTransform Rotation(double turns);

// Maps the frame from (a turned rectangle) onto the frame to, corner to corner: from's top-left
// corner lands on to's top-left corner, and so on. Units are not converted. from must have a
// size in both directions.
QTransform FrameToFrame(const ImageFrame& from, const ImageFrame& to);

// Maps the unit square (0, 0)-(1, 1) onto the frame.
QTransform UnitSquareTo(const ImageFrame& frame);

// True when the matrix keeps axis-aligned rectangles axis-aligned (no turn other than quarters).
bool IsAxisAligned(const QTransform& t);
} // namespace FrameTransform
