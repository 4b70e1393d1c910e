/*
 * Decides how two axles join along a common line and keeps the state of that join. Snap derives a
 * placement from the view ray and TestConnection takes a given one; both end in MatchAxleFields,
 * which combines the type table with the offset along the line. TestConnection marks an opposed
 * pivot with one (0, 0) pair, Connect turns that marker into the flipped flag, and
 * GetConnectionFrame reads the flag to choose axis and anchor. Connect and Disconnect must be
 * called in matching pairs, because they count up and down on both axles.
 */
#include "bricklib/ConnectionFieldAxle.h"

#include "FieldGeometry.h"
#include "PointFieldRules.h"
#include "bricklib/ConnectionKindTables.h"

#include <cmath>

namespace BRIK
{

using namespace FieldGeometry;

namespace
{

constexpr float AxleStep = 0.08f;

bool IsTypePair(int32_t a, int32_t b, int32_t first, int32_t second)
{
    return (a == first && b == second) || (a == second && b == first);
}

// A type-2 axle against a type 3 or 19: offsets step by the type-2 axle's own length.
bool IsSteppedPair(int32_t a, int32_t b)
{
    return IsTypePair(a, b, 2, 3) || IsTypePair(a, b, 2, 19);
}

// Within tolerance of 0, 1 or -1: the two z axes are square or parallel.
bool IsQuarterTurnCosine(float c, float tolerance)
{
    // The same tolerance is far looser near parallel than near square: 0.01 allows about 8 degrees
    // around parallel but only about 0.6 degrees around square.
    return std::fabs(c) < tolerance || std::fabs(c - 1.0f) < tolerance || std::fabs(c + 1.0f) < tolerance;
}

// The offset of a type-17 axle against a type-2 one snaps onto the start, or the far end when opposite.
bool SnapAxleStep(float& v, float length, bool sameDirection)
{
    // The length is that of the type-2 axle, whichever side it is on. With length 0.8 and opposite
    // directions, an offset of 0.5 snaps to 0.8, while 0.3 is refused.
    if (sameDirection)
    {
        if (!(v > -0.4f && v < 0.4f))
            return false;
        v = 0.0f;
        return true;
    }
    if (!(v > length - 0.4f && v < length + 0.4f))
        return false;
    v = length;
    return true;
}

ConnectionResult AxleEndRule(float d, float length, bool sameDirection)
{
    const float e = std::fabs(d);
    if (sameDirection)
    {
        if (e < 0.001f)
            return ConnectionResult::Pivot;
        return e < length - AxleStep - 0.001f ? ConnectionResult::Blocked : ConnectionResult::None;
    }
    if (e >= length + 0.001f)
        return ConnectionResult::None;
    if (e > length - 0.001f)
        return ConnectionResult::Pivot;
    return e <= 0.081f ? ConnectionResult::None : ConnectionResult::Blocked;
}

// d is a whole number of steps within the line tolerance.
bool IsOnStep(float d, float step)
{
    // A remainder just short of a full step counts too: for d = 0.159 and a step of 0.08 the rest
    // is 0.079, only 0.001 away from the step. fmod keeps the sign of d, hence the absolute value.
    const float rest = std::fabs(std::fmod(d, step));
    return rest < ConnectionFieldLineHelper::LineTolerance ||
           std::fabs(rest - step) < ConnectionFieldLineHelper::LineTolerance;
}

} // namespace

// The step belongs to the axle that is placed on the other: a type-2 axle moves by whole multiples
// of its own length, the others by 0.08.
ConnectionFieldAxle::ConnectionFieldAxle(const Matrix3D& transformation, int32_t type, float length,
                                         bool startCapped, bool endCapped, bool grapping)
    : ConnectionFieldLineHelper(transformation, ConnectionFieldFamily::Axle, type, length, startCapped,
                                endCapped),
      m_step(type == 2 ? length : AxleStep), m_grapping(grapping)
{
}

ConnectionResult ConnectionFieldAxle::TypeValue(const ConnectionField& other) const
{
    // The unsigned conversion turns a negative type into a huge value, so the one upper bound
    // below rejects it as well.
    const auto own = static_cast<uint32_t>(GetType());
    const auto theirs = static_cast<uint32_t>(other.GetType());
    if (own >= AxleTypeCount || theirs >= AxleTypeCount)
        return ConnectionResult::None;
    return AxleTypeTable[own][theirs];
}

bool ConnectionFieldAxle::CanConnect(uint32_t, const ConnectionField& other, uint32_t) const
{
    if (!IsSameFamily(other))
        return false;
    // Two axles of the same even type pass here even where the table says None, as for type 4 with
    // type 4. IsCompatible is stricter and goes by the table alone.
    return IsJoined(TypeValue(other)) || ((GetType() & 1) == 0 && GetType() == other.GetType());
}

bool ConnectionFieldAxle::IsCompatible(const ConnectionField& other) const
{
    return IsSameFamily(other) && IsJoined(TypeValue(other));
}

// Looks only at positions along the line, so callers must already have made sure that the two
// axles lie on one axis and that the other field is an axle.
ConnectionResult ConnectionFieldAxle::MatchAxleFields(bool sameDirection, const Vector3& ownOrigin,
                                                      const Vector3& otherOrigin, const Vector3& ownAxis,
                                                      const Vector3& otherAxis,
                                                      const ConnectionFieldAxle& other) const
{
    constexpr float e = LineTolerance;
    const ConnectionResult g = TypeValue(other);
    if (g == ConnectionResult::None)
        return g;
    const LinePlacement lines = PlaceLines(other, ownOrigin, otherOrigin, ownAxis, otherAxis);
    // Overlap is tested before the Blocked value is returned, so a pair of types that block each
    // other does so only where the lines really overlap.
    if (!LinesOverlap(lines, sameDirection))
        return ConnectionResult::None;
    if (g == ConnectionResult::Blocked)
        return g;
    const auto& m = static_cast<const ConnectionFieldAxle&>(*lines.measuring);
    const auto& f = static_cast<const ConnectionFieldAxle&>(*lines.placed);
    // A measuring axle capped at both ends takes only a placed axle that has m_grapping set.
    if (PassesCappedEnd(lines, sameDirection) || (m.IsStartCapped() && m.IsEndCapped() && !f.m_grapping))
        return ConnectionResult::Blocked;

    const float b = lines.b, c = lines.c, d = lines.d;
    // Against a type-2 axle the types 3 and 19 step by its length from their start; against anything else
    // they step by 0.08 from 0.08 inside their start.
    float inset = 0.0f;
    if (!IsSteppedPair(GetType(), other.GetType()))
    {
        if (GetType() == 17 && other.GetType() == 2)
            return AxleEndRule(d, other.GetLength(), sameDirection);
        if (GetType() == 2 && other.GetType() == 17)
            return AxleEndRule(d, GetLength(), sameDirection);
        if (m.GetType() != 3 && m.GetType() != 19)
            return g;
        inset = AxleStep;
    }

    // Equal lengths leave a single position. With both at 0.8 and no inset, d must be 0 in the
    // same direction and 0.8 when opposed, because an opposed line runs back from its origin.
    if (std::fabs(b - c) < 0.0001f)
    {
        const float expected = sameDirection ? inset : b + inset;
        return std::fabs(d - expected) < e ? g : ConnectionResult::Blocked;
    }
    // The measuring axle must be the longer one here, and the offset must be a whole number of the
    // placed axle's steps.
    if (!(b > c) || !IsOnStep(d, f.m_step))
        return ConnectionResult::Blocked;
    // The placed line must stay inside the measuring line by the inset at both ends. With b = 1.6,
    // c = 0.4 and an inset of 0.08, d may run from 0.08 to 1.12 in the same direction and from
    // 0.48 to 1.52 when opposed, give or take the tolerance.
    float limit = 0.0f;
    if (sameDirection)
    {
        if (d < inset - e)
            return ConnectionResult::Blocked;
        limit = b - c - inset;
    }
    else
    {
        if (d < c + inset - e)
            return ConnectionResult::Blocked;
        limit = b - inset;
    }
    return d > limit + e ? ConnectionResult::Blocked : g;
}

// The result can be Blocked with both outputs filled in, and outTransformation may have been
// written even when None is returned, so callers must go by the result.
ConnectionResult ConnectionFieldAxle::Snap(const Matrix3D& ownWorld, const ConnectionField& other,
                                           const Matrix3D& otherWorld, const Vector3& rayOrigin,
                                           const Vector3& rayDirection, float maxDistanceSquared,
                                           float& outDistanceSquared, Matrix3D& outTransformation) const
{
    if (!IsSameFamily(other))
        return ConnectionResult::None;
    const auto& axle = static_cast<const ConnectionFieldAxle&>(other);
    bool sameDirection = false;
    Vector3 foot;
    // The reach is squared: 0.16 lets the sight line pass within 0.4 of this axle.
    if (!AimAlongLine(ownWorld, otherWorld, rayOrigin, rayDirection, 0.16000001f, sameDirection, foot))
        return ConnectionResult::None;

    const Vector3 pA = Origin(ownWorld);
    const Vector3 yA = AxisY(ownWorld);
    const Vector3 yB = AxisY(otherWorld);
    const float s = yA.Dot(yB);
    // Lay the other axle along this line, keeping its spin.
    const Vector3 turnAxis = yB.Cross(yA);
    outTransformation = otherWorld;
    // Parallel axes have no usable turn axis and need no turn. Otherwise an opposed axle is turned
    // by the angle less half a turn: at 160 degrees it moves by -20 degrees and ends up pointing
    // against this axis.
    if (!turnAxis.IsNearlyZero())
    {
        const float turn = std::acos(Clamp(s, -1.0f, 1.0f));
        outTransformation = RotateAfter(otherWorld, turnAxis, sameDirection ? turn : turn - Pi);
    }

    const int32_t ownType = GetType();
    const int32_t otherType = other.GetType();
    if (IsTypePair(ownType, otherType, 4, 5))
    {
        // These two only fit at a quarter turn of spin: snap the spin to the nearest one.
        const Vector3 zA = AxisZ(ownWorld);
        const Vector3 zT = AxisZ(outTransformation);
        const float c = zA.Dot(zT);
        // Skipping spins that already fit also keeps the cross product below from vanishing when
        // the z axes are parallel.
        if (!IsQuarterTurnCosine(c, 0.001f))
        {
            const float w = std::acos(c);
            // Folds the angle into the range from -45 to 45 degrees, so the spin takes the
            // shortest way: 30 stays 30, 100 becomes 10 and 170 becomes -10.
            float turn = w;
            if (w > 3.0f * Pi / 4.0f)
                turn = w - Pi;
            else if (w > Pi / 4.0f)
                turn = w - Pi / 2.0f;
            outTransformation = RotateAfter(outTransformation, zT.Cross(zA), turn);
        }
    }

    // The seen point becomes an offset from this axle's start; the type pair then decides which
    // offsets it may snap to.
    float v = (foot - pA).Dot(yA);
    if (IsSteppedPair(ownType, otherType))
        v = RoundToMultiple(v, ownType == 2 ? GetLength() : axle.GetLength());
    else if (ownType == 17 && otherType == 2)
    {
        if (!SnapAxleStep(v, axle.GetLength(), sameDirection))
            return ConnectionResult::None;
    }
    else if (ownType == 2 && otherType == 17)
    {
        if (!SnapAxleStep(v, GetLength(), sameDirection))
            return ConnectionResult::None;
    }
    else
    {
        // Rounding comes before the caps are applied, so a capped end has the last word on the
        // offset.
        v = RoundToMultiple(v, AxleStep);
        if (!ClampToCaps(axle, sameDirection, v))
            return ConnectionResult::None;
    }

    // This must come before the final match, which reads the placed origin and axis back from
    // outTransformation.
    if (!PlaceOnLine(ownWorld, v, axle.GetLength(), sameDirection, rayOrigin, maxDistanceSquared,
                     outTransformation, outDistanceSquared))
        return ConnectionResult::None;
    return MatchAxleFields(sameDirection, pA, outTransformation.GetTranslation(), yA,
                           AxisY(outTransformation), axle);
}

ConnectionResult ConnectionFieldAxle::TestConnection(const Matrix3D& ownWorld, const ConnectionField& other,
                                                     const Matrix3D& otherWorld, PointPairList* pairs) const
{
    if (!IsSameFamily(other))
        return ConnectionResult::None;
    bool sameDirection = false;
    if (!LinesCoincideOnAxis(ownWorld, otherWorld, sameDirection))
        return ConnectionResult::None;
    ConnectionResult result =
        MatchAxleFields(sameDirection, Origin(ownWorld), Origin(otherWorld), AxisY(ownWorld),
                        AxisY(otherWorld), static_cast<const ConnectionFieldAxle&>(other));
    // Checks the spin that Snap produces for this pair, with a wider tolerance of 0.01 instead of
    // 0.001.
    if (IsTypePair(GetType(), other.GetType(), 4, 5) &&
        !IsQuarterTurnCosine(AxisZ(ownWorld).Dot(AxisZ(otherWorld)), 0.01f))
        result = ConnectionResult::Blocked;
    // The marker is appended without clearing the list, and Connect only asks whether the list is
    // empty, so the caller must start with an empty one.
    if (result == ConnectionResult::Pivot && !sameDirection && pairs)
        pairs->push_back(PointPair(0, 0));
    return result;
}

ConnectionResult ConnectionFieldAxle::GetRotationAngle(const Matrix3D& ownWorld, const ConnectionField& other,
                                                       const Matrix3D& otherWorld, const Vector3& axis,
                                                       const Vector3& referenceDirection,
                                                       const Vector3& point, float& outAngle) const
{
    if (!IsSameFamily(other) || !IsJoined(TypeValue(other)))
        return ConnectionResult::None;
    const Vector3 yA = AxisY(ownWorld);
    const Vector3 yB = AxisY(otherWorld);
    const float alongA = axis.Dot(yA);
    // When either axle is not parallel to the given axis, the result is Pivot but outAngle stays
    // unwritten.
    if (!(std::fabs(std::fabs(alongA) - 1.0f) < 0.001f) ||
        !(std::fabs(std::fabs(axis.Dot(yB)) - 1.0f) < 0.001f))
        return ConnectionResult::Pivot;
    const Vector3 pA = Origin(ownWorld);
    const Vector3 pB = Origin(otherWorld);
    // Both origins must be equally far from the turning line through the point, and less than 1
    // apart.
    if (!(std::fabs(DistanceToLine(point, axis, pA) - DistanceToLine(point, axis, pB)) < 0.0001f) ||
        Distance(pA, pB) + 0.0001f > 1.0f)
        return ConnectionResult::None;
    const float c = Clamp(referenceDirection.Dot(AxisZ(ownWorld)), -1.0f, 1.0f);
    // The angle lies between 0 and Pi and carries no turning sense. With the z axis along the
    // reference direction, c is 1 and the angle is Pi when the axis runs with this axle, or 0 when
    // it runs against it.
    outAngle = alongA > 0.0f ? SafeAcos(-c) : SafeAcos(c);
    return ConnectionResult::Pivot;
}

bool ConnectionFieldAxle::Connect(ConnectionField& other, const PointPairList& pairs, JointDescription&)
{
    if (!IsSameFamily(other))
        return false;
    // The family check above is what makes this cast valid.
    auto& axle = static_cast<ConnectionFieldAxle&>(other);
    ++m_connectionCount;
    ++axle.m_connectionCount;
    // Only the axle on which Connect is called can become flipped, so TestConnection and Connect
    // should be called from the same side. A later join overwrites the flag.
    m_flipped = !pairs.empty();
    axle.m_flipped = false;
    return true;
}

void ConnectionFieldAxle::Disconnect(ConnectionField& other, const PointPairList&)
{
    if (!IsSameFamily(other))
        return;
    auto& axle = static_cast<ConnectionFieldAxle&>(other);
    // The counts are not checked against zero, so this may only be called for two axles that
    // Connect has joined.
    --m_connectionCount;
    --axle.m_connectionCount;
    m_flipped = axle.m_flipped = false;
}

ConnectionField* ConnectionFieldAxle::Clone(ConnectionField** out) const
{
    return PointFieldRules::CloneField(*this, out);
}

bool ConnectionFieldAxle::Pick(const Matrix3D& ownWorld, const Vector3& rayOrigin,
                               const Vector3& rayDirection, float maxDistanceSquared,
                               float& outDistanceSquared, uint32_t& outPointIndex,
                               Matrix3D& outLocalTransformation) const
{
    const Vector3 start = Origin(ownWorld);
    const Vector3 yA = AxisY(ownWorld);
    const Vector3 end = start + yA * GetLength();
    float alongRay = 0.0f;
    // The limit is a squared distance: the ray must pass within 0.24 of the axle's segment.
    if (!(RaySegmentDistanceSquared(rayOrigin, rayDirection, start, end, alongRay) <= 0.0576f))
        return false;
    Vector3 onAxle, onRay;
    float u = 0.0f, t = 0.0f;
    // The fraction u is 0 at the start and 1 at the far end; a closest point beyond either end is
    // no hit.
    if (!ClosestPointsOfLines(start, end, rayOrigin, rayOrigin + rayDirection, onAxle, onRay, u, t) ||
        u > 1.0f + 0.00001f || u < -0.00001f)
        return false;
    // The hit is moved to the nearest step: with length 0.8 and u = 0.37 the height 0.296 becomes
    // 0.32.
    const float a = RoundToMultiple(u * GetLength(), AxleStep);
    outDistanceSquared = DistanceSquared(start + yA * a, rayOrigin);
    // The slack is 0.08 squared, one step, added to the squared limit.
    if (outDistanceSquared > maxDistanceSquared + 0.0064f)
        return false;
    // An axle has no numbered points, so the index is always 0 and the picked place is told by the
    // local translation alone.
    outPointIndex = 0;
    outLocalTransformation = Matrix3D::Translation(Vector3(0.0f, a, 0.0f));
    return true;
}

bool ConnectionFieldAxle::IsFull() const
{
    // Joining never uses an axle up; the connection count is not consulted here.
    return false;
}

void ConnectionFieldAxle::GetConnectionFrame(bool useOwnSide, const ConnectionField& other,
                                             const PointPairList&, Vector3& outAxis, Vector3& outDirection,
                                             Vector3& outAnchor) const
{
    // With a field of another family the three outputs keep whatever the caller put in them.
    if (!IsSameFamily(other))
        return;
    const auto& chosen = useOwnSide ? *this : static_cast<const ConnectionFieldAxle&>(other);
    // The axis points outward from the anchored end: -Y at the start, or +Y at the far end when
    // flipped, so a flipped axle of length 0.8 is anchored at height 0.8.
    const float anchorHeight = chosen.m_flipped ? chosen.GetLength() : 0.0f;
    PointFieldRules::WriteFrame(chosen, Vector3(0.0f, chosen.m_flipped ? 1.0f : -1.0f, 0.0f),
                                Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, anchorHeight, 0.0f), outAxis,
                                outDirection, outAnchor);
}

ConnectionResult ConnectionFieldAxle::GetConnectionKind(const ConnectionField& other,
                                                        const PointPairList&) const
{
    // Uses the types alone, without looking at the family or the pairs, so the caller must pass
    // another axle for the value to mean anything.
    return TypeValue(other);
}

bool ConnectionFieldAxle::IsRigid(const ConnectionField& other, const PointPairList& pairs) const
{
    return GetConnectionKind(other, pairs) == ConnectionResult::Rigid;
}

uint32_t ConnectionFieldAxle::EvaluatePointRules(uint32_t, uint32_t, const PointRule*) const
{
    // The rules are not read; an axle gives the same verdict for any mode.
    return 2;
}

} // namespace BRIK
