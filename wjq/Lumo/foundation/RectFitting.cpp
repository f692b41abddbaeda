/*
 * Turns a picture size and a target rectangle into a centred rectangle: the smaller side ratio
 * fits, the larger one covers, and ScaleCentered places both.
 */
#include "Lumo/foundation/RectFitting.h"

#include <algorithm>

QRect ScaleCentered(const QRect& rect, float scale, int cx, int cy)
{
    // The products stay in single precision before the rounding, so sizes match the drawing code.
    const float sw = float(cx) * scale;
    const float sh = float(cy) * scale;
    const int w = int(double(sw) + 0.5);
    const int h = int(double(sh) + 0.5);
    const int dx = rect.width() - w;
    const int dy = rect.height() - h;
    // 5 spare pixels put 3 before the picture and 2 after. When covering, dx can be negative: -5
    // gives -3, so the picture starts outside rect.
    return QRect(rect.x() + dx - dx / 2, rect.y() + dy - dy / 2, w, h);
}

QRect FitCentered(const QRect& rect, int cx, int cy)
{
    if (cx == 0 || cy == 0)
        return rect;
    const float rx = float(rect.width()) / float(cx);
    const float ry = float(rect.height()) / float(cy);
    return ScaleCentered(rect, std::min(rx, ry), cx, cy);
}

QRect FillCentered(const QRect& rect, int cx, int cy)
{
    if (cx == 0 || cy == 0)
        return rect;
    const float rx = float(rect.width()) / float(cx);
    const float ry = float(rect.height()) / float(cy);
    return ScaleCentered(rect, std::max(rx, ry), cx, cy);
}
