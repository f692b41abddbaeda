#pragma once
// Draws one picture into a device context through an affine map, inside a convex visible region.
//
// Pictures turned by quarter turns (or not at all) inside a rectangular clip go to the context in
// one draw, with edges rounded to whole pixels, so they land exactly where their frames say. Only
// the visible part of the picture is touched: it is resampled to its size on the device before a
// table or a turn is applied, so no step works on more pixels than the larger of the visible
// source part and its device size. Other turns are sampled pixel by pixel into the visible
// region's bounding box and drawn row span by row span, so nothing outside the region changes.

#include "platform/WinTypes.h"

#include <QTransform>

class ConvexPolygon;
class DeviceContext;
class QImage;
struct LutTable;

namespace PictureDrawer
{
// picture must be 24-bit RGB; toDevice maps its pixel coordinates to the context's. table may be
// null or empty. S_OK when drawn (also when nothing is visible); E_FAIL when the context refuses a
// draw; E_OUTOFMEMORY when the working picture cannot be had; E_FAIL for any other failure inside
// (nothing throws).
HRESULT Draw(DeviceContext& dc, const QImage& picture, const QTransform& toDevice, const ConvexPolygon& visible,
             const LutTable* table);
} // namespace PictureDrawer
