/*
 * Joins two single-point ball fields at their origins and leaves their relative rotation free.
 * Snap proposes a placement for the other field, TestConnection judges a placement already made,
 * and Connect and Disconnect set or clear the occupied flag on both fields together. IsFull
 * reports that flag, so a joined field is turned down by CanConnect and Snap until Disconnect runs
 * with the same partner.
 */
#include "bricklib/ConnectionFieldBall.h"

#include "FieldGeometry.h"
#include "PointFieldRules.h"

namespace BRIK
{

using namespace FieldGeometry;

// Shifting out the low bit gives an even type and the odd one above it the same pair id: 6 and 7
// both yield 3.
ConnectionFieldBall::ConnectionFieldBall(const Matrix3D& transformation, int32_t type)
    : ConnectionField(transformation, ConnectionFieldFamily::Ball, type), m_pairId(type >> 1)
{
}

bool ConnectionFieldBall::CanConnect(uint32_t, const ConnectionField& other, uint32_t) const
{
    return IsCompatible(other) && !IsFull() && !other.IsFull();
}

bool ConnectionFieldBall::IsCompatible(const ConnectionField& other) const
{
    return IsSameFamily(other) && IsComplementaryType(other);
}

ConnectionResult ConnectionFieldBall::Snap(const Matrix3D& ownWorld, const ConnectionField& other,
                                           const Matrix3D& otherWorld, const Vector3& rayOrigin,
                                           const Vector3&, float, float& outDistanceSquared,
                                           Matrix3D& outTransformation) const
{
    // Complementary types are not checked here, so a caller that cares about them has to ask
    // CanConnect or IsCompatible as well.
    if (!IsSameFamily(other) || IsFull() || other.IsFull())
        return ConnectionResult::None;
    const Vector3 pA = Origin(ownWorld);
    // The limit applies to a squared distance, so 0.4 allows about 0.63 units. Writing the test as
    // a negated less-than also rejects a NaN distance.
    if (!(DistanceSquaredToRayTowards(rayOrigin, Origin(otherWorld), pA) < 0.4f))
        return ConnectionResult::None;
    // The other field keeps its own rotation and is merely moved onto this origin, since a ball
    // joint accepts any orientation. The outputs are written on this success path alone.
    outTransformation = otherWorld;
    outTransformation.SetTranslation(pA);
    outDistanceSquared = DistanceSquared(rayOrigin, pA);
    return ConnectionResult::RigidPivot;
}

ConnectionResult ConnectionFieldBall::TestConnection(const Matrix3D& ownWorld, const ConnectionField& other,
                                                     const Matrix3D& otherWorld, PointPairList*) const
{
    // Coinciding origins with non-complementary types give None here, where the fixed and hinge
    // fields answer Blocked.
    if (IsSameFamily(other) && PointFieldRules::OriginsCoincide(ownWorld, otherWorld) &&
        IsComplementaryType(other))
        return ConnectionResult::Pivot;
    return ConnectionResult::None;
}

bool ConnectionFieldBall::Connect(ConnectionField& other, const PointPairList& pairs, JointDescription& joint)
{
    if (!IsSameFamily(other))
        return false;
    auto& ball = static_cast<ConnectionFieldBall&>(other);
    // Both flags must change together, because CanConnect and Snap ask each side whether it is
    // full.
    m_occupied = ball.m_occupied = true;
    if (m_pairId >= FirstJointPairId)
    {
        // Pair ids below FirstJointPairId leave the joint description untouched; from that id on,
        // it receives one frame for each side.
        joint.keepRecord = joint.pairShapes = true;
        GetConnectionFrame(true, other, pairs, joint.ownAxis, joint.ownDirection, joint.ownAnchor);
        GetConnectionFrame(false, other, pairs, joint.otherAxis, joint.otherDirection, joint.otherAnchor);
    }
    return true;
}

void ConnectionFieldBall::Disconnect(ConnectionField& other, const PointPairList&)
{
    if (!IsSameFamily(other))
        return;
    m_occupied = static_cast<ConnectionFieldBall&>(other).m_occupied = false;
}

ConnectionField* ConnectionFieldBall::Clone(ConnectionField** out) const
{
    return PointFieldRules::CloneField(*this, out);
}

bool ConnectionFieldBall::Pick(const Matrix3D& ownWorld, const Vector3& rayOrigin,
                               const Vector3& rayDirection, float maxDistanceSquared,
                               float& outDistanceSquared, uint32_t& outPointIndex,
                               Matrix3D& outLocalTransformation) const
{
    return PointFieldRules::PickPoint(ownWorld, rayOrigin, rayDirection, maxDistanceSquared,
                                      outDistanceSquared, outPointIndex, outLocalTransformation);
}

bool ConnectionFieldBall::IsFull() const
{
    return m_occupied;
}

void ConnectionFieldBall::GetConnectionFrame(bool useOwnSide, const ConnectionField& other,
                                             const PointPairList&, Vector3& outAxis, Vector3& outDirection,
                                             Vector3& outAnchor) const
{
    // Both sides use the same local frame, axis Y, direction Z and a zero anchor, so the choice
    // just decides which field WriteFrame works from.
    const ConnectionField& chosen = useOwnSide ? static_cast<const ConnectionField&>(*this) : other;
    PointFieldRules::WriteFrame(chosen, Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f),
                                Vector3(0.0f, 0.0f, 0.0f), outAxis, outDirection, outAnchor);
}

ConnectionResult ConnectionFieldBall::GetConnectionKind(const ConnectionField&, const PointPairList&) const
{
    return ConnectionResult::Pivot;
}

bool ConnectionFieldBall::IsRigid(const ConnectionField&, const PointPairList&) const
{
    return false;
}

uint32_t ConnectionFieldBall::EvaluatePointRules(uint32_t, uint32_t, const PointRule*) const
{
    return 2;
}

} // namespace BRIK
