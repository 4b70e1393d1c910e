/*
 * Solves motion along straight lines, ballistic arcs, moving-target intercepts and TCB splines as
 * free functions that keep no state. TimeToReach chains AccelerationFor into TimeFor.
 * SolveBallisticLaunch yields the launch velocity that BuildBallisticArc takes to sample the
 * flight. TcbInterpolate gets its end tangents from TcbTangents, which applies one scalar tangent
 * formula to four components.
 */
#include "kynutil/KynMotion.h"

#include <algorithm>
#include <cmath>

float AccelerationFor(float vStart, float vEnd, float d)
{
    // Guards the division below; zero and negative distances also give 0. From 0 to 10 over a
    // distance of 5 the result is 100 / 10 = 10.
    if (d < 0.00001f)
        return 0.0f;
    return (vEnd * vEnd - vStart * vStart) / (2.0f * d);
}

float DistanceFor(float vStart, float a, float t)
{
    return vStart * t + a / 2.0f * t * t;
}

float TimeFor(float vStart, float a, float d)
{
    if (d < 0.00001f || (a == 0.0f && vStart == 0.0f))
        return 0.0f;
    // Root of d = vStart * t + a / 2 * t * t. With vStart 10, a -10 and d 5 the root term is 0 and
    // the time is 1. The term under the root must not be negative, so a braking body has to be
    // able to cover d.
    if (a != 0.0f)
        return (std::sqrt(2.0f * a * d + vStart * vStart) - vStart) / a;
    return d / vStart;
}

float TimeToReach(const NiPoint3& from, const NiPoint3& to, float vStart, float vEnd)
{
    const float d = (to - from).Length();
    // Equal speeds skip the division and send TimeFor down its constant-speed branch.
    const float a = vStart != vEnd ? AccelerationFor(vStart, vEnd, d) : 0.0f;
    return TimeFor(vStart, a, d);
}

bool SolveBallisticLaunch(const NiPoint3& from, const NiPoint3& to, float speed, float gravity, bool highArc,
                          NiPoint3& velocity, float& angle)
{
    // Everything in hundreds of units keeps the fourth power of the speed in float range.
    const NiPoint3 d = to - from;
    NiPoint3 direction(d.x, 0.0f, d.z);
    const float x = direction.Length() / 100.0f;
    direction.Unitize();
    const float y = d.y / 100.0f;
    const float v = speed / 100.0f;
    const float g = gravity / 100.0f;

    const float v2 = v * v;
    // Negative when the target is out of reach at this speed; velocity and angle then keep the
    // caller's values. With speed 100, gravity 100 and a level target 100 away, disc is 1 - 1 = 0
    // and the tangent is 1, a 45 degree launch at the limit of range.
    const float disc = v2 * v2 - g * (2.0f * y * v2 + g * x * x);
    if (disc < 0.0f)
        return false;
    // Without gravity or horizontal distance the tangent has no divisor, so angle is left
    // untouched.
    if (g * x != 0.0f)
    {
        const float root = std::sqrt(disc);
        const float tangent = (highArc ? v2 + root : v2 - root) / (g * x);
        angle = std::atan(tangent);
        direction = direction * std::cos(angle) + NiPoint3::UNIT_Y * std::sin(angle);
    }
    velocity = direction * speed;
    return true;
}

void BuildBallisticArc(const NiPoint3& from, const NiPoint3& to, const NiPoint3& velocity, float gravity,
                       int32_t count, NiPoint3 (&points)[kBallisticArcPoints])
{
    points[0] = from;
    points[kBallisticArcPoints - 1] = to;
    count = std::min(count, kBallisticArcPoints);
    if (count <= 0)
        return;
    const NiPoint3 step = (to - from) / static_cast<float>(count);
    const float horizontal = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.z - from.z) * (to.z - from.z));
    // Flight time per step: horizontal distance over horizontal speed, split into count parts. The
    // velocity therefore needs a horizontal component.
    const float e = horizontal / (std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z) * count);
    float vy = velocity.y;
    for (int32_t i = 1; i <= count - 2; ++i)
    {
        points[i].x = points[i - 1].x + step.x;
        points[i].z = points[i - 1].z + step.z;
        // Uses the vertical speed at the start of the step, so vy may drop only afterwards.
        points[i].y = points[i - 1].y + vy * e - gravity / 2.0f * e * e;
        vy -= e * gravity;
    }
}

bool SolveIntercept(const NiPoint3& shooter, float speed, const NiPoint3& target,
                    const NiPoint3& targetVelocity, NiPoint3& direction, float& time)
{
    const NiPoint3 d = target - shooter;
    // Squaring |d + targetVelocity * t| = speed * t gives a quadratic in t. A resting target 10
    // away and speed 5 give a = -25, b = 0, c = 100 and t = 2.
    const float a = targetVelocity.SqrLength() - speed * speed;
    const float b = 2.0f * targetVelocity.Dot(d);
    const float c = d.SqrLength();
    float t;
    if (std::fabs(a) < 0.0001f)
    {
        t = std::fabs(b) >= 0.0001f ? -c / b : 0.0f;
    }
    else
    {
        const float disc = b * b - 4.0f * a * c;
        if (disc < 0.0f)
            return false;
        // For a faster projectile this root is the positive one; for a slower one it is the
        // earlier of the two.
        t = (-b - std::sqrt(disc)) / (2.0f * a);
        if (t < 0.0f)
            t = (std::sqrt(disc) - b) / (2.0f * a);
    }
    if (t < 0.0f)
        return false;
    direction = targetVelocity * t + d;
    if (direction.SqrLength() >= 0.0001f)
    {
        direction.Unitize();
        time = t;
    }
    return true;
}

float TcbTangentOut(float p, float pPrev, float pNext, float tension, float continuity, float bias)
{
    // The incoming tangent differs just in the sign of continuity. With all three parameters 0
    // both are (pNext - pPrev) / 2, so 0, 2, 6 give 3 at the middle point.
    return (1.0f - tension) * (1.0f + continuity) * (1.0f + bias) / 2.0f * (p - pPrev) +
           (1.0f - tension) * (1.0f - continuity) * (1.0f - bias) / 2.0f * (pNext - p);
}

float TcbTangentIn(float p, float pPrev, float pNext, float tension, float continuity, float bias)
{
    return (1.0f - tension) * (1.0f - continuity) * (1.0f + bias) / 2.0f * (p - pPrev) +
           (1.0f - tension) * (1.0f + continuity) * (1.0f - bias) / 2.0f * (pNext - p);
}

void TcbTangents(KynVector4& out, const KynVector4& p, const KynVector4& pPrev, const KynVector4& pNext,
                 float tension, float continuity, float bias, bool outgoing)
{
    auto tangent = outgoing ? TcbTangentOut : TcbTangentIn;
    out.x = tangent(p.x, pPrev.x, pNext.x, tension, continuity, bias);
    out.y = tangent(p.y, pPrev.y, pNext.y, tension, continuity, bias);
    out.z = tangent(p.z, pPrev.z, pNext.z, tension, continuity, bias);
    out.w = tangent(p.w, pPrev.w, pNext.w, tension, continuity, bias);
}

void Vec3ToVec4(KynVector4& out, const NiPoint3& v)
{
    out = KynVector4{v.x, v.y, v.z, 0.0f};
}

void TcbInterpolate(KynVector4& out, const KynVector4& p0, const KynVector4& p1, const KynVector4& p2,
                    const KynVector4& p3, float t, const TcbParams& tcb1, const TcbParams& tcb2)
{
    t = std::clamp(t, 0.0f, 1.0f);
    KynVector4 t1, t2;
    // The curve runs from p1 to p2; p0 and p3 merely shape the tangents. It leaves p1 on the
    // outgoing tangent and reaches p2 on the incoming one.
    TcbTangents(t1, p1, p0, p2, tcb1.tension, tcb1.continuity, tcb1.bias, true);
    TcbTangents(t2, p2, p1, p3, tcb2.tension, tcb2.continuity, tcb2.bias, false);
    const float t_2 = t * t, t_3 = t_2 * t;
    // Hermite weights: t = 0 gives exactly p1, t = 1 exactly p2, and t = 0.5 gives 0.5, 0.125, 0.5
    // and -0.125.
    const float h1 = 2.0f * t_3 - 3.0f * t_2 + 1.0f;
    const float h2 = t_3 - 2.0f * t_2 + t;
    const float h3 = -2.0f * t_3 + 3.0f * t_2;
    const float h4 = t_3 - t_2;
    out.x = h1 * p1.x + h2 * t1.x + h3 * p2.x + h4 * t2.x;
    out.y = h1 * p1.y + h2 * t1.y + h3 * p2.y + h4 * t2.y;
    out.z = h1 * p1.z + h2 * t1.z + h3 * p2.z + h4 * t2.z;
    out.w = h1 * p1.w + h2 * t1.w + h3 * p2.w + h4 * t2.w;
}
