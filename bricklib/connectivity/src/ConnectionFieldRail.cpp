/*
 * Joins a track of some length with a part that slides along it. The lowest bit of the type gives
 * the role: even is the track, whose length counts, and odd is the slider. TestConnection checks
 * alignment and Snap proposes a placement; both let MatchRailPosition decide whether the slider's
 * origin lies within the track. Connect and Disconnect record the joint only on the side chosen by
 * OddSide, so both must pick it the same way.
 */
#include "bricklib/ConnectionFieldRail.h"

#include "FieldGeometry.h"
#include "PointFieldRules.h"

namespace BRIK
{

using namespace FieldGeometry;

namespace
{
// The rail runs along the field's local -Z.
Vector3 RailDirection(const Matrix3D& m)
{
    return -AxisZ(m);
}
} // namespace

ConnectionFieldRail::ConnectionFieldRail(const Matrix3D& transformation, int32_t type, float length)
    : ConnectionField(transformation, ConnectionFieldFamily::Rail, type), m_length(length)
{
}

// Compares only the lowest type bit, so types 2 and 3 fit while 2 and 4 do not. A rail has no
// separate points, and the indices are ignored.
bool ConnectionFieldRail::CanConnect(uint32_t, const ConnectionField& other, uint32_t) const
{
    return IsSameFamily(other) && ((GetType() ^ other.GetType()) & 1) != 0;
}

bool ConnectionFieldRail::IsCompatible(const ConnectionField& other) const
{
    return IsSameFamily(other) && IsComplementaryType(other);
}

// Measures the slider's origin from the track's origin along the track, whichever of the two this
// field is. On a track of length 2 a slider at 1.5 gives Pivot and one at -0.1 gives None; both
// ends count as inside. The roles only make sense for one even and one odd type.
ConnectionResult ConnectionFieldRail::MatchRailPosition(const Vector3& ownOrigin, const Vector3& otherOrigin,
                                                        const Vector3& ownDirection,
                                                        const Vector3& otherDirection,
                                                        const ConnectionFieldRail& other) const
{
    const bool ownIsTrack = (GetType() & 1) == 0;
    const float x = ownIsTrack ? (otherOrigin - ownOrigin).Dot(ownDirection)
                               : (ownOrigin - otherOrigin).Dot(otherDirection);
    const float length = ownIsTrack ? m_length : other.m_length;
    return x < 0.0f || x > length ? ConnectionResult::None : ConnectionResult::Pivot;
}

// Writes the out parameters before the last checks, so they are valid only when the result is a
// join.
ConnectionResult ConnectionFieldRail::Snap(const Matrix3D& ownWorld, const ConnectionField& other,
                                           const Matrix3D& otherWorld, const Vector3& rayOrigin,
                                           const Vector3& rayDirection, float maxDistanceSquared,
                                           float& outDistanceSquared, Matrix3D& outTransformation) const
{
    if (IsFull() || other.IsFull() || !IsSameFamily(other))
        return ConnectionResult::None;
    const auto& rail = static_cast<const ConnectionFieldRail&>(other);
    const Vector3 pA = Origin(ownWorld);
    const Vector3 pB = Origin(otherWorld);
    const Vector3 dA = RailDirection(ownWorld);
    const Vector3 dB = RailDirection(otherWorld);
    // The limit is squared, so it stands for a distance of 3. The negated comparison also turns
    // away a NaN distance.
    if (!(DistanceSquaredToSightLine(pA, dA, rayOrigin, pB) <= 9.0f))
        return ConnectionResult::None;
    const float s = dA.Dot(dB);
    const bool sameDirection = s > CosQuarterTurn;
    if (!sameDirection && !(s <= -CosQuarterTurn))
        return ConnectionResult::None;

    const Vector3 foot = FootOnLineAlongView(pA, dA, pB, rayDirection);
    // The other rail may point either way along this one. It takes over this field's orientation,
    // turned half around the Y axis when it points the opposite way.
    outTransformation = sameDirection ? ownWorld : RotateAfter(ownWorld, AxisY(ownWorld), Pi);
    outTransformation.SetTranslation(foot);
    // With opposite directions the other rail extends from foot towards -dA. The nearer of its two
    // ends gives the distance, so a long rail can be caught by its far end.
    const Vector3 end = sameDirection ? foot + dA * rail.m_length : foot - dA * rail.m_length;
    outDistanceSquared = FloatMin(DistanceSquared(rayOrigin, foot), DistanceSquared(rayOrigin, end));
    if (!(outDistanceSquared < maxDistanceSquared))
        return ConnectionResult::None;
    return MatchRailPosition(pA, foot, dA, dB, rail);
}

ConnectionResult ConnectionFieldRail::TestConnection(const Matrix3D& ownWorld, const ConnectionField& other,
                                                     const Matrix3D& otherWorld, PointPairList*) const
{
    if (!IsSameFamily(other) || !IsComplementaryType(other))
        return ConnectionResult::None;
    const Vector3 pA = Origin(ownWorld);
    const Vector3 pB = Origin(otherWorld);
    const Vector3 dA = RailDirection(ownWorld);
    const Vector3 dB = RailDirection(otherWorld);
    // Up axes must agree, the rails must run parallel or exactly opposed, and the other origin
    // must lie on this rail's line. The position along the line is left to MatchRailPosition.
    if (!AxisY(ownWorld).AlmostEqual(AxisY(otherWorld), 0.01f) ||
        !(dA.AlmostEqual(dB, 0.01f) || dA.AlmostEqual(-dB, 0.01f)) || !IsPointNearLine(pA, dA, pB, 0.01f))
        return ConnectionResult::None;
    return MatchRailPosition(pA, pB, dA, dB, static_cast<const ConnectionFieldRail&>(other));
}

// For an even and an odd field this gives the same object whichever of them makes the call, so a
// joint made from one side can be released from the other.
ConnectionFieldRail& ConnectionFieldRail::OddSide(ConnectionFieldRail& other)
{
    return (GetType() & 1) ? *this : other;
}

bool ConnectionFieldRail::Connect(ConnectionField& other, const PointPairList&, JointDescription&)
{
    if (!IsSameFamily(other))
        return false;
    // Only the slider becomes occupied. The track stays free, so further sliders can join it.
    OddSide(static_cast<ConnectionFieldRail&>(other)).m_occupied = true;
    return true;
}

void ConnectionFieldRail::Disconnect(ConnectionField& other, const PointPairList&)
{
    if (!IsSameFamily(other))
        return;
    OddSide(static_cast<ConnectionFieldRail&>(other)).m_occupied = false;
}

ConnectionField* ConnectionFieldRail::Clone(ConnectionField** out) const
{
    return PointFieldRules::CloneField(*this, out);
}

bool ConnectionFieldRail::Pick(const Matrix3D&, const Vector3&, const Vector3&, float, float&, uint32_t&,
                               Matrix3D&) const
{
    return false;
}

bool ConnectionFieldRail::IsFull() const
{
    return m_occupied;
}

void ConnectionFieldRail::GetConnectionFrame(bool useOwnSide, const ConnectionField& other,
                                             const PointPairList&, Vector3& outAxis, Vector3& outDirection,
                                             Vector3& outAnchor) const
{
    const ConnectionField& chosen = useOwnSide ? static_cast<const ConnectionField&>(*this) : other;
    // The direction is local -Z, matching RailDirection, and the anchor is the field's origin
    // rather than the slider's current position.
    PointFieldRules::WriteFrame(chosen, Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, -1.0f),
                                Vector3(0.0f, 0.0f, 0.0f), outAxis, outDirection, outAnchor);
}

ConnectionResult ConnectionFieldRail::GetConnectionKind(const ConnectionField&, const PointPairList&) const
{
    return ConnectionResult::Pivot;
}

bool ConnectionFieldRail::IsRigid(const ConnectionField&, const PointPairList&) const
{
    return false;
}

uint32_t ConnectionFieldRail::EvaluatePointRules(uint32_t, uint32_t, const PointRule*) const
{
    // The same value the planar field returns for a point without a partner; a rail gives it even
    // when there are no rules to check.
    return 2;
}

} // namespace BRIK
