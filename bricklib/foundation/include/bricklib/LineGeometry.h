#pragma once

#include "bricklib/Plane.h"
#include "bricklib/Vector3.h"

namespace BRIK
{

// Points, rays, lines and segments. Directions named u are unit vectors; parameters along a direction are
// plain dot products (not divided by its squared length).

// Squared distance from p to the ray (o, u): to the foot point when it lies ahead of o, else to o.
float DistanceSquaredToRay(const Vector3& o, const Vector3& u, const Vector3& p);
// Squared distance from p to the whole line (o, u).
float DistanceSquaredToLine(const Vector3& o, const Vector3& u, const Vector3& p);
float DistanceToLine(const Vector3& o, const Vector3& u, const Vector3& p);
// The squared distance to the line is strictly below the tolerance (which is compared as a squared value).
bool IsPointNearLine(const Vector3& o, const Vector3& u, const Vector3& p, float tolerance);
// Same or opposite direction within the tolerance per component, and o2 near the first line.
bool LinesCoincide(const Vector3& o1, const Vector3& u1, const Vector3& o2, const Vector3& u2,
                   float tolerance);

// Closest points of the lines p0-p1 and q0-q1 with their parameters s (along p1 − p0) and t (along q1 − q0);
// false, outputs untouched, when the lines are parallel.
bool ClosestPointsOfLines(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1,
                          Vector3& onFirst, Vector3& onSecond, float& s, float& t);

// Squared distance between the ray (o, u) and the segment a-b; alongRay gets the squared distance from o to
// the ray's closest point (0 for a parallel segment).
float RaySegmentDistanceSquared(const Vector3& o, const Vector3& u, const Vector3& a, const Vector3& b,
                                float& alongRay);
// Squared distance between the lines p0-p1 and q0-q1 (parallel: q0 against the first line).
float LineDistanceSquared(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1);
// Squared distance between the segment a-b and the line (o, u); segmentParameter gets the clamped position
// along the segment (0 at a, 1 at b; 0 for a parallel segment).
float SegmentLineDistanceSquared(const Vector3& a, const Vector3& b, const Vector3& o, const Vector3& u,
                                 float& segmentParameter);

// Where the ray (o, w) meets the plane; false when w is within 1e-5 of parallel or the plane lies behind o.
bool IntersectRayPlane(const Vector3& o, const Vector3& w, const Plane& plane, Vector3& point);
// The same for the whole line (either side of o).
bool IntersectLinePlane(const Vector3& o, const Vector3& w, const Plane& plane, Vector3& point);

} // namespace BRIK
