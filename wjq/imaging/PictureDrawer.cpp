#include "imaging/PictureDrawer.h"

#include "imaging/Bitmap.h"
#include "imaging/ConvexPolygon.h"
#include "imaging/FrameTransform.h"
#include "imaging/LutTable.h"
#include "imaging/PictureOps.h"
#include "platform/DeviceContext.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// Device coordinates stay far inside the integer range even for hostile frames.
constexpr double kCoordinateLimit = 1 << 28;

int RoundEdge(double v)
{
    v = std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
    return static_cast<int>(v >= 0 ? v + 0.5 : v - 0.5);
}

QRect RoundedRect(const QRectF& r)
{
    const int left = RoundEdge(r.left()), top = RoundEdge(r.top());
    const int right = RoundEdge(r.right()), bottom = RoundEdge(r.bottom());
    return QRect(left, top, right - left, bottom - top);
}

int Sign(double v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Applies the table through the bitmap object, so tables mean the same here as everywhere.
bool ApplyTable(QImage& image, const LutTable* table)
{
    if (!table || table->IsEmpty())
        return true;
    Bitmap bitmap;
    if (FAILED(bitmap.AttachDib(std::move(image))))
        return false;
    const HRESULT hr = bitmap.ApplyTable(*table);
    image = bitmap.TakePicture();
    return SUCCEEDED(hr) && !image.isNull();
}

// A view of part of a picture: no pixels are copied until something writes to it. Qt copies a
// view as its bytes per line times its height from its first pixel; for a part that ends on the
// picture's last row but not at its left edge that reaches past the picture's memory, so such a
// part is copied at once.
QImage View(const QImage& picture, const QRect& part)
{
    const qsizetype stride = picture.bytesPerLine();
    const qsizetype offset = static_cast<qsizetype>(part.y()) * stride + static_cast<qsizetype>(part.x()) * 3;
    if (offset + stride * part.height() > picture.sizeInBytes())
        return picture.copy(part);
    return QImage(picture.constBits() + offset, part.width(), part.height(), stride, QImage::Format_RGB888);
}

// Quarter turns (counter-clockwise) of a rotation matrix of signs, or -1 when it is none.
int QuarterTurnsOf(int a, int b, int c, int d)
{
    if (a == 1 && d == 1 && b == 0 && c == 0)
        return 0;
    if (a == 0 && d == 0 && b == -1 && c == 1)
        return 1;
    if (a == -1 && d == -1 && b == 0 && c == 0)
        return 2;
    if (a == 0 && d == 0 && b == 1 && c == -1)
        return 3;
    return -1;
}

// The picture oriented as the signs of a quarter-turn matrix say (a mirror, when the matrix has
// one, then quarter turns), pixel for pixel. A null image when the memory cannot be had.
QImage Orient(QImage part, int a, int b, int c, int d)
{
    if (a * d - b * c < 0)
    {
        // Mirror x first; what is left is a plain rotation.
        part = part.mirrored(true, false);
        a = -a;
        b = -b;
    }
    const int turns = QuarterTurnsOf(a, b, c, d);
    if (turns > 0 && !PictureOps::Turn(part, turns))
        return QImage();
    return part;
}

bool DrawClipped(DeviceContext& dc, const QImage& image, const QRect& dest, const QRect& src, const QRect& clip)
{
    const int level = dc.SaveDC();
    dc.IntersectClipRect(clip);
    dc.SetStretchBltMode(HALFTONE);
    const bool ok = dc.DrawImage(image, dest, src, SRCCOPY);
    dc.RestoreDC(level);
    return ok;
}

HRESULT DrawAligned(DeviceContext& dc, const QImage& picture, const QTransform& toDevice, const QRectF& visibleRect,
                    const LutTable* table)
{
    const QRectF whole(0, 0, picture.width(), picture.height());
    const QRect fullPx = RoundedRect(toDevice.mapRect(whole));
    const QRect visPx = RoundedRect(visibleRect).intersected(fullPx);
    if (visPx.isEmpty())
        return S_OK;

    // The part of the picture under the visible pixels, with a pixel of margin for the filter.
    bool invertible = false;
    const QTransform fromDevice = toDevice.inverted(&invertible);
    if (!invertible)
        return S_OK;
    const QRectF under = fromDevice.mapRect(QRectF(visPx)).adjusted(-1, -1, 1, 1).intersected(whole);
    const int sl = static_cast<int>(std::floor(under.left())), st = static_cast<int>(std::floor(under.top()));
    const int sr = static_cast<int>(std::ceil(under.right())), sb = static_cast<int>(std::ceil(under.bottom()));
    const QRect src(sl, st, sr - sl, sb - st);
    if (src.isEmpty())
        return S_OK;
    // Where that part lies on the device, its edges rounded as the whole picture's are.
    const QRect dest = src == whole.toRect() ? fullPx : RoundedRect(toDevice.mapRect(QRectF(src)));
    if (dest.isEmpty())
        return S_OK;

    const int a = Sign(toDevice.m11()), b = Sign(toDevice.m12()), c = Sign(toDevice.m21()), d = Sign(toDevice.m22());
    const bool upright = a > 0 && d > 0 && b == 0 && c == 0;
    const bool hasTable = table && !table->IsEmpty();
    // The device size in the picture's own orientation.
    const bool quarter = a == 0;
    const int ow = quarter ? dest.height() : dest.width();
    const int oh = quarter ? dest.width() : dest.height();
    const bool shrink = static_cast<qint64>(ow) * oh < static_cast<qint64>(src.width()) * src.height();
    if (upright && !hasTable && !shrink)
        return DrawClipped(dc, picture, dest, src, visPx) ? S_OK : E_FAIL;

    // Shrink before anything else works on the pixels, so later steps (and the context's colour
    // transform) see no more pixels than the device gets.
    QImage part = View(picture, src);
    if (shrink)
        part = PictureOps::Resample(part, ow, oh);
    if (part.isNull() || !ApplyTable(part, table))
        return E_OUTOFMEMORY;
    if (!upright)
        part = Orient(std::move(part), a, b, c, d);
    if (part.isNull())
        return E_OUTOFMEMORY;
    return DrawClipped(dc, part, dest, QRect(0, 0, part.width(), part.height()), visPx) ? S_OK : E_FAIL;
}

// Bilinear sample at picture coordinates (u, v) (pixel centres at +0.5), clamped to the edges.
void Sample(const QImage& src, double u, double v, uchar* out)
{
    const int w = src.width(), h = src.height();
    u = std::clamp(u - 0.5, 0.0, static_cast<double>(w - 1));
    v = std::clamp(v - 0.5, 0.0, static_cast<double>(h - 1));
    const int x0 = static_cast<int>(u), y0 = static_cast<int>(v);
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const double fx = u - x0, fy = v - y0;
    const uchar* r0 = src.constScanLine(y0);
    const uchar* r1 = src.constScanLine(y1);
    for (int k = 0; k < 3; ++k)
    {
        const double top = r0[3 * x0 + k] + (r0[3 * x1 + k] - r0[3 * x0 + k]) * fx;
        const double bottom = r1[3 * x0 + k] + (r1[3 * x1 + k] - r1[3 * x0 + k]) * fx;
        out[k] = static_cast<uchar>(std::clamp(top + (bottom - top) * fy + 0.5, 0.0, 255.0));
    }
}

HRESULT DrawSpans(DeviceContext& dc, const QImage& picture, const QTransform& toDevice, const ConvexPolygon& visible,
                  const LutTable* table)
{
    const QRectF bounds = visible.BoundingRect();
    const int left = static_cast<int>(std::floor(std::max(bounds.left(), -kCoordinateLimit)));
    const int top = static_cast<int>(std::floor(std::max(bounds.top(), -kCoordinateLimit)));
    const int right = static_cast<int>(std::ceil(std::min(bounds.right(), kCoordinateLimit)));
    const int bottom = static_cast<int>(std::ceil(std::min(bounds.bottom(), kCoordinateLimit)));
    if (right <= left || bottom <= top)
        return S_OK;

    // A picture shrunk by more than half is first reduced, so sampling does not alias.
    QImage source = picture;
    QTransform sourceToDevice = toDevice;
    const double scale = std::sqrt(std::fabs(toDevice.determinant()));
    if (scale < 0.5)
    {
        bool invertible = false;
        const QTransform fromDevice = toDevice.inverted(&invertible);
        if (!invertible)
            return S_OK;
        const QRectF under = fromDevice.mapRect(bounds).adjusted(-2, -2, 2, 2).intersected(
            QRectF(0, 0, picture.width(), picture.height()));
        const QRect crop(static_cast<int>(std::floor(under.left())), static_cast<int>(std::floor(under.top())),
                         static_cast<int>(std::ceil(under.width())) + 1, static_cast<int>(std::ceil(under.height())) + 1);
        const QRect part = crop.intersected(picture.rect());
        if (part.isEmpty())
            return S_OK;
        const int w = std::max(1, static_cast<int>(std::ceil(part.width() * scale)));
        const int h = std::max(1, static_cast<int>(std::ceil(part.height() * scale)));
        source = PictureOps::Resample(View(picture, part), w, h);
        if (source.isNull())
            return E_OUTOFMEMORY;
        sourceToDevice = QTransform::fromScale(static_cast<double>(part.width()) / w,
                                               static_cast<double>(part.height()) / h) *
                         QTransform::fromTranslate(part.left(), part.top()) * toDevice;
    }
    bool invertible = false;
    const QTransform fromDevice = sourceToDevice.inverted(&invertible);
    if (!invertible || source.width() < 1 || source.height() < 1)
        return S_OK;

    QImage box(right - left, bottom - top, QImage::Format_RGB888);
    if (box.isNull())
        return E_OUTOFMEMORY;
    std::vector<std::pair<int, int>> spans(static_cast<size_t>(bottom - top), {0, 0});
    for (int y = top; y < bottom; ++y)
    {
        double xa = 0, xb = 0;
        const double yc = y + 0.5;
        if (!visible.SpanAt(yc, xa, xb))
            continue;
        // Pixels whose centres lie inside the region.
        const int x0 = std::max(left, static_cast<int>(std::ceil(xa - 0.5)));
        const int x1 = std::min(right, static_cast<int>(std::ceil(xb - 0.5)));
        if (x1 <= x0)
            continue;
        spans[static_cast<size_t>(y - top)] = {x0, x1};
        uchar* line = box.scanLine(y - top);
        for (int x = x0; x < x1; ++x)
        {
            const QPointF at = fromDevice.map(QPointF(x + 0.5, yc));
            Sample(source, at.x(), at.y(), line + 3 * (x - left));
        }
    }
    if (!ApplyTable(box, table))
        return E_OUTOFMEMORY;

    // Rows with the same span go to the context together.
    for (int y = top; y < bottom;)
    {
        const auto span = spans[static_cast<size_t>(y - top)];
        int rows = 1;
        while (y + rows < bottom && spans[static_cast<size_t>(y + rows - top)] == span)
            ++rows;
        if (span.second > span.first)
        {
            const QRect dest(span.first, y, span.second - span.first, rows);
            const QRect src(span.first - left, y - top, span.second - span.first, rows);
            if (!DrawClipped(dc, box, dest, src, dest))
                return E_FAIL;
        }
        y += rows;
    }
    return S_OK;
}

} // namespace

namespace PictureDrawer
{

HRESULT Draw(DeviceContext& dc, const QImage& picture, const QTransform& toDevice, const ConvexPolygon& visible,
             const LutTable* table)
{
    if (picture.isNull() || visible.IsEmpty())
        return S_OK;
    try
    {
        QRectF rect;
        if (FrameTransform::IsAxisAligned(toDevice) && visible.IsAxisAlignedRect(rect))
            return DrawAligned(dc, picture, toDevice, rect, table);
        return DrawSpans(dc, picture, toDevice, visible, table);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    catch (...)
    {
        return E_FAIL;
    }
}

} // namespace PictureDrawer
