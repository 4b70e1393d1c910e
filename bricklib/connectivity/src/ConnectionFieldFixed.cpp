/*
 * Joins two single-point fields so that no movement remains between them. The axes value chosen at
 * construction decides whether Y alone or both Y and X must line up, and Snap and TestConnection
 * both follow it. Snap accepts a rough pose within the limits set by the constructor and returns
 * an aligned one, while TestConnection demands a close match. Connect and Disconnect keep the
 * occupied flag equal on both fields.
 */
#include "bricklib/ConnectionFieldFixed.h"

#include "FieldGeometry.h"
#include "PointFieldRules.h"

#include <cmath>

namespace BRIK
{

using namespace FieldGeometry;

namespace
{
// The wide snap of the types 20 and 21.
bool HasWideSnap(int32_t type)
{
    return type == 20 || type == 21;
}
} // namespace

// The distance limit is compared with a squared distance, so 16 reaches 4 units and 0.4 about
// 0.63. The angle limit is stored in radians: 78.75 degrees becomes about 1.374 and 45 degrees
// about 0.785.
ConnectionFieldFixed::ConnectionFieldFixed(const Matrix3D& transformation, int32_t type, int32_t axes)
    : ConnectionField(transformation, ConnectionFieldFamily::Fixed, type), m_axes(axes),
      m_snapDistanceLimit(HasWideSnap(type) ? 16.0f : 0.4f),
      m_snapAngleLimit(Pi / 180.0f * (HasWideSnap(type) ? 78.75f : 45.0f))
{
}

bool ConnectionFieldFixed::CanConnect(uint32_t, const ConnectionField& other, uint32_t) const
{
    return IsCompatible(other) && !IsFull() && !other.IsFull();
}

bool ConnectionFieldFixed::IsCompatible(const ConnectionField& other) const
{
    return IsSameFamily(other) && IsComplementaryType(other);
}

ConnectionResult ConnectionFieldFixed::Snap(const Matrix3D& ownWorld, const ConnectionField& other,
                                            const Matrix3D& otherWorld, const Vector3& rayOrigin,
                                            const Vector3&, float, float& outDistanceSquared,
                                            Matrix3D& outTransformation) const
{
    if (!IsSameFamily(other) || IsFull() || other.IsFull())
        return ConnectionResult::None;
    const Vector3 pA = Origin(ownWorld);
    if (!(DistanceSquaredToRayTowards(rayOrigin, Origin(otherWorld), pA) < m_snapDistanceLimit))
        return ConnectionResult::None;
    // Comparing cosines avoids an acos for each candidate. A larger angle has a smaller cosine, so
    // a 45 degree limit means the dot product must be at least about 0.707.
    const float cosLimit = std::cos(m_snapAngleLimit);
    const Vector3 yA = AxisY(ownWorld);
    const Vector3 yB = AxisY(otherWorld);
    const float b = yA.Dot(yB);
    if (!(b >= cosLimit))
        return ConnectionResult::None;
    if (m_axes == 1)
    {
        // The shortest turn brings the other's Y onto this Y and keeps its spin around it. From
        // 0.999 upward, within about 2.6 degrees, the rotation is left alone: the cross product is
        // then too short to give a dependable axis, and rounding above 1 would make acos return
        // NaN.
        outTransformation = b < 0.999f ? RotateAfter(otherWorld, yB.Cross(yA), std::acos(b)) : otherWorld;
        outTransformation.SetTranslation(pA);
    }
    else
    {
        // With X also inside the limit the whole orientation is determined, so the other field
        // simply takes over this field's transform.
        if (!(AxisX(ownWorld).Dot(AxisX(otherWorld)) >= cosLimit))
            return ConnectionResult::None;
        outTransformation = ownWorld;
    }
    outDistanceSquared = DistanceSquared(rayOrigin, outTransformation.GetTranslation());
    return ConnectionResult::Rigid;
}

ConnectionResult ConnectionFieldFixed::TestConnection(const Matrix3D& ownWorld, const ConnectionField& other,
                                                      const Matrix3D& otherWorld, PointPairList*) const
{
    if (!IsSameFamily(other) || !PointFieldRules::OriginsCoincide(ownWorld, otherWorld))
        return ConnectionResult::None;
    if (!AxisY(ownWorld).AlmostEqual(AxisY(otherWorld), 0.01f))
        return ConnectionResult::None;
    // When axes is 1, a different spin around Y is accepted, and the result is still Rigid.
    if (m_axes != 1 && !AxisX(ownWorld).AlmostEqual(AxisX(otherWorld), 0.01f))
        return ConnectionResult::None;
    // Fields that line up but have types that do not match are reported as Blocked, which keeps
    // them distinct from fields that do not meet at all.
    return IsComplementaryType(other) ? ConnectionResult::Rigid : ConnectionResult::Blocked;
}

bool ConnectionFieldFixed::Connect(ConnectionField& other, const PointPairList&, JointDescription&)
{
    if (!IsSameFamily(other))
        return false;
    // The cast relies on the family check above, and both sides are marked so that neither is
    // offered again.
    m_occupied = static_cast<ConnectionFieldFixed&>(other).m_occupied = true;
    return true;
}

void ConnectionFieldFixed::Disconnect(ConnectionField& other, const PointPairList&)
{
    if (!IsSameFamily(other))
        return;
    m_occupied = static_cast<ConnectionFieldFixed&>(other).m_occupied = false;
}

ConnectionField* ConnectionFieldFixed::Clone(ConnectionField** out) const
{
    return PointFieldRules::CloneField(*this, out);
}

bool ConnectionFieldFixed::Pick(const Matrix3D& ownWorld, const Vector3& rayOrigin,
                                const Vector3& rayDirection, float maxDistanceSquared,
                                float& outDistanceSquared, uint32_t& outPointIndex,
                                Matrix3D& outLocalTransformation) const
{
    return PointFieldRules::PickPoint(ownWorld, rayOrigin, rayDirection, maxDistanceSquared,
                                      outDistanceSquared, outPointIndex, outLocalTransformation);
}

bool ConnectionFieldFixed::IsFull() const
{
    return m_occupied;
}

// The outputs are left as they were, so callers must not expect a frame from a fixed field.
void ConnectionFieldFixed::GetConnectionFrame(bool, const ConnectionField&, const PointPairList&, Vector3&,
                                              Vector3&, Vector3&) const
{
}

ConnectionResult ConnectionFieldFixed::GetConnectionKind(const ConnectionField&, const PointPairList&) const
{
    return ConnectionResult::Rigid;
}

bool ConnectionFieldFixed::IsRigid(const ConnectionField&, const PointPairList&) const
{
    return true;
}

uint32_t ConnectionFieldFixed::EvaluatePointRules(uint32_t, uint32_t, const PointRule*) const
{
    return 2;
}

} // namespace BRIK
