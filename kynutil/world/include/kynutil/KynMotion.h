#pragma once

#include "platform/engine/NiPoint3.h"

#include <cstdint>

// Motion under constant acceleration, ballistic aiming, interception and Kochanek-Bartels splines.

float AccelerationFor(float vStart, float vEnd, float d);
float DistanceFor(float vStart, float a, float t);
float TimeFor(float vStart, float a, float d);
float TimeToReach(const NiPoint3& from, const NiPoint3& to, float vStart, float vEnd);

// The launch velocity (of the given speed) that lands on the target under the gravity; false when the target
// is out of reach. The angle above the horizontal is written only when the target is not straight above or
// below.
bool SolveBallisticLaunch(const NiPoint3& from, const NiPoint3& to, float speed, float gravity, bool highArc,
                          NiPoint3& velocity, float& angle);
inline constexpr int32_t kBallisticArcPoints = 26;
// Point 0 is from and the last point is to; count (at most kBallisticArcPoints) sets the step.
void BuildBallisticArc(const NiPoint3& from, const NiPoint3& to, const NiPoint3& velocity, float gravity,
                       int32_t count, NiPoint3 (&points)[kBallisticArcPoints]);
// The direction a shot of the given speed must take to meet a target moving at constant velocity.
bool SolveIntercept(const NiPoint3& shooter, float speed, const NiPoint3& target,
                    const NiPoint3& targetVelocity, NiPoint3& direction, float& time);

// The spline functions work on 4-vectors; a position has w = 0.
struct KynVector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};
// Tension, continuity and bias of one spline key.
struct TcbParams
{
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
};
float TcbTangentOut(float p, float pPrev, float pNext, float tension, float continuity, float bias);
float TcbTangentIn(float p, float pPrev, float pNext, float tension, float continuity, float bias);
void TcbTangents(KynVector4& out, const KynVector4& p, const KynVector4& pPrev, const KynVector4& pNext,
                 float tension, float continuity, float bias, bool outgoing);
void Vec3ToVec4(KynVector4& out, const NiPoint3& v);
// Hermite from p1 (outgoing tangent by tcb1) to p2 (incoming tangent by tcb2); t is clamped to [0, 1].
void TcbInterpolate(KynVector4& out, const KynVector4& p0, const KynVector4& p1, const KynVector4& p2,
                    const KynVector4& p3, float t, const TcbParams& tcb1, const TcbParams& tcb2);
