/*
 * Joins two single-point fields that share a normal and may turn around it. Unless the field is
 * oriented, the normals may also be opposed, and this reversed case travels from TestConnection to
 * Connect as an entry in the pair list. Connect stores it as a flipped flag, which
 * GetConnectionFrame later uses to choose the axis sign. The occupied flag is kept equal on both
 * fields by Connect and Disconnect.
 */
#include "bricklib/ConnectionFieldHinge.h"

#include "FieldGeometry.h"
#include "PointFieldRules.h"

#include <cmath>

namespace BRIK
{

using namespace FieldGeometry;

ConnectionFieldHinge::ConnectionFieldHinge(const Matrix3D& transformation, int32_t type, bool oriented)
    : ConnectionField(transformation, ConnectionFieldFamily::Hinge, type), m_oriented(oriented)
{
}

bool ConnectionFieldHinge::CanConnect(uint32_t, const ConnectionField& other, uint32_t) const
{
    return IsCompatible(other) && !IsFull() && !other.IsFull();
}

bool ConnectionFieldHinge::IsCompatible(const ConnectionField& other) const
{
    return IsSameFamily(other) && IsComplementaryType(other);
}

ConnectionResult ConnectionFieldHinge::Snap(const Matrix3D& ownWorld, const ConnectionField& other,
                                            const Matrix3D& otherWorld, const Vector3& rayOrigin,
                                            const Vector3&, float, float& outDistanceSquared,
                                            Matrix3D& outTransformation) const
{
    if (!IsSameFamily(other) || IsFull() || other.IsFull())
        return ConnectionResult::None;
    const Vector3 yA = AxisY(ownWorld);
    const Vector3 yB = AxisY(otherWorld);
    const float a = yA.Dot(yB);
    // Opposed normals pass for a field that is not oriented; an oriented one needs the normals to
    // point roughly the same way.
    if (!(a >= CosQuarterTurn || (!m_oriented && a <= -CosQuarterTurn)))
        return ConnectionResult::None;
    const Vector3 pA = Origin(ownWorld);
    if (!(DistanceSquaredToRayTowards(rayOrigin, Origin(otherWorld), pA) < 0.4f))
        return ConnectionResult::None;

    outTransformation = otherWorld;
    // Close to parallel or opposed, the cross product gives no dependable axis, so the rotation is
    // kept. Otherwise the smaller turn is made: a = 0.9 turns yB by about 0.451 radians onto yA.
    // For a = -0.9, acos gives about 2.691, so Pi minus that is again 0.451, and swapping the
    // cross product carries yB on to -yA.
    if (a > -0.999f && a < 0.999f)
    {
        // Turn the other's normal onto this normal, or onto its opposite for an upside-down join.
        if (a >= 0.0f)
            outTransformation = RotateAfter(otherWorld, yB.Cross(yA), std::acos(a));
        else
            outTransformation = RotateAfter(otherWorld, yA.Cross(yB), Pi - std::acos(a));
    }
    // The translation is set last because it must replace whatever position the rotation left
    // behind.
    outTransformation.SetTranslation(pA);
    outDistanceSquared = DistanceSquared(rayOrigin, pA);
    return ConnectionResult::RigidPivot;
}

ConnectionResult ConnectionFieldHinge::TestConnection(const Matrix3D& ownWorld, const ConnectionField& other,
                                                      const Matrix3D& otherWorld, PointPairList* pairs) const
{
    if (!IsSameFamily(other) || !PointFieldRules::OriginsCoincide(ownWorld, otherWorld))
        return ConnectionResult::None;
    const Vector3 yA = AxisY(ownWorld);
    const Vector3 yB = AxisY(otherWorld);
    const bool sameWay = yA.AlmostEqual(yB, 0.01f);
    if (!sameWay && (m_oriented || !yA.AlmostEqual(-yB, 0.01f)))
        return ConnectionResult::None;
    // This follows the origin and normal tests, so Blocked means the fields line up but their
    // types do not match.
    if (!IsComplementaryType(other))
        return ConnectionResult::Blocked;
    // The entry marks a reversed join and is appended without clearing the list. The caller must
    // pass an empty list for a same-way join to stay recognisable; a null list just drops the
    // mark.
    if (!sameWay && pairs)
        pairs->push_back(PointPair(0, 0));
    return ConnectionResult::Pivot;
}

bool ConnectionFieldHinge::Connect(ConnectionField& other, const PointPairList& pairs, JointDescription&)
{
    if (!IsSameFamily(other))
        return false;
    auto& hinge = static_cast<ConnectionFieldHinge&>(other);
    m_occupied = hinge.m_occupied = true;
    // Any entry in the list counts as reversed. Just this side is flagged, because flipping both
    // would leave the two hinge axes opposed again.
    m_flipped = !pairs.empty();
    hinge.m_flipped = false;
    return true;
}

void ConnectionFieldHinge::Disconnect(ConnectionField& other, const PointPairList&)
{
    if (!IsSameFamily(other))
        return;
    auto& hinge = static_cast<ConnectionFieldHinge&>(other);
    m_occupied = hinge.m_occupied = false;
    m_flipped = hinge.m_flipped = false;
}

ConnectionField* ConnectionFieldHinge::Clone(ConnectionField** out) const
{
    return PointFieldRules::CloneField(*this, out);
}

bool ConnectionFieldHinge::Pick(const Matrix3D&, const Vector3&, const Vector3&, float, float&, uint32_t&,
                                Matrix3D&) const
{
    // Hinge fields can't be picked by a ray, and the output arguments are not written.
    return false;
}

bool ConnectionFieldHinge::IsFull() const
{
    return m_occupied;
}

void ConnectionFieldHinge::GetConnectionFrame(bool useOwnSide, const ConnectionField& other,
                                              const PointPairList&, Vector3& outAxis, Vector3& outDirection,
                                              Vector3& outAnchor) const
{
    // For a field of another family the outputs stay unwritten. The check must also come before
    // the cast that reads m_flipped.
    if (!IsSameFamily(other))
        return;
    const auto& chosen = useOwnSide ? *this : static_cast<const ConnectionFieldHinge&>(other);
    // The signs make both frames name one world axis. In a same-way join both sides use -Y; in a
    // reversed join this side uses +Y and the other -Y, which coincide because the normals are
    // opposed.
    PointFieldRules::WriteFrame(chosen, Vector3(0.0f, chosen.m_flipped ? 1.0f : -1.0f, 0.0f),
                                Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 0.0f, 0.0f), outAxis, outDirection,
                                outAnchor);
}

ConnectionResult ConnectionFieldHinge::GetConnectionKind(const ConnectionField&, const PointPairList&) const
{
    return ConnectionResult::Pivot;
}

bool ConnectionFieldHinge::IsRigid(const ConnectionField&, const PointPairList&) const
{
    return false;
}

uint32_t ConnectionFieldHinge::EvaluatePointRules(uint32_t, uint32_t, const PointRule*) const
{
    return 0;
}

} // namespace BRIK
