/*
 * Measures distances between points, rays, lines and segments, and intersects rays and lines with
 * planes. ClosestPointsOfLines does the work for pairs of lines; its callers fall back to a
 * point-to-line distance when it reports them parallel. The point-to-line and point-to-ray
 * functions project with a bare dot product, so their direction u must have unit length.
 */
#include "bricklib/LineGeometry.h"

#include <cmath>

namespace BRIK
{

namespace
{

// The plane holds the points where normal.Dot(p) + d is 0. For normal (0,0,1), d = -5, o at the
// origin and w = (0,0,2), along is 2, distance -5 and t 2.5, giving (0,0,5). When the direction
// runs nearly parallel to the plane, or a ray points away from it, the result is false and point
// is not written.
bool IntersectWithPlane(const Vector3& o, const Vector3& w, const Plane& plane, bool rayOnly, Vector3& point)
{
    const float along = w.Dot(plane.normal);
    if (std::fabs(along) < 1e-5f)
        return false;
    const float distance = plane.normal.Dot(o) + plane.d;
    const float t = -distance / along;
    if (rayOnly && t < 0.0f)
        return false;
    point = o + w * t;
    return true;
}

} // namespace

float DistanceSquaredToRay(const Vector3& o, const Vector3& u, const Vector3& p)
{
    const float t = u.Dot(p - o);
    if (t >= 0.0f)
        return DistanceSquared(p, o + u * t);
    // The point projects behind the origin, where the ray has no points, so the origin is nearest.
    return DistanceSquared(p, o);
}

float DistanceSquaredToLine(const Vector3& o, const Vector3& u, const Vector3& p)
{
    const float t = u.Dot(p - o);
    return DistanceSquared(p, o + u * t);
}

float DistanceToLine(const Vector3& o, const Vector3& u, const Vector3& p)
{
    return std::sqrt(DistanceSquaredToLine(o, u, p));
}

bool IsPointNearLine(const Vector3& o, const Vector3& u, const Vector3& p, float tolerance)
{
    // The tolerance is held against the squared distance: 0.01 accepts points closer than 0.1.
    return DistanceSquaredToLine(o, u, p) < tolerance;
}

bool LinesCoincide(const Vector3& o1, const Vector3& u1, const Vector3& o2, const Vector3& u2,
                   float tolerance)
{
    // Opposite directions describe the same line, so the negated one is tried as well.
    const bool parallel = u1.AlmostEqual(u2, tolerance) || u1.AlmostEqual(-u2, tolerance);
    return parallel && IsPointNearLine(o1, u1, o2, tolerance);
}

bool ClosestPointsOfLines(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1,
                          Vector3& onFirst, Vector3& onSecond, float& s, float& t)
{
    const Vector3 d1 = p1 - p0;
    const Vector3 d2 = q1 - q0;
    const Vector3 r = p0 - q0;
    if (d2.IsNearlyZero())
    {
        if (d1.IsNearlyZero())
        {
            onFirst = p0;
            onSecond = q0;
            s = t = 0.0f;
            return true;
        }
        onSecond = q0;
        t = 0.0f;
        s = d1.Dot(q0 - p0);
        onFirst = p0 + d1 * s;
        return true;
    }
    if (d1.IsNearlyZero())
    {
        onFirst = p0;
        s = 0.0f;
        t = d2.Dot(r);
        onSecond = q0 + d2 * t;
        return true;
    }
    const float a = d1.Dot(d1);
    const float e = d2.Dot(d2);
    const float b = d1.Dot(d2);
    const float ae = a * e;
    const float bb = b * b;
    const float denominator = ae - bb;
    // The denominator is the product of the squared lengths times the squared sine of the angle
    // between the lines, so it vanishes for parallel lines. The outputs are then left unwritten
    // and must not be read.
    if (std::fabs(denominator) < 1e-5f)
        return false;
    const float f = d2.Dot(r);
    const float c = d1.Dot(r);
    const float bf = b * f;
    const float ec = e * c;
    // For the line from (0,0,0) to (1,0,0) and the line from (2,-1,0) to (2,1,0), e = 4, b = 0, f
    // = 2 and c = -2, so s = 8 / 4 = 2 and t = 2 / 4 = 0.5; both points are (2,0,0).
    s = (bf - ec) / denominator;
    const float bs = b * s;
    t = (f + bs) / e;
    onFirst = p0 + d1 * s;
    onSecond = q0 + d2 * t;
    return true;
}

float RaySegmentDistanceSquared(const Vector3& o, const Vector3& u, const Vector3& a, const Vector3& b,
                                float& alongRay)
{
    Vector3 onRay, onLine;
    float s, t;
    if (!ClosestPointsOfLines(o, o + u, a, b, onRay, onLine, s, t))
    {
        alongRay = 0.0f;
        return DistanceSquaredToLine(a, (b - a).Normalized(), o);
    }
    if (s < 0.0f)
        onRay = o;
    const Vector3 onSegment = t < 0.0f ? a : (t > 1.0f ? b : onLine);
    // A squared distance, not a ray parameter: a nearest point 3 units along the ray gives 9.
    alongRay = DistanceSquared(o, onRay);
    return DistanceSquared(onRay, onSegment);
}

float LineDistanceSquared(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1)
{
    Vector3 onFirst, onSecond;
    float s, t;
    if (ClosestPointsOfLines(p0, p1, q0, q1, onFirst, onSecond, s, t))
        return DistanceSquared(onFirst, onSecond);
    // Parallel lines keep the same distance everywhere, so any point of the second will do. The
    // direction is normalized because the projection needs unit length.
    return DistanceSquaredToLine(p0, (p1 - p0).Normalized(), q0);
}

float SegmentLineDistanceSquared(const Vector3& a, const Vector3& b, const Vector3& o, const Vector3& u,
                                 float& segmentParameter)
{
    const Vector3 d = b - a;
    const float lengthSquared = d.LengthSquared();
    Vector3 onSegment, onLine;
    float s, t;
    if (lengthSquared == 0.0f || !ClosestPointsOfLines(a, b, o, o + u, onSegment, onLine, s, t))
    {
        segmentParameter = 0.0f;
        return DistanceSquaredToLine(o, u, a);
    }
    // The lines' parameter is undivided; over a segment of any length it becomes a fraction by one division.
    float fraction = (onSegment - a).Dot(d) / lengthSquared;
    // Distance to a line has a single minimum along the segment, so when that lies outside, the
    // nearer end is closest. A fraction of 1.4 becomes 1 and the distance is measured from b.
    fraction = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
    segmentParameter = fraction;
    return DistanceSquaredToLine(o, u, a + d * fraction);
}

bool IntersectRayPlane(const Vector3& o, const Vector3& w, const Plane& plane, Vector3& point)
{
    return IntersectWithPlane(o, w, plane, true, point);
}

bool IntersectLinePlane(const Vector3& o, const Vector3& w, const Plane& plane, Vector3& point)
{
    return IntersectWithPlane(o, w, plane, false, point);
}

} // namespace BRIK
