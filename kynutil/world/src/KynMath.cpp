/*
 * Computes scalar curves, projections, reflections, quaternion axes, signed angles and transform
 * products on the engine's value types. The functions keep no state; results go out by value or
 * through reference arguments. The larger ones are built from the smaller: the remapping and bump
 * curves rest on LerpFloat, the signed angles on ClampedArcCos, and the rectangle functions on the
 * quaternion axes. The axis formulas expect a unit quaternion, and some angle functions expect
 * unit vectors because they do not normalise.
 */
#include "kynutil/KynMath.h"

#include <cmath>
#include <cstring>

namespace
{

constexpr float kEpsilon = 1.1920929e-07f;

// The signed angles all read their cosine through this clamp, so rounding past +/-1 cannot give NaN.
float ClampedArcCos(float c)
{
    // A NaN fails both tests and comes back out of acos as NaN.
    if (c <= -1.0f)
        return 3.14159265f;
    if (c >= 1.0f)
        return 0.0f;
    return std::acos(c);
}

float Signed(float angle, bool negative)
{
    return negative ? -angle : angle;
}

NiPoint3 Normalized(NiPoint3 v)
{
    v.Unitize();
    return v;
}

} // namespace

// t is not clamped, so values outside 0 to 1 extrapolate: from 0 to 10, t = 1.5 gives 15.
float LerpFloat(float a, float b, float t)
{
    return a + (b - a) * t;
}

void LerpVec3(NiPoint3& out, const NiPoint3& p, const NiPoint3& q, float t)
{
    out = p + (q - p) * t;
}

// inMin and inMax must differ, as their difference is the divisor.
float RemapRange(float x, float inMin, float inMax, float outMin, float outMax)
{
    return LerpFloat(outMin, outMax, (x - inMin) / (inMax - inMin));
}

// With power 2, t = 0.25 maps to -0.5, whose square 0.25 leaves 0.75 of the height.
float BumpCurve(float t, float height, float power)
{
    return (1.0f - std::pow(std::fabs(RemapRange(t, 0.0f, 1.0f, -1.0f, 1.0f)), power)) * height;
}

// The exponent is such that t = 0.5 gives b: for b = 0.25 it is 2, and b = 0.5 leaves t as it is.
float Bias(float b, float t)
{
    return std::pow(t, std::log(b) / std::log(0.5f));
}

float Gain(float g, float t)
{
    // Two Bias curves mirrored about the midpoint: g = 0.25 gives 0.375 at t = 0.25 and 0.625 at t
    // = 0.75.
    if (t < 0.5f)
        return Bias(1.0f - g, 2.0f * t) / 2.0f;
    return 1.0f - Bias(1.0f - g, 2.0f - 2.0f * t) / 2.0f;
}

float SmoothStep(float edge0, float edge1, float x)
{
    // Both edge tests come before the division, so equal edges make a plain step instead of a
    // division by zero.
    if (edge0 > x)
        return 0.0f;
    if (x >= edge1)
        return 1.0f;
    const float s = (x - edge0) / (edge1 - edge0);
    return s * s * (3.0f - 2.0f * s);
}

float WrapAngle(float x)
{
    const float twoPi = 3.14159265f * 2.0f;
    // Taking 2 pi from infinity leaves infinity, so the loops below would not end.
    if (!IsFiniteFloat(x))
        return x;
    // Far from the circle a step of 2 pi no longer changes a float; fold such values first so the loops end.
    if (std::fabs(x) > 1.0e4f)
        x = std::fmod(x, twoPi);
    while (x >= twoPi)
        x -= twoPi;
    // fmod keeps the sign, so negative angles still need this: -1 becomes about 5.283.
    while (x < 0.0f)
        x += twoPi;
    return x;
}

bool NearlyEqual(float a, float b)
{
    // The tolerance is absolute. From 1 upwards neighbouring floats are at least this far apart,
    // so only equal values pass there.
    return std::fabs(a - b) < kEpsilon;
}

bool IsFiniteFloat(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    // An exponent of all ones marks infinity and NaN alike.
    return (bits & 0x7F800000u) != 0x7F800000u;
}

float DistanceSquared2D(float x1, float y1, float x2, float y2)
{
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

int32_t DistanceSquared2D(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Differences of up to 32767 on both axes keep the sum within 32 bits.
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

float DistanceSquared3D(const NiPoint3& a, const NiPoint3& b)
{
    return (a - b).SqrLength();
}

float Length2D(const float pair[2])
{
    return std::sqrt(pair[0] * pair[0] + pair[1] * pair[1]);
}

bool IsFiniteVec3(const NiPoint3& v)
{
    return IsFiniteFloat(v.x) && IsFiniteFloat(v.y) && IsFiniteFloat(v.z);
}

bool Vec3NearlyEqual(const NiPoint3& a, const NiPoint3& b)
{
    return NearlyEqual(a.x, b.x) && NearlyEqual(a.y, b.y) && NearlyEqual(a.z, b.z);
}

bool QuatNearlyEqual(const NiQuaternion& a, const NiQuaternion& b)
{
    return NearlyEqual(a.m_fW, b.m_fW) && NearlyEqual(a.m_fX, b.m_fX) && NearlyEqual(a.m_fY, b.m_fY) &&
           NearlyEqual(a.m_fZ, b.m_fZ);
}

bool IsValidQuat(const NiQuaternion& q)
{
    if (!IsFiniteFloat(q.m_fW) || !IsFiniteFloat(q.m_fX) || !IsFiniteFloat(q.m_fY) || !IsFiniteFloat(q.m_fZ))
        return false;
    // The tolerance is on the squared length, so lengths from about 0.9995 to 1.0005 pass.
    return std::fabs(NiQuaternion::Dot(q, q) - 1.0f) < 0.001f;
}

void ProjectOntoDirection(NiPoint3& out, const NiPoint3& v, const NiPoint3& dir)
{
    const NiPoint3 unit = Normalized(dir);
    out = unit * v.Dot(unit);
}

float ProjectedLengthSquared(const NiPoint3& v, const NiPoint3& dir)
{
    NiPoint3 out;
    ProjectOntoDirection(out, v, dir);
    return out.SqrLength();
}

// Carries no sign: a v pointing against dir gives the same length as one along it.
float ProjectedLength(const NiPoint3& v, const NiPoint3& dir)
{
    return std::sqrt(ProjectedLengthSquared(v, dir));
}

void ProjectOntoPlane(NiPoint3& out, const NiPoint3& normal, const NiPoint3& planePoint, const NiPoint3& p)
{
    // Lands on the plane only for a normal of length 1: the normal enters twice, so length 2 would
    // remove four times the distance.
    out = p - normal * normal.Dot(p - planePoint);
}

void ProjectOntoPlaneSide(NiPoint3& out, const NiPoint3& normal, const NiPoint3& planePoint,
                          const NiPoint3& p, int32_t& side)
{
    const float distance = normal.Dot(p - planePoint);
    out = p - normal * distance;
    side = distance > 0.00001f ? kPlaneSideFront : (distance < -0.00001f ? kPlaneSideBack : kPlaneSideOn);
}

void ClosestPointOnSegmentXY(const NiPoint3& a, const NiPoint3& b, const NiPoint3& p, NiPoint3& point,
                             float& t)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    // a and b must differ in x or y, or the divisor is 0.
    t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // From (0, 0, 0) to (10, 0, 4) with p = (5, 3, 9), t is 0.5 and the point is (5, 0, 2); p.z
    // plays no part.
    point = a + (b - a) * t;
}

bool Centroid(NiPoint3& out, const std::vector<NiPoint3>& points)
{
    out = NiPoint3::ZERO;
    if (points.empty())
        return false;
    for (const NiPoint3& p : points)
        out += p;
    out /= static_cast<float>(points.size());
    return true;
}

bool ReflectPoint(float k, NiPoint3& point, const NiPoint3& planePoint, NiPoint3 normal)
{
    normal.Unitize();
    const NiPoint3 r = point - planePoint;
    // This is a squared length, so points within about 0.003 of the plane point are refused.
    if (r.SqrLength() < 0.00001f)
        return false;
    point += normal * (-2.0f * k * r.Dot(normal));
    return true;
}

bool ReflectPointLimited(float k, NiPoint3& point, const NiPoint3& planePoint, ReflectionPlane plane)
{
    plane.normal.Unitize();
    NiPoint3 r = point - planePoint;
    // Taken before r is normalised, because c * length below gives back the height over the plane.
    const float length = r.Length();
    r.Unitize();
    if (length < 0.00001f)
    {
        if (!plane.allowOnPlane)
            return false;
        r = -plane.normal;
    }
    float c = r.Dot(plane.normal);
    if (c > plane.largestCosine)
        return false;
    // The cap shortens the move of steep points: with k = 1, length 2, c = 0.9 and a cap of 0.5
    // the point moves 2 units against the normal, not 3.6.
    c = c < plane.capCosine ? c : plane.capCosine;
    point += plane.normal * (-2.0f * k * c * length);
    return true;
}

void QuatGetXAxis(NiPoint3& out, const NiQuaternion& q)
{
    const float w = q.m_fW, x = q.m_fX, y = q.m_fY, z = q.m_fZ;
    // A quarter turn about y (w = y = 0.7071) gives (0, 0, -1).
    out = NiPoint3(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y));
}

void QuatGetYAxis(NiPoint3& out, const NiQuaternion& q)
{
    const float w = q.m_fW, x = q.m_fX, y = q.m_fY, z = q.m_fZ;
    out = NiPoint3(2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x));
}

void QuatGetZAxis(NiPoint3& out, const NiQuaternion& q)
{
    const float w = q.m_fW, x = q.m_fX, y = q.m_fY, z = q.m_fZ;
    out = NiPoint3(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y));
}

void QuatForward(NiPoint3& out, const NiQuaternion& q)
{
    out = q.Rotate(NiPoint3::UNIT_Z);
}

void QuatLookRotation(NiQuaternion& out, const NiPoint3& dir)
{
    if (dir.Length() <= 1e-6f)
    {
        out = NiQuaternion::IDENTITY;
        return;
    }
    const NiPoint3 forward = Normalized(dir);
    // The operand order sets the handedness: for dir (0, 0, 1), right is (1, 0, 0) and up is (0,
    // 1, 0).
    const NiPoint3 right = NiPoint3::UNIT_Y.Cross(forward);
    const NiPoint3 up = forward.Cross(right);
    out.FromRotation(NiMatrix3(right, up, forward));
}

void QuatFromEuler(float a, float b, float c, NiQuaternion& out)
{
    // A unit quaternion holds half the angle, in radians here: pi about x gives (0, 1, 0, 0).
    const NiQuaternion qx(std::cos(a / 2.0f), std::sin(a / 2.0f), 0.0f, 0.0f);
    const NiQuaternion qy(std::cos(b / 2.0f), 0.0f, std::sin(b / 2.0f), 0.0f);
    const NiQuaternion qz(std::cos(c / 2.0f), 0.0f, 0.0f, std::sin(c / 2.0f));
    out = qz * qy * qx;
}

void RotateByEuler(NiQuaternion& out, const NiQuaternion& q, const NiPoint3& angles, float scale)
{
    NiQuaternion euler;
    QuatFromEuler(angles.x * scale, angles.y * scale, angles.z * scale, euler);
    out = euler * q;
    out.Normalize();
}

void IntegrateRotation(NiQuaternion& out, const NiQuaternion& q, const NiPoint3& angularVelocity, float dt)
{
    // A polynomial in place of cos(|h|) for the small half-angles of one step.
    const NiPoint3 h = angularVelocity * (dt * 0.5f);
    const float s = h.SqrLength() * 0.4052847f;
    // The vector part is h itself, not its sine, so w is fitted to that and the result is right
    // only after Normalize. For a half-angle of 0.5, w is about 0.915 and becomes about 0.878, the
    // cosine of 0.5.
    const float w = 1.0f - 0.822948f * s - 0.130529f * s * s - 0.044408f * s * s * s;
    out = NiQuaternion(w, h.x, h.y, h.z) * q;
    out.Normalize();
}

float SignedAngle3(NiPoint3 a, NiPoint3 b, NiPoint3 c)
{
    a.Unitize();
    b.Unitize();
    c.Unitize();
    return Signed(ClampedArcCos(a.Dot(b)), c.Dot(a) < 0.0f);
}

float SignedAngleAbout(const NiPoint3& ref, const NiPoint3& a, const NiPoint3& b)
{
    // ref and a must be unit vectors, as nothing normalises them; b only sets the sign.
    return Signed(ClampedArcCos(ref.Dot(a)), b.Dot(ref) < 0.0f);
}

float SignedAngleCross(const NiPoint3& ref, const NiPoint3& a, const NiPoint3& b)
{
    return Signed(ClampedArcCos(ref.Dot(a)), a.Cross(b).Dot(ref) < 0.0f);
}

float YawBetweenMatrices(const NiMatrix3& m1, const NiMatrix3& m2)
{
    const NiPoint3 forward1 = m1.GetCol(2);
    // The angle is the full one between the two forward axes, so pitch counts too. It is negative
    // when the first forward leans towards the second's x axis; YawBetweenQuats gives that side
    // the positive sign.
    return Signed(ClampedArcCos(forward1.Dot(m2.GetCol(2))), m2.GetCol(0).Dot(forward1) > 0.0f);
}

float YawBetweenQuats(const NiQuaternion& q1, const NiQuaternion& q2)
{
    NiPoint3 forward1, forward2, x2;
    QuatForward(forward1, q1);
    QuatForward(forward2, q2);
    QuatGetXAxis(x2, q2);
    return Signed(ClampedArcCos(forward1.Dot(forward2)), x2.Dot(forward1) < 0.0f);
}

void RectangleCorners(const NiQuaternion& q, const NiPoint3& center, float a, float b, NiPoint3 out[4])
{
    NiPoint3 xAxis, yAxis;
    QuatGetXAxis(xAxis, q);
    QuatGetYAxis(yAxis, q);
    const NiPoint3 x = xAxis * (b / 2.0f);
    const NiPoint3 y = yAxis * (a / 2.0f);
    // a runs along y and b along x. The corners go row by row, not around the edge, so an outline
    // visits 0, 1, 3, 2.
    out[0] = center + y - x;
    out[1] = center + y + x;
    out[2] = center - y - x;
    out[3] = center - y + x;
}

void PointAlongYAxis(NiPoint3& out, const NiQuaternion& q, const NiPoint3& position, float length)
{
    NiPoint3 yAxis;
    QuatGetYAxis(yAxis, q);
    out = position + yAxis * (length / 2.0f);
}

bool IsInsideRectangle(const NiQuaternion& q, const NiPoint3& center, float a, float b, const NiPoint3& point)
{
    NiPoint3 xAxis, yAxis;
    QuatGetXAxis(xAxis, q);
    QuatGetYAxis(yAxis, q);
    const NiPoint3 offset = point - center;
    for (const NiPoint3& half : {xAxis * (b / 2.0f), yAxis * (a / 2.0f)})
    {
        const float halfSq = half.SqrLength();
        // A side of no length holds nothing, and leaving here keeps the division below from
        // dividing by zero.
        if (halfSq <= 0.0f)
            return false;
        const NiPoint3 projected = half * (offset.Dot(half) / halfSq);
        // The offset's share along each axis may be no longer than the half side. Distance from
        // the rectangle's plane is not tested.
        if (projected.SqrLength() > halfSq + 0.00001f)
            return false;
    }
    return true;
}

void RectangleSide(const NiQuaternion& q, const NiPoint3& position, float a, float b, const NiPoint3& point,
                   int32_t& side, int32_t& result)
{
    NiPoint3 center, normal, projection;
    // position is the middle of the lower edge, so the centre lies b / 2 further along the y axis.
    PointAlongYAxis(center, q, position, b);
    QuatGetZAxis(normal, q);
    ProjectOntoPlaneSide(projection, normal, center, point, side);
    // IsInsideRectangle takes the y size first, hence b before a. side is set either way; result
    // is 0 for a point beside the rectangle.
    result = IsInsideRectangle(q, center, b, a, projection) ? side : 0;
}

bool CombineTransforms(NiTransform& out, const NiTransform* parent, const NiTransform* child)
{
    if (parent != nullptr && child != nullptr)
        out = *parent * *child;
    else if (parent != nullptr || child != nullptr)
        out = parent != nullptr ? *parent : *child;
    else
        return false;
    return true;
}

void TransformPointAndDirection(NiPoint3& point, NiPoint3& direction, const NiTransform* parent,
                                const NiTransform* child)
{
    NiTransform combined;
    if (!CombineTransforms(combined, parent, child))
        return;
    // Scale and rotation come before the translation: with no rotation, scale 2 and translation
    // (1, 0, 0), the point (3, 0, 0) becomes (7, 0, 0). The direction is only rotated and so keeps
    // its length.
    point = combined.m_Rotate * point * combined.m_fScale + combined.m_Translate;
    direction = combined.m_Rotate * direction;
}

void TransformPoint(NiPoint3& out, const NiPoint3& p, const NiTransform* parent, const NiTransform* child)
{
    NiTransform combined;
    out = CombineTransforms(combined, parent, child)
              ? combined.m_Rotate * p * combined.m_fScale + combined.m_Translate
              : p;
}

void RotateVector(NiPoint3& out, const NiPoint3& v, const NiTransform* parent, const NiTransform* child)
{
    NiTransform combined;
    // Neither scale nor translation applies to a vector here; with both transforms null it passes
    // through unchanged.
    out = CombineTransforms(combined, parent, child) ? combined.m_Rotate * v : v;
}
