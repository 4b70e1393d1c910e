/*
 * Tests, snaps, picks and joins two flat lattices of connection points. TestConnection measures
 * how the other field lies on this one, drops pairs that cannot touch, then compares points either
 * by whole-lattice steps for quarter turns or one by one for other angles. Snap looks for a
 * joining placement near the sight line and uses the same aligned test. The table value of two
 * point kinds, made Blocked when a point is full, drives the tests, and CombinePair folds those
 * values into one result. Connect and Disconnect use the pairs found to update each point's free
 * capacity, its partner pointer and the field's free point count, so they must be called with
 * matching pairs.
 */
#include "bricklib/ConnectionFieldPlanar.h"

#include "FieldGeometry.h"
#include "bricklib/ConnectionFieldContext.h"
#include "bricklib/ConnectionKindTables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace BRIK
{

using namespace FieldGeometry;

namespace
{

// How B's lattice lies on A's: B's origin on A's point (I, L), turned by k quarter turns, and for fields
// that are not square to each other the angle and offset in lattice units.
struct PlanarPlacement
{
    // Selects which of the other members count: quarterTurns is meaningful only when this is true,
    // angle only when it is false.
    bool square = false;
    int32_t quarterTurns = 0;
    // Radians from A's x towards A's z, in the range 0 to 2 Pi.
    float angle = 0.0f;
    // Offset of B's origin from A's origin along A's x (u) and A's z (v), in world units and not
    // yet divided by LatticeStep.
    float u = 0.0f;
    float v = 0.0f;
};

// Returns false unless the fields face the same way and lie in nearly one plane; the placement is
// then not filled in and must not be read.
bool MeasurePlanarPlacement(const Matrix3D& a, const Matrix3D& b, PlanarPlacement& placement)
{
    const Vector3 yA = AxisY(a);
    if (!AxisY(b).AlmostEqual(yA, 0.0176f))
        return false;
    const Vector3 pA = Origin(a);
    const Vector3 pB = Origin(b);
    // Only the height difference along A's normal counts here, so fields far apart sideways still
    // pass and are left to PlanarBoundsMeet.
    if (std::fabs(yA.Dot(pA) - yA.Dot(pB)) > 0.08f)
        return false;

    const Vector3 xA = AxisX(a);
    const Vector3 zA = AxisZ(a);
    const Vector3 xB = AxisX(b);
    // B's x axis on A's x, z, -x or -z: a quarter turn k; anything else is measured as an angle from A's x
    // towards A's z.
    const Vector3 quarterTurnAxes[4] = {xA, zA, -xA, -zA};
    placement.square = false;
    // The loop ends as soon as square becomes true, before k moves on, so quarterTurns keeps the
    // matching k. Without a match it ends as 3, which nothing reads because square is false.
    for (int32_t k = 0; k < 4 && !placement.square; ++k)
    {
        placement.square = xB.AlmostEqual(quarterTurnAxes[k], 0.000001f);
        placement.quarterTurns = k;
    }
    if (!placement.square)
    {
        const float turn = SafeAcos(xB.Dot(xA));
        // Acos yields only 0 to Pi and cannot tell the two turning directions apart; the sign
        // along A's z does. An x axis turned 30 degrees towards -z gives turn = 30 degrees and so
        // an angle of 330.
        placement.angle = xB.Dot(zA) > 0.0f ? turn : 2.0f * Pi - turn;
    }
    const Vector3 offset = pB - pA;
    placement.u = xA.Dot(offset);
    placement.v = zA.Dot(offset);
    return true;
}

// Each field's bounding circle around the middle of its lattice.
bool PlanarBoundsMeet(const Matrix3D& a, const ConnectionFieldPlanar& fieldA, const Matrix3D& b,
                      const ConnectionFieldPlanar& fieldB)
{
    constexpr float halfStep = 0.5f * ConnectionFieldPlanar::LatticeStep;
    // Half the lattice diagonal: it leads from the origin to the middle, and its length is also
    // the distance from the middle to each corner. A field of 3 by 4 steps gets a radius of 2.5
    // steps, so the circle holds every point and the test cannot drop fields that overlap.
    const Vector3 hA = (AxisX(a) * static_cast<float>(fieldA.GetWidth()) +
                        AxisZ(a) * static_cast<float>(fieldA.GetHeight())) *
                       halfStep;
    const Vector3 hB = (AxisX(b) * static_cast<float>(fieldB.GetWidth()) +
                        AxisZ(b) * static_cast<float>(fieldB.GetHeight())) *
                       halfStep;
    const float radii = hA.Length() + hB.Length();
    return DistanceSquared(Origin(a) + hA, Origin(b) + hB) <= radii * radii;
}

// Folds one pair's value into the running result; false when the pair blocks.
bool CombinePair(ConnectionResult value, uint32_t ownIndex, uint32_t otherIndex, ConnectionResult& result,
                 PointPairList* pairs)
{
    // Rigid stays Rigid whatever joins later, and a pivot counts only until a second one arrives.
    // Values outside the listed cases neither change the result nor enter the pair list.
    switch (value)
    {
    case ConnectionResult::Blocked:
        return false;
    case ConnectionResult::Rigid:
        result = ConnectionResult::Rigid;
        break;
    case ConnectionResult::Pivot:
        // A second pivot locks the joint.
        if (result == ConnectionResult::None)
            result = ConnectionResult::Pivot;
        else if (result == ConnectionResult::Pivot)
            result = ConnectionResult::Rigid;
        break;
    default:
        return true;
    }
    if (pairs)
        pairs->push_back(PointPair(ownIndex, otherIndex));
    return true;
}

bool IsLatticeOffset(float offset)
{
    // Accepts an offset slightly past a lattice line or slightly short of the next one. A rest of
    // 0.05 or 0.35 passes, 0.2 fails. Taking the absolute value first makes negative offsets
    // behave the same way.
    const float rest = std::fmod(std::fabs(offset), ConnectionFieldPlanar::LatticeStep);
    return !(rest > 0.08f && rest < 0.32f);
}

} // namespace

ConnectionFieldPlanar::ConnectionFieldPlanar(const Matrix3D& transformation, int32_t type)
    : ConnectionField(transformation, ConnectionFieldFamily::Planar, type)
{
}

ConnectionFieldPlanar::ConnectionFieldPlanar(const ConnectionFieldPlanar& other)
    : Object(), ConnectionField(other), m_width(other.m_width), m_height(other.m_height),
      m_points(other.m_points), m_freePointCount(other.m_freePointCount)
{
    // The copied points still name the source field as their owner. EvaluatePointRules reaches a
    // partner's context through this pointer, so it has to lead to the new field.
    for (ConnectionPoint& point : m_points)
        point.field = this;
}

// Keeps the point count within a 32-bit index. Working in 64 bits matters: 65535 by 65535 steps
// gives 4294967296 points and is refused, where a 32-bit product would wrap to 0.
bool ConnectionFieldPlanar::IsLatticeSizeValid(uint32_t width, uint32_t height)
{
    const uint64_t count = (static_cast<uint64_t>(width) + 1) * (static_cast<uint64_t>(height) + 1);
    return count <= std::numeric_limits<uint32_t>::max();
}

// Width and height count steps, not points, so 4 by 2 gives 5 * 3 = 15 points. The old points are
// destroyed, so no other field may still hold a partner pointer into them.
void ConnectionFieldPlanar::ResetLattice(uint32_t width, uint32_t height)
{
    m_width = width;
    m_height = height;
    ConnectionPoint empty;
    empty.field = this;
    empty.kind = static_cast<int8_t>(EmptyPlanarKind);
    empty.free = empty.capacity = 4;
    // Without the clear, resize would keep the existing points and fill only the added ones with
    // the empty value.
    m_points.clear();
    m_points.resize(static_cast<size_t>(width + 1) * (height + 1), empty);
    m_freePointCount = 0;
}

// Touches one address per 64 bytes so that a following test finds the points in cache. A prefetch
// is only a hint: results do not depend on it, and an empty lattice runs no step.
void ConnectionFieldPlanar::ReadAhead() const
{
    constexpr std::size_t line = 64;
    const char* bytes = reinterpret_cast<const char*>(m_points.data());
    const char* end = reinterpret_cast<const char*>(m_points.data() + m_points.size());
    for (; bytes < end; bytes += line)
        __builtin_prefetch(bytes);
}

// Does no range check and leaves m_freePointCount alone, so the caller keeps x and y inside the
// lattice and recounts afterwards, as LayOutKnobGrid does. Flags and knob index stay as they were.
void ConnectionFieldPlanar::SetPoint(uint32_t x, uint32_t y, int8_t kind, uint8_t capacity)
{
    ConnectionPoint& point = m_points[PointIndex(x, y)];
    point.kind = kind;
    point.free = point.capacity = capacity;
}

void ConnectionFieldPlanar::RecountFreePoints()
{
    m_freePointCount = 0;
    for (const ConnectionPoint& point : m_points)
        if (IsCountedKind(static_cast<uint32_t>(point.kind)) && !point.IsFull())
            ++m_freePointCount;
}

// Places knobs on the points where x and y are both odd and inside the rim. For 4 by 2 the row y =
// 1 reads 23, knob, 23, knob, 23, and the rows y = 0 and y = 2 read 18, 23, 18, 23, 18 with
// capacity 1 at the corners and 2 at the middle 18.
void ConnectionFieldPlanar::LayOutKnobGrid(uint32_t width, uint32_t height, int8_t knobKind)
{
    ResetLattice(width, height);
    for (uint32_t y = 0; y <= height; ++y)
    {
        for (uint32_t x = 0; x <= width; ++x)
        {
            const bool rim = y == 0 || y == height;
            // The side columns are handled before the odd-x case, so an odd width cannot put a
            // knob on the last column; the rim test does the same for an odd height.
            if (x == 0 || x == width)
            {
                if (rim)
                    SetPoint(x, y, 18, 1);
                else if (y & 1)
                    SetPoint(x, y, 23);
                else
                    SetPoint(x, y, 18, 2);
            }
            else if (x & 1)
                SetPoint(x, y, rim || !(y & 1) ? 23 : knobKind);
            else if (rim)
                SetPoint(x, y, 18, 2);
            else
                SetPoint(x, y, (y & 1) ? 23 : 18);
        }
    }
    RecountFreePoints();
}

bool ConnectionFieldPlanar::SetCustomPoint(uint32_t x, uint32_t y, uint32_t kind, uint8_t capacity,
                                           uint8_t flags, uint8_t knobIndex)
{
    // The last test covers a field whose lattice has not been laid out: (0, 0) passes the size
    // tests there although m_points is empty.
    if (kind >= PlanarKindCount || x > m_width || y > m_height || PointIndex(x, y) >= m_points.size())
        return false;
    ConnectionPoint& point = m_points[PointIndex(x, y)];
    // Takes the old kind out of the count before the new one goes in, so this must run before
    // point.kind is overwritten. Swapping one counted kind for another leaves the count unchanged.
    if (IsCountedKind(static_cast<uint32_t>(point.kind)))
        --m_freePointCount;
    point.flags = flags;
    point.capacity = point.free = capacity;
    point.kind = static_cast<int8_t>(kind);
    point.knobIndex = knobIndex;
    if (IsCountedKind(kind))
        ++m_freePointCount;
    return true;
}

ConnectionResult ConnectionFieldPlanar::EffectiveValue(const ConnectionPoint& own,
                                                       const ConnectionPoint& other)
{
    const ConnectionResult value =
        PlanarKindValue(static_cast<uint32_t>(own.kind), static_cast<uint32_t>(other.kind));
    // A full point turns a pair that would join into a blocking one, so one used-up point stops
    // the whole placement. Pairs that the table gives as None stay None, full or not.
    if ((value == ConnectionResult::Rigid || value == ConnectionResult::Pivot) &&
        (own.IsFull() || other.IsFull()))
        return ConnectionResult::Blocked;
    return value;
}

bool ConnectionFieldPlanar::CanConnect(uint32_t ownPoint, const ConnectionField& other,
                                       uint32_t otherPoint) const
{
    if (!IsSameFamily(other))
        return false;
    const ConnectionPoint* own = FindPoint(ownPoint);
    const ConnectionPoint* theirs = static_cast<const ConnectionFieldPlanar&>(other).FindPoint(otherPoint);
    // FindPoint may give null for either index, which counts as no connection.
    return own && theirs && IsJoined(EffectiveValue(*own, *theirs));
}

bool ConnectionFieldPlanar::IsCompatible(const ConnectionField& other) const
{
    return IsSameFamily(other);
}

// Expects the other field turned by quarterTurns with its origin on this field's point (x, y). It
// clips the other's footprint to this lattice and walks both point arrays together. When pairs is
// given, found pairs are appended; after Blocked the list may hold those found before the blocking
// pair, so use it only on a join.
ConnectionResult ConnectionFieldPlanar::TestAlignedLattices(const ConnectionFieldPlanar& other,
                                                            int32_t quarterTurns, int32_t x, int32_t y,
                                                            PointPairList* pairs) const
{
    if (!IsSameFamily(other))
        return ConnectionResult::None;
    // B's footprint in A's lattice, and the steps of B's (s, t) for A's x + 1 and y + 1.
    static constexpr int32_t stepX[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    static constexpr int32_t stepY[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    // The mask accepts turn counts outside 0 to 3 as well, so 5 works as 1.
    const int32_t k = quarterTurns & 3;
    const int64_t wB = other.m_width;
    const int64_t hB = other.m_height;
    int64_t x0 = x, y0 = y, x1 = x, y1 = y;
    // With one quarter turn the other's width runs along this field's +y and its height along -x.
    // Origin (5, 2) with a 4 by 2 field covers x 3 to 5 and y 2 to 6.
    switch (k)
    {
    case 0:
        x1 += wB, y1 += hB;
        break;
    case 1:
        x0 -= hB, y1 += wB;
        break;
    case 2:
        x0 -= wB, y0 -= hB;
        break;
    default:
        x1 += hB, y0 -= wB;
        break;
    }
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, m_width);
    y1 = std::min<int64_t>(y1, m_height);
    // The strict comparison asks for an overlap with area; fields that share just an edge line or
    // a corner do not connect.
    if (!(x0 < x1 && y0 < y1))
        return ConnectionResult::None;

    // B's point under A's (x0, y0): (x0 - I, y0 - L) = s·U + t·V.
    const int64_t dx = x0 - x;
    const int64_t dy = y0 - y;
    static constexpr int32_t sFromDx[4] = {1, 0, -1, 0}, sFromDy[4] = {0, 1, 0, -1};
    static constexpr int32_t tFromDx[4] = {0, -1, 0, 1}, tFromDy[4] = {1, 0, -1, 0};
    // Continuing the example with k = 1, the clipped corner (3, 2) gives dx = -2 and dy = 0, so s
    // = 0 and t = 2: the other field's point (0, 2) lies there. Each step in +x then lowers t by
    // one.
    int64_t rowS = sFromDx[k] * dx + sFromDy[k] * dy;
    int64_t rowT = tFromDx[k] * dx + tFromDy[k] * dy;

    const int64_t ownStride = static_cast<int64_t>(m_width) + 1;
    const int64_t otherStride = wB + 1;
    // Turns the (s, t) step into one index step, so the inner loop needs no multiplication. It is
    // negative for some turns, which is why the indices are signed.
    const int64_t otherStepX = stepX[k][0] + stepX[k][1] * otherStride;
    const ConnectionPoint* ownPoints = m_points.data();
    const ConnectionPoint* otherPoints = other.m_points.data();
    ConnectionResult result = ConnectionResult::None;
    for (int64_t row = y0; row <= y1; ++row)
    {
        int64_t ownIndex = x0 + row * ownStride;
        int64_t otherIndex = rowS + rowT * otherStride;
        for (int64_t column = x0; column <= x1; ++column, ++ownIndex, otherIndex += otherStepX)
        {
            const ConnectionResult value = EffectiveValue(ownPoints[ownIndex], otherPoints[otherIndex]);
            if (value == ConnectionResult::None)
                continue;
            if (!CombinePair(value, static_cast<uint32_t>(ownIndex), static_cast<uint32_t>(otherIndex),
                             result, pairs))
                return ConnectionResult::Blocked;
        }
        rowS += stepY[k][0];
        rowT += stepY[k][1];
    }
    return result;
}

// Maps each point of the other field into this field's plane and keeps those that land near a
// lattice point. Most angles bring only scattered points together, so there is no common step to
// follow as in TestAlignedLattices.
ConnectionResult ConnectionFieldPlanar::TestRotatedLattices(const ConnectionFieldPlanar& other, float angle,
                                                            float u, float v, PointPairList* pairs) const
{
    if (!IsSameFamily(other))
        return ConnectionResult::None;
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const double step = LatticeStep;
    const double nearLine = 0.1;
    const double farLine = 0.3f;
    ConnectionResult result = ConnectionResult::None;
    for (uint32_t t = 0; t <= other.m_height; ++t)
    {
        for (uint32_t s = 0; s <= other.m_width; ++s)
        {
            const float alongS = static_cast<float>(s) * LatticeStep;
            const float alongT = static_cast<float>(t) * LatticeStep;
            const float px = u + alongS * cosine - alongT * sine;
            const float py = v + alongS * sine + alongT * cosine;
            const double ex = std::fabs(std::fmod(static_cast<double>(px), step));
            const double ey = std::fabs(std::fmod(static_cast<double>(py), step));
            // Both coordinates must be near a line; a point near a line in one direction only lies
            // between lattice points and is skipped.
            if (!(ex <= nearLine || ex >= farLine) || !(ey <= nearLine || ey >= farLine))
                continue;
            const float x = RoundHalfUp(px / LatticeStep);
            const float y = RoundHalfUp(py / LatticeStep);
            // The range is checked while the values are still floats, because converting a
            // negative float to an unsigned integer is undefined. A point just outside the edge
            // may still round onto it and count.
            if (!(x >= 0.0f && y >= 0.0f && x <= static_cast<float>(m_width) &&
                  y <= static_cast<float>(m_height)))
                continue;
            const uint32_t ownIndex = PointIndex(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            const uint32_t otherIndex = other.PointIndex(s, t);
            const ConnectionResult value = EffectiveValue(m_points[ownIndex], other.m_points[otherIndex]);
            if (value == ConnectionResult::None)
                continue;
            if (!CombinePair(value, ownIndex, otherIndex, result, pairs))
                return ConnectionResult::Blocked;
        }
    }
    return result;
}

ConnectionResult ConnectionFieldPlanar::TestConnection(const Matrix3D& ownWorld, const ConnectionField& other,
                                                       const Matrix3D& otherWorld, PointPairList* pairs) const
{
    if (!IsSameFamily(other))
        return ConnectionResult::None;
    const auto& planar = static_cast<const ConnectionFieldPlanar&>(other);
    PlanarPlacement placement;
    if (!MeasurePlanarPlacement(ownWorld, otherWorld, placement) ||
        !PlanarBoundsMeet(ownWorld, *this, otherWorld, planar))
        return ConnectionResult::None;
    // The whole-lattice offset check below applies only to quarter turns; at other angles each
    // point is checked on its own.
    if (!placement.square)
        return TestRotatedLattices(planar, placement.angle, placement.u, placement.v, pairs);
    if (!IsLatticeOffset(placement.u) || !IsLatticeOffset(placement.v))
        return ConnectionResult::None;
    return TestAlignedLattices(planar, placement.quarterTurns,
                               ToLatticeIndex(RoundHalfUp(placement.u / LatticeStep)),
                               ToLatticeIndex(RoundHalfUp(placement.v / LatticeStep)), pairs);
}

// Finds where the other field would sit if snapped onto this one, and returns its world transform.
// The ray direction is ignored, since the aim is from the ray origin to the other field's origin.
// Both out parameters are written only when a join is found.
ConnectionResult ConnectionFieldPlanar::Snap(const Matrix3D& ownWorld, const ConnectionField& other,
                                             const Matrix3D& otherWorld, const Vector3& rayOrigin,
                                             const Vector3&, float maxDistanceSquared,
                                             float& outDistanceSquared, Matrix3D& outTransformation) const
{
    if (IsFull() || other.IsFull() || !IsSameFamily(other))
        return ConnectionResult::None;
    const auto& planar = static_cast<const ConnectionFieldPlanar&>(other);
    const Vector3 xA = AxisX(ownWorld);
    const Vector3 yA = AxisY(ownWorld);
    const Vector3 zA = AxisZ(ownWorld);
    const Vector3 pA = Origin(ownWorld);
    if (yA.Dot(AxisY(otherWorld)) < CosQuarterTurn)
        return ConnectionResult::None;

    // Aim at the other field's origin and see where that sight line meets this field's plane.
    const Vector3 pB = Origin(otherWorld);
    const Vector3 hit = HitOnPlane(rayOrigin, (pB - rayOrigin).Normalized(), yA, pA);
    if (DistanceSquared(rayOrigin, hit) > maxDistanceSquared)
        return ConnectionResult::None;

    const Vector3 xB = AxisX(otherWorld);
    const float turn = SafeAcos(xB.Dot(xA));
    const float angle = xB.Dot(zA) > 0.0f ? turn : 2.0f * Pi - turn;
    const float degree = Pi / 180.0f;
    // Rounds to the nearest quarter turn: 100 degrees gives k = 1, 320 gives 0, and 300 meets none
    // of the tests and keeps the 3 set here.
    int32_t k = 3;
    if (angle < degree * 45.0f || angle > degree * 315.0f)
        k = 0;
    else if (angle < degree * 135.0f)
        k = 1;
    else if (angle < degree * 225.0f)
        k = 2;
    static constexpr float snapAngles[4] = {0.0f, Pi / 2.0f, Pi, Pi * 1.5f};

    const Vector3 local = hit - pA;
    const float a = xA.Dot(local);
    const float b = zA.Dot(local);
    int32_t x = ToLatticeIndex(RoundHalfUp(a / LatticeStep));
    int32_t y = ToLatticeIndex(RoundHalfUp(b / LatticeStep));
    ConnectionResult result = TestAlignedLattices(planar, k, x, y, nullptr);
    if (!IsJoined(result))
    {
        // Half a knob off may block where the whole knob step joins.
        constexpr float knobPitch = 0.8f;
        // Rounds to whole knob pitches and doubles them, since one pitch spans two lattice steps.
        // With a = 1.3 the quotient 1.625 rounds to 2 and x becomes 4.
        x = 2 * ToLatticeIndex(RoundHalfUp(a / knobPitch));
        y = 2 * ToLatticeIndex(RoundHalfUp(b / knobPitch));
        result = TestAlignedLattices(planar, k, x, y, nullptr);
        if (!IsJoined(result))
            return result;
    }

    Matrix3D placed = Matrix3D::RotationY(-snapAngles[k]);
    // The zero height puts the snapped field exactly in this field's plane, whatever its former
    // distance.
    placed.SetTranslation(
        Vector3(LatticeStep * static_cast<float>(x), 0.0f, LatticeStep * static_cast<float>(y)));
    outTransformation = ownWorld * placed;
    outDistanceSquared = DistanceSquared(rayOrigin, outTransformation.GetTranslation());
    return result;
}

// Intersects the ray with the field's plane, then looks for the closest usable point around the
// hit. The distance is written even when the pick fails, so only the return value tells whether
// the outputs can be used.
bool ConnectionFieldPlanar::Pick(const Matrix3D& ownWorld, const Vector3& rayOrigin,
                                 const Vector3& rayDirection, float maxDistanceSquared,
                                 float& outDistanceSquared, uint32_t& outPointIndex,
                                 Matrix3D& outLocalTransformation) const
{
    const Vector3 pA = Origin(ownWorld);
    const Vector3 hit = HitOnPlane(rayOrigin, rayDirection, AxisY(ownWorld), pA);
    outDistanceSquared = DistanceSquared(rayOrigin, hit);
    if (outDistanceSquared > maxDistanceSquared)
        return false;
    const Vector3 local = hit - pA;
    const float a = AxisX(ownWorld).Dot(local);
    const float b = AxisZ(ownWorld).Dot(local);
    if (!(a >= 0.0f && b >= 0.0f && a < LatticeStep * static_cast<float>(m_width) &&
          b < LatticeStep * static_cast<float>(m_height)))
        return false;

    // Index 0 doubles as "no candidate", so the point at the origin is never picked.
    outPointIndex = 0;
    float best = 0.8f * 0.8f;
    const int64_t centreX = ToLatticeIndex(RoundHalfUp(a / LatticeStep));
    const int64_t centreY = ToLatticeIndex(RoundHalfUp(b / LatticeStep));
    // The nearest lattice point may be of a kind that cannot be picked, so its eight neighbours
    // are tried too. Distances are compared squared, and on a tie the point met first stays.
    for (int64_t y = centreY - 1; y <= centreY + 1; ++y)
    {
        for (int64_t x = centreX - 1; x <= centreX + 1; ++x)
        {
            if (x < 0 || y < 0 || x >= m_width || y >= m_height)
                continue;
            const uint32_t index = PointIndex(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            const uint32_t kind = static_cast<uint32_t>(m_points[index].kind);
            if (kind == 16 || !IsCountedKind(kind))
                continue;
            const float dx = LatticeStep * static_cast<float>(x) - a;
            const float dy = LatticeStep * static_cast<float>(y) - b;
            const float distance = dx * dx + dy * dy;
            if (distance < best)
            {
                best = distance;
                outPointIndex = index;
            }
        }
    }
    if (outPointIndex == 0)
        return false;
    // Undoes the row-by-row index: with width 4 a row has 5 points, so index 8 means x = 3, y = 1.
    // The result is relative to the field, not the world.
    outLocalTransformation =
        Matrix3D::Translation(Vector3(LatticeStep * static_cast<float>(outPointIndex % (m_width + 1)), 0.0f,
                                      LatticeStep * static_cast<float>(outPointIndex / (m_width + 1))));
    return true;
}

// Pairs come in as (own index, other index). A pair with an unknown index is skipped and does not
// make the call fail.
bool ConnectionFieldPlanar::Connect(ConnectionField& other, const PointPairList& pairs, JointDescription&)
{
    if (!IsSameFamily(other))
        return false;
    auto& planar = static_cast<ConnectionFieldPlanar&>(other);
    for (const PointPair& pair : pairs)
    {
        if (!FindPoint(pair.first) || !planar.FindPoint(pair.second))
            continue;
        ConnectionPoint& p = m_points[pair.first];
        ConnectionPoint& q = planar.m_points[pair.second];
        const bool pCounted = IsCountedKind(static_cast<uint32_t>(p.kind));
        const bool qCounted = IsCountedKind(static_cast<uint32_t>(q.kind));
        if (pCounted && qCounted)
        {
            // These pointers lead straight into both m_points arrays, so neither lattice may be
            // resized while the fields are joined.
            p.partner = &q;
            q.partner = &p;
        }
        // Both sides give up the smaller capacity: 4 meeting 1 takes 1 from each, leaving 3 and 0
        // if both were unused. Disconnect computes the same amount from the capacities, which do
        // not change in between.
        const uint8_t taken = std::min(p.capacity, q.capacity);
        p.free = static_cast<uint8_t>(p.free - taken);
        q.free = static_cast<uint8_t>(q.free - taken);
        // Tested after the subtraction, so the count drops when this pair has used the point up.
        if (pCounted && p.IsFull())
            --m_freePointCount;
        if (qCounted && q.IsFull())
            --planar.m_freePointCount;
    }
    return true;
}

void ConnectionFieldPlanar::Disconnect(ConnectionField& other, const PointPairList& pairs)
{
    if (!IsSameFamily(other))
        return;
    auto& planar = static_cast<ConnectionFieldPlanar&>(other);
    for (const PointPair& pair : pairs)
    {
        if (!FindPoint(pair.first) || !planar.FindPoint(pair.second))
            continue;
        ConnectionPoint& p = m_points[pair.first];
        ConnectionPoint& q = planar.m_points[pair.second];
        // Must come before the capacity is given back: afterwards the point is no longer full, and
        // the count would miss that it became free.
        if (IsCountedKind(static_cast<uint32_t>(p.kind)) && p.IsFull())
            ++m_freePointCount;
        if (IsCountedKind(static_cast<uint32_t>(q.kind)) && q.IsFull())
            ++planar.m_freePointCount;
        p.partner = nullptr;
        q.partner = nullptr;
        const uint8_t taken = std::min(p.capacity, q.capacity);
        p.free = static_cast<uint8_t>(p.free + taken);
        q.free = static_cast<uint8_t>(q.free + taken);
    }
}

// Describes the joint in the chosen field's parent space, with local Y as axis, local Z as
// direction and the first pair's point as anchor. On an early return the out parameters keep their
// old values.
void ConnectionFieldPlanar::GetConnectionFrame(bool useOwnSide, const ConnectionField& other,
                                               const PointPairList& pairs, Vector3& outAxis,
                                               Vector3& outDirection, Vector3& outAnchor) const
{
    if (pairs.empty() || !IsSameFamily(other))
        return;
    const auto& chosen = useOwnSide ? *this : static_cast<const ConnectionFieldPlanar&>(other);
    const uint32_t index = useOwnSide ? pairs[0].first : pairs[0].second;
    if (index >= chosen.m_points.size())
        return;
    const Matrix3D& frame = chosen.GetTransformation();
    const uint32_t stride = chosen.m_width + 1;
    outAxis = frame.TransformVector(Vector3(0.0f, 1.0f, 0.0f));
    outDirection = frame.TransformVector(Vector3(0.0f, 0.0f, 1.0f));
    outAnchor = frame.TransformPoint(Vector3(LatticeStep * static_cast<float>(index % stride), 0.0f,
                                             LatticeStep * static_cast<float>(index / stride)));
}

ConnectionResult ConnectionFieldPlanar::GetConnectionKind(const ConnectionField& other,
                                                          const PointPairList& pairs) const
{
    // Several pairs hold each other in place, so only a single pair can be anything but rigid. An
    // empty list also reports Rigid.
    if (pairs.size() != 1 || !IsSameFamily(other))
        return ConnectionResult::Rigid;
    const ConnectionPoint* own = FindPoint(pairs[0].first);
    const ConnectionPoint* theirs =
        static_cast<const ConnectionFieldPlanar&>(other).FindPoint(pairs[0].second);
    if (!own || !theirs)
        return ConnectionResult::Rigid;
    // Reads the plain table value rather than EffectiveValue, because points that are already
    // connected may be full and would then report Blocked.
    return PlanarKindValue(static_cast<uint32_t>(own->kind), static_cast<uint32_t>(theirs->kind));
}

bool ConnectionFieldPlanar::IsRigid(const ConnectionField& other, const PointPairList& pairs) const
{
    return GetConnectionKind(other, pairs) == ConnectionResult::Rigid;
}

// Returns 2 as soon as one rule fails outright, otherwise 1 if some rule gave 1, otherwise 0,
// which is also the answer for no rules. A 1 does not end the loop, since a later rule can still
// raise it to 2.
uint32_t ConnectionFieldPlanar::EvaluatePointRules(uint32_t mode, uint32_t count,
                                                   const PointRule* rules) const
{
    uint32_t result = 0;
    for (uint32_t r = 0; r < count; ++r)
    {
        const PointRule& rule = rules[r];
        const ConnectionPoint* p = FindPoint(rule.pointIndex);
        const ConnectionPoint* q = p ? p->partner : nullptr;
        if (!q)
            return 2;
        // With this bit set, having a partner at every listed point is all that is checked.
        if (mode & 1)
            continue;
        if ((p->flags & ConnectionPoint::RuleMark) ||
            (q->flags & (ConnectionPoint::RuleMark | ConnectionPoint::KnobMark)))
            return 2;
        const uint32_t partnerState = q->flags & ConnectionPoint::StateMask;
        // Keeps the index into valueForState within 0 to 2.
        if (partnerState > 2)
            return 2;
        const uint32_t value = rule.valueForState[partnerState];
        if (value >= 2)
            return 2;
        if (value == 1)
        {
            result = 1;
            continue;
        }
        // The check below can only raise 0 to 1, so it is skipped once the result is 1.
        if (result != 0 || IsKnobSide() || (p->flags & ConnectionPoint::StateMask) != 1 || partnerState != 1)
            continue;
        // Two points in state 1 that meet: fine only within one rigid body held square or parallel.
        const ConnectionFieldContext* own = GetContext();
        const ConnectionFieldContext* theirs = q->field ? q->field->GetContext() : nullptr;
        if (!own || !theirs || !own->IsInSameRigidElement(*theirs))
        {
            result = 1;
            continue;
        }
        Matrix3D ownWorld, otherWorld;
        own->GetWorldTransform(ownWorld);
        theirs->GetWorldTransform(otherWorld);
        const float c = std::fabs(AxisX(ownWorld).Dot(AxisX(otherWorld)));
        // The limits are about the cosines of 89 and 1 degrees, so x axes within roughly one
        // degree of square or parallel pass. At 45 degrees c is 0.707 and the result becomes 1.
        if (c > 0.0175f && c < 0.99985f)
            result = 1;
    }
    return result;
}

// On the knob side these are the odd, odd points, where LayOutKnobGrid puts knobs. On the other
// side a 4 by 4 field marks x = 1 and 3 in rows 1 and 3, and x = 2 in row 2.
bool ConnectionFieldPlanar::IsMarkedPoint(uint32_t x, uint32_t y) const
{
    if (IsKnobSide())
        return (x & 1) && (y & 1) && x < m_width && y < m_height;
    if (y < 1 || y >= m_height || ((x + y) & 1))
        return false;
    // Written as x + 1 < m_width because m_width - 1 would wrap around for a width of 0.
    return (y & 1) ? x < m_width : x >= 2 && x + 1 < m_width;
}

void ConnectionFieldPlanar::ApplyKnobStates(const KnobStateTable& table)
{
    ForEachMarkedPoint(
        [&table](ConnectionPoint& point)
        {
            // The knob index comes from the primitive file; a knob without an entry keeps its state.
            if (point.knobIndex >= table.size())
                return;
            const KnobStateEntry& entry = table[point.knobIndex];
            // Only RuleMark is cleared first; other bits already set remain, and the entry's bits
            // are added to them.
            if (entry.apply != 0)
                point.flags = (point.flags & ~ConnectionPoint::RuleMark) | entry.value;
        });
}

// EvaluatePointRules returns 2 for a point whose partner carries this mark, unless it checks
// partners only.
void ConnectionFieldPlanar::SetKnobMark(bool mark)
{
    ForEachMarkedPoint(
        [mark](ConnectionPoint& point) {
            point.flags =
                mark ? point.flags | ConnectionPoint::KnobMark : point.flags & ~ConnectionPoint::KnobMark;
        });
}

} // namespace BRIK
