/*
 * Supplies the geometry for fields that are line segments, running from their origin along their Y
 * axis for a given length, with an optional cap at each end. For snapping, AimAlongLine finds
 * where the other line meets this one, ClampToCaps adjusts that offset to the caps and PlaceOnLine
 * turns it into a position. For lines already placed, LinesCoincideOnAxis checks that they share
 * an axis, and PlaceLines reduces them to lengths and an offset that LinesOverlap and
 * PassesCappedEnd compare.
 */
#include "bricklib/ConnectionFieldLineHelper.h"

#include "FieldGeometry.h"

namespace BRIK
{

ConnectionFieldLineHelper::ConnectionFieldLineHelper(const Matrix3D& transformation,
                                                     ConnectionFieldFamily family, int32_t type, float length,
                                                     bool startCapped, bool endCapped)
    : ConnectionField(transformation, family, type), m_length(length), m_startCapped(startCapped),
      m_endCapped(endCapped)
{
}

bool ConnectionFieldLineHelper::AimAlongLine(const Matrix3D& ownWorld, const Matrix3D& otherWorld,
                                             const Vector3& rayOrigin, const Vector3& rayDirection,
                                             float reachSquared, bool& sameDirection, Vector3& foot)
{
    using namespace FieldGeometry;
    const Vector3 pA = Origin(ownWorld);
    const Vector3 pB = Origin(otherWorld);
    const Vector3 yA = AxisY(ownWorld);
    const float s = yA.Dot(AxisY(otherWorld));
    // This is set even when the function goes on to fail, whereas foot is written on success
    // alone. Directions that are neither roughly parallel nor roughly opposed are refused.
    sameDirection = s > CosQuarterTurn;
    if (!sameDirection && !(s <= -CosQuarterTurn))
        return false;
    if (!(DistanceSquaredToSightLine(pA, yA, rayOrigin, pB) <= reachSquared))
        return false;
    foot = FootOnLineAlongView(pA, yA, pB, rayDirection);
    return true;
}

// The offset v locates the other line's start along this axis. The rotation in outTransformation
// must already be set, as just its translation changes here, and that happens even when false is
// returned.
bool ConnectionFieldLineHelper::PlaceOnLine(const Matrix3D& ownWorld, float v, float otherLength,
                                            bool sameDirection, const Vector3& rayOrigin,
                                            float maxDistanceSquared, Matrix3D& outTransformation,
                                            float& outDistanceSquared)
{
    using namespace FieldGeometry;
    const Vector3 yA = AxisY(ownWorld);
    const Vector3 start = Origin(ownWorld) + yA * v;
    outTransformation.SetTranslation(start);
    // A reversed line extends backwards from its start: v = 2 with length 3 covers 2 down to -1.
    // The nearer of its two ends gives the distance.
    const Vector3 end = sameDirection ? start + yA * otherLength : start - yA * otherLength;
    outDistanceSquared = FloatMin(DistanceSquared(rayOrigin, start), DistanceSquared(rayOrigin, end));
    return outDistanceSquared < maxDistanceSquared;
}

bool ConnectionFieldLineHelper::LinesCoincideOnAxis(const Matrix3D& ownWorld, const Matrix3D& otherWorld,
                                                    bool& sameDirection)
{
    using namespace FieldGeometry;
    const Vector3 pA = Origin(ownWorld);
    const Vector3 pB = Origin(otherWorld);
    const Vector3 yA = AxisY(ownWorld);
    const Vector3 yB = AxisY(otherWorld);
    sameDirection = yA.AlmostEqual(yB, 0.01f);
    if (!sameDirection && !yA.AlmostEqual(-yB, 0.01f))
        return false;
    // Testing a second point 10 units along the other line catches a small tilt that the axis
    // comparison lets through.
    return IsPointNearLine(pA, yA, pB, 0.0025f) && IsPointNearLine(pA, yA, pB + yB * 10.0f, 0.0025f);
}

// When the parities differ, the odd type measures: for types 4 and 5 it is the type 5 line
// whichever one is called, so both call orders give the same numbers. The offset d is the signed
// position of the placed line's origin along the measuring line's axis.
ConnectionFieldLineHelper::LinePlacement
ConnectionFieldLineHelper::PlaceLines(const ConnectionFieldLineHelper& other, const Vector3& ownOrigin,
                                      const Vector3& otherOrigin, const Vector3& ownAxis,
                                      const Vector3& otherAxis) const
{
    // Two lines of the same parity measure from this one.
    const bool ownMeasures = (GetType() & 1) != 0 || (other.GetType() & 1) == 0;
    LinePlacement lines;
    lines.measuring = ownMeasures ? this : &other;
    lines.placed = ownMeasures ? &other : this;
    lines.b = lines.measuring->m_length;
    lines.c = lines.placed->m_length;
    lines.d = ownMeasures ? (otherOrigin - ownOrigin).Dot(ownAxis) : (ownOrigin - otherOrigin).Dot(otherAxis);
    return lines;
}

// The measuring line covers 0 to b; the placed one covers d to d + c, or d - c to d when reversed.
// With b = 4, c = 2 and d = 5 the same-way line misses at 5 to 7, while the reversed one overlaps
// at 3 to 5. Ends that merely touch do not count.
bool ConnectionFieldLineHelper::LinesOverlap(const LinePlacement& lines, bool sameDirection)
{
    constexpr float e = LineTolerance;
    const float b = lines.b, c = lines.c, d = lines.d;
    if (sameDirection)
        return d < b - e && d + c >= e;
    return e < d && d < b + c - e;
}

// A cap stops the other line from running beyond that end. With a capped measuring start, a
// reversed line with c = 3 and d = 2 reaches back to -1 and so passes it.
bool ConnectionFieldLineHelper::PassesCappedEnd(const LinePlacement& lines, bool sameDirection)
{
    constexpr float e = LineTolerance;
    const float b = lines.b, c = lines.c, d = lines.d;
    const ConnectionFieldLineHelper& m = *lines.measuring;
    const ConnectionFieldLineHelper& f = *lines.placed;
    if (m.m_startCapped && (sameDirection ? d < -e : d < c - e))
        return true;
    if (m.m_endCapped && (sameDirection ? d + c > b + e : d > b + e))
        return true;
    // The roles now swap: the measuring line, from 0 to b, must not run beyond a capped end of the
    // placed line.
    if (f.m_startCapped && (sameDirection ? d > e : d < b - e))
        return true;
    return f.m_endCapped && (sameDirection ? d + c < b - e : d > c + e);
}

namespace
{
// Moves v onto limit when it is off by at most 0.4; false when it is off by more.
bool ClampOnto(float off, float limit, float& v)
{
    if (off <= 0.0f)
        return true;
    if (off > 0.4f)
        return false;
    v = limit;
    return true;
}
} // namespace

// Here v is measured along this line's axis whatever the types are. The checks run in turn, each
// seeing the v left by the one before, so v may have moved even when a later cap refuses.
bool ConnectionFieldLineHelper::ClampToCaps(const ConnectionFieldLineHelper& other, bool sameDirection,
                                            float& v) const
{
    const float la = m_length;
    const float lb = other.m_length;
    if (m_startCapped && !(sameDirection ? ClampOnto(0.0f - v, 0.0f, v) : ClampOnto(lb - v, lb, v)))
        return false;
    // With lengths 10 and 4 in the same direction, v = 6.2 overshoots the end cap by 0.2 and is
    // pulled back to 6; v = 6.5 is off by 0.5 and is refused.
    if (m_endCapped && !(sameDirection ? ClampOnto(v + lb - la, la - lb, v) : ClampOnto(v - la, la, v)))
        return false;
    // The other line's caps limit this line, so a same-way start cap allows v no higher than 0,
    // and a reversed one no lower than this line's length.
    if (other.m_startCapped && !(sameDirection ? ClampOnto(v, 0.0f, v) : ClampOnto(la - v, la, v)))
        return false;
    return !other.m_endCapped ||
           (sameDirection ? ClampOnto(la - (v + lb), la - lb, v) : ClampOnto(v - lb, lb, v));
}

} // namespace BRIK
