#pragma once
// A convex polygon in device pixels: what is visible of a picture after every clip above it.
// Intersections of convex polygons stay convex, so any depth of turned frames clips exactly.

#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <vector>

class ConvexPolygon
{
public:
    ConvexPolygon() = default;
    static ConvexPolygon FromRect(const QRectF& rect);
    // The rectangle's corners through t.
    static ConvexPolygon FromMappedRect(const QTransform& t, const QRectF& rect);

    // The part of this polygon inside clipper.
    ConvexPolygon Intersected(const ConvexPolygon& clipper) const;

    bool IsEmpty() const;
    double Area() const;
    QRectF BoundingRect() const;
    // True, with the rectangle, when the polygon is an axis-aligned rectangle.
    bool IsAxisAlignedRect(QRectF& rect) const;
    // The x range of the polygon on the horizontal line y; false when the line misses it.
    bool SpanAt(double y, double& x0, double& x1) const;

    const std::vector<QPointF>& Points() const { return m_points; }

private:
    explicit ConvexPolygon(std::vector<QPointF> points) : m_points(std::move(points)) {}
    double SignedArea() const;

    std::vector<QPointF> m_points;
};
