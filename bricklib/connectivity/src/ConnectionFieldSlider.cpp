/*
 * Joins two fields that slide along each other on a line, the y axis of their world frames. Snap
 * turns a viewing ray into a placement of the dragged field, while TestConnection judges a
 * placement that is already given; both end in MatchLineFields, which checks the type pair, the
 * overlap and the capped ends. Connect books a match as a count on both fields and Disconnect
 * takes it back. The counts limit nothing here: IsFull stays false, and CanConnect looks at family
 * and type alone.
 */
#include "bricklib/ConnectionFieldSlider.h"

#include "FieldGeometry.h"
#include "PointFieldRules.h"

#include <cmath>

namespace BRIK
{

using namespace FieldGeometry;

ConnectionFieldSlider::ConnectionFieldSlider(const Matrix3D& transformation, int32_t type, float length,
                                             bool startCapped, bool endCapped)
    : ConnectionFieldLineHelper(transformation, ConnectionFieldFamily::Slider, type, length, startCapped,
                                endCapped)
{
}

bool ConnectionFieldSlider::CanConnect(uint32_t, const ConnectionField& other, uint32_t) const
{
    return IsCompatible(other);
}

bool ConnectionFieldSlider::IsCompatible(const ConnectionField& other) const
{
    return IsSameFamily(other) && IsComplementaryType(other);
}

ConnectionResult ConnectionFieldSlider::MatchLineFields(bool sameDirection, const Vector3& ownOrigin,
                                                        const Vector3& otherOrigin, const Vector3& ownAxis,
                                                        const Vector3& otherAxis,
                                                        const ConnectionFieldSlider& other) const
{
    // Snap and TestConnection have compared only the family so far, so the type pair is settled
    // here.
    if (!IsComplementaryType(other))
        return ConnectionResult::None;
    const LinePlacement lines = PlaceLines(other, ownOrigin, otherOrigin, ownAxis, otherAxis);
    if (!LinesOverlap(lines, sameDirection))
        return ConnectionResult::None;
    // The lines overlap by now, so passing a capped end makes the result Blocked rather than None.
    return PassesCappedEnd(lines, sameDirection) ? ConnectionResult::Blocked : ConnectionResult::Rigid;
}

ConnectionResult ConnectionFieldSlider::Snap(const Matrix3D& ownWorld, const ConnectionField& other,
                                             const Matrix3D& otherWorld, const Vector3& rayOrigin,
                                             const Vector3& rayDirection, float maxDistanceSquared,
                                             float& outDistanceSquared, Matrix3D& outTransformation) const
{
    if (!IsSameFamily(other))
        return ConnectionResult::None;
    const auto& slider = static_cast<const ConnectionFieldSlider&>(other);
    bool sameDirection = false;
    Vector3 foot;
    if (!AimAlongLine(ownWorld, otherWorld, rayOrigin, rayDirection, 0.64000005f, sameDirection, foot))
        return ConnectionResult::None;
    // A half turn about the own x axis reverses y and keeps x, so the placed field can run against
    // this one and the x axes can still be compared.
    outTransformation = sameDirection ? ownWorld : RotateAfter(ownWorld, AxisX(ownWorld), Pi);
    // The x axes may differ by 45 degrees at most. The negated comparison refuses a NaN as well.
    if (!(AxisX(outTransformation).Dot(AxisX(otherWorld)) >= CosQuarterTurn))
        return ConnectionResult::None;

    const Vector3 pA = Origin(ownWorld);
    const Vector3 yA = AxisY(ownWorld);
    // The distance of the foot along the own line goes to a multiple of 0.08, so 2.02 becomes 2.0
    // (25 steps), before the caps are applied to it.
    float v = RoundToMultiple((foot - pA).Dot(yA), 0.08f);
    if (!ClampToCaps(slider, sameDirection, v) ||
        !PlaceOnLine(ownWorld, v, slider.GetLength(), sameDirection, rayOrigin, maxDistanceSquared,
                     outTransformation, outDistanceSquared))
        return ConnectionResult::None;
    // The rounded placement is matched, not the dragged one. Rigid is returned as it stands; only
    // TestConnection refines it to Pivot.
    return MatchLineFields(sameDirection, pA, outTransformation.GetTranslation(), yA, AxisY(otherWorld),
                           slider);
}

ConnectionResult ConnectionFieldSlider::TestConnection(const Matrix3D& ownWorld, const ConnectionField& other,
                                                       const Matrix3D& otherWorld, PointPairList*) const
{
    if (!IsSameFamily(other))
        return ConnectionResult::None;
    bool sameDirection = false;
    if (!LinesCoincideOnAxis(ownWorld, otherWorld, sameDirection))
        return ConnectionResult::None;
    const ConnectionResult result =
        MatchLineFields(sameDirection, Origin(ownWorld), Origin(otherWorld), AxisY(ownWorld),
                        AxisY(otherWorld), static_cast<const ConnectionFieldSlider&>(other));
    if (result == ConnectionResult::None || result == ConnectionResult::Blocked)
        return result;
    // The lines fit by now, and the spin decides the rest. The x axes must agree to a cosine above
    // 0.99, about 8 degrees: a spin of 0.5 radians has cosine 0.878 and is Blocked.
    return std::fabs(AxisX(ownWorld).Dot(AxisX(otherWorld)) - 1.0f) < 0.01f ? ConnectionResult::Pivot
                                                                            : ConnectionResult::Blocked;
}

bool ConnectionFieldSlider::Connect(ConnectionField& other, const PointPairList&, JointDescription&)
{
    if (!IsSameFamily(other))
        return false;
    // Both sides count the joint, so one call serves the pair and must not be repeated from the
    // other field.
    ++m_connectionCount;
    ++static_cast<ConnectionFieldSlider&>(other).m_connectionCount;
    return true;
}

void ConnectionFieldSlider::Disconnect(ConnectionField& other, const PointPairList&)
{
    if (!IsSameFamily(other))
        return;
    --m_connectionCount;
    --static_cast<ConnectionFieldSlider&>(other).m_connectionCount;
}

ConnectionField* ConnectionFieldSlider::Clone(ConnectionField** out) const
{
    return PointFieldRules::CloneField(*this, out);
}

bool ConnectionFieldSlider::Pick(const Matrix3D&, const Vector3&, const Vector3&, float, float&, uint32_t&,
                                 Matrix3D&) const
{
    return false;
}

bool ConnectionFieldSlider::IsFull() const
{
    return false;
}

void ConnectionFieldSlider::GetConnectionFrame(bool, const ConnectionField&, const PointPairList&, Vector3&,
                                               Vector3&, Vector3&) const
{
}

ConnectionResult ConnectionFieldSlider::GetConnectionKind(const ConnectionField&, const PointPairList&) const
{
    return ConnectionResult::Rigid;
}

bool ConnectionFieldSlider::IsRigid(const ConnectionField&, const PointPairList&) const
{
    return true;
}

uint32_t ConnectionFieldSlider::EvaluatePointRules(uint32_t, uint32_t, const PointRule*) const
{
    return 2;
}

} // namespace BRIK
