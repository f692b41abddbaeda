/*
 * Builds convex polygons from rectangles, clips them against each other and reports their area,
 * bounds and horizontal spans. Points are kept in order around the outline, and the last one joins
 * back to the first. Either winding is accepted: Area drops the sign, and Intersected reads it
 * from the clipper. Polygons of negligible area count as empty, and clipping returns them without
 * points.
 */
#include "imaging/ConvexPolygon.h"

#include <algorithm>
#include <cmath>

namespace
{
// Compared both with areas and with cross products, so it is not a distance.
constexpr double kTolerance = 1e-9;

// Twice the signed area of triangle a, b, p; the sign tells on which side of the line a-b the
// point lies, and 0 means on it.
double Cross(const QPointF& a, const QPointF& b, const QPointF& p)
{
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}
} // namespace

ConvexPolygon ConvexPolygon::FromRect(const QRectF& rect)
{
    // The negated form also turns away NaN sizes, which a test for <= 0 would let through.
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return ConvexPolygon();
    return ConvexPolygon({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
}

ConvexPolygon ConvexPolygon::FromMappedRect(const QTransform& t, const QRectF& rect)
{
    // Mapping corner by corner keeps a rotated rectangle exact, where a mapped bounding box would
    // grow. A mirroring transform reverses the winding.
    return ConvexPolygon({t.map(rect.topLeft()), t.map(rect.topRight()), t.map(rect.bottomRight()),
                          t.map(rect.bottomLeft())});
}

double ConvexPolygon::SignedArea() const
{
    // Shoelace sum: the corners (0,0), (1,0), (1,1), (0,1) add 0, 1, 1 and 0, so the area is 1.
    double twice = 0;
    for (size_t i = 0, n = m_points.size(); i < n; ++i)
    {
        const QPointF& a = m_points[i];
        const QPointF& b = m_points[(i + 1) % n];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return twice / 2;
}

double ConvexPolygon::Area() const
{
    return m_points.size() < 3 ? 0.0 : std::fabs(SignedArea());
}

bool ConvexPolygon::IsEmpty() const
{
    return Area() < kTolerance;
}

ConvexPolygon ConvexPolygon::Intersected(const ConvexPolygon& clipper) const
{
    if (IsEmpty() || clipper.IsEmpty())
        return ConvexPolygon();
    // Sutherland-Hodgman against each edge of the clipper, whichever way it winds.
    const double orientation = clipper.SignedArea() > 0 ? 1.0 : -1.0;
    std::vector<QPointF> output = m_points;
    const size_t n = clipper.m_points.size();
    for (size_t e = 0; e < n && !output.empty(); ++e)
    {
        const QPointF& a = clipper.m_points[e];
        const QPointF& b = clipper.m_points[(e + 1) % n];
        std::vector<QPointF> input;
        // Leaves output empty to collect what survives this edge, while input holds the result of
        // the edges before.
        input.swap(output);
        for (size_t i = 0, m = input.size(); i < m; ++i)
        {
            const QPointF& p = input[i];
            const QPointF& q = input[(i + 1) % m];
            const double dp = orientation * Cross(a, b, p);
            const double dq = orientation * Cross(a, b, q);
            if (dp >= -kTolerance)
                output.push_back(p);
            // Demands points clearly on opposite sides, so a corner lying on the edge is kept once
            // above and not added again as a crossing.
            if ((dp > kTolerance && dq < -kTolerance) || (dp < -kTolerance && dq > kTolerance))
            {
                // The signs differ, so the divisor cannot be 0. With dp = 3 and dq = -1, the
                // crossing lies 0.75 of the way from p to q.
                const double t = dp / (dp - dq);
                output.push_back(p + (q - p) * t);
            }
        }
    }
    ConvexPolygon result(std::move(output));
    return result.IsEmpty() ? ConvexPolygon() : result;
}

QRectF ConvexPolygon::BoundingRect() const
{
    if (m_points.empty())
        return QRectF();
    double minX = m_points[0].x(), maxX = minX, minY = m_points[0].y(), maxY = minY;
    for (const QPointF& p : m_points)
    {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

bool ConvexPolygon::IsAxisAlignedRect(QRectF& rect) const
{
    if (IsEmpty())
        return false;
    // A convex polygon lies inside its bounding box, so it is that box exactly when the areas agree.
    const QRectF box = BoundingRect();
    const double boxArea = box.width() * box.height();
    // The slack grows with the box, since rounding errors in large areas are larger too.
    if (std::fabs(boxArea - Area()) > 1e-6 + 1e-9 * boxArea)
        return false;
    rect = box;
    return true;
}

bool ConvexPolygon::SpanAt(double y, double& x0, double& x1) const
{
    bool found = false;
    for (size_t i = 0, n = m_points.size(); i < n; ++i)
    {
        const QPointF& p = m_points[i];
        const QPointF& q = m_points[(i + 1) % n];
        // Both ends are inclusive, so a corner exactly at y is met by two edges; the minimum and
        // maximum absorb the repeat.
        if ((p.y() <= y && q.y() >= y) || (q.y() <= y && p.y() >= y))
        {
            double x;
            if (p.y() == q.y())
            {
                // A horizontal edge on the line: both its ends belong to the span.
                const double lo = std::min(p.x(), q.x()), hi = std::max(p.x(), q.x());
                x0 = found ? std::min(x0, lo) : lo;
                x1 = found ? std::max(x1, hi) : hi;
                found = true;
                continue;
            }
            x = p.x() + (q.x() - p.x()) * (y - p.y()) / (q.y() - p.y());
            x0 = found ? std::min(x0, x) : x;
            x1 = found ? std::max(x1, x) : x;
            found = true;
        }
    }
    // A line that only touches a corner gives x0 equal to x1 and returns false, though both were
    // written.
    return found && x1 > x0;
}
