#pragma once

#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/engine/NiTransform.h"

#include <cstdint>
#include <vector>

// Scalar curves, vector, quaternion, angle and transform helpers on the engine's value types (y is up, z is
// forward, quaternions w, x, y, z). Signed angles use a clamped arc cosine, so -pi and -0 occur.

float LerpFloat(float a, float b, float t);
void LerpVec3(NiPoint3& out, const NiPoint3& p, const NiPoint3& q, float t);
float RemapRange(float x, float inMin, float inMax, float outMin, float outMax);
// 0 at t = 0 and 1, height at 0.5.
float BumpCurve(float t, float height, float power);
float Bias(float b, float t);
float Gain(float g, float t);
float SmoothStep(float edge0, float edge1, float x);
// Into [0, 2 pi).
float WrapAngle(float x);
bool NearlyEqual(float a, float b);
bool IsFiniteFloat(float x);

float DistanceSquared2D(float x1, float y1, float x2, float y2);
int32_t DistanceSquared2D(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
float DistanceSquared3D(const NiPoint3& a, const NiPoint3& b);
float Length2D(const float pair[2]);
bool IsFiniteVec3(const NiPoint3& v);
bool Vec3NearlyEqual(const NiPoint3& a, const NiPoint3& b);
bool QuatNearlyEqual(const NiQuaternion& a, const NiQuaternion& b);
bool IsValidQuat(const NiQuaternion& q);
void ProjectOntoDirection(NiPoint3& out, const NiPoint3& v, const NiPoint3& dir);
float ProjectedLengthSquared(const NiPoint3& v, const NiPoint3& dir);
float ProjectedLength(const NiPoint3& v, const NiPoint3& dir);
// The normal is used as given, not normalised.
void ProjectOntoPlane(NiPoint3& out, const NiPoint3& normal, const NiPoint3& planePoint, const NiPoint3& p);
// Sides of ProjectOntoPlaneSide.
enum PlaneSide : int32_t
{
    kPlaneSideFront = 1,
    kPlaneSideBack = 2,
    kPlaneSideOn = 3,
};
void ProjectOntoPlaneSide(NiPoint3& out, const NiPoint3& normal, const NiPoint3& planePoint,
                          const NiPoint3& p, int32_t& side);
// Uses x and y only to find t (clamped to [0, 1]); the point is on the 3D segment.
void ClosestPointOnSegmentXY(const NiPoint3& a, const NiPoint3& b, const NiPoint3& p, NiPoint3& point,
                             float& t);
// False (and out zero) for an empty list.
bool Centroid(NiPoint3& out, const std::vector<NiPoint3>& points);
// k = 1 mirrors the point in the plane, k = 0.5 moves it onto the plane; false when the point is on the
// plane point.
bool ReflectPoint(float k, NiPoint3& point, const NiPoint3& planePoint, NiPoint3 normal);

// A reflecting plane that only turns points back within a cone about its normal.
struct ReflectionPlane
{
    NiPoint3 normal;
    float largestCosine = 1.0f;
    float capCosine = 1.0f;
    bool allowOnPlane = false;
};
bool ReflectPointLimited(float k, NiPoint3& point, const NiPoint3& planePoint, ReflectionPlane plane);

void QuatGetXAxis(NiPoint3& out, const NiQuaternion& q);
void QuatGetYAxis(NiPoint3& out, const NiQuaternion& q);
void QuatGetZAxis(NiPoint3& out, const NiQuaternion& q);
void QuatForward(NiPoint3& out, const NiQuaternion& q);
// Identity for a direction of length 1e-6 or less; a direction along the up axis has no defined result.
void QuatLookRotation(NiQuaternion& out, const NiPoint3& dir);
// qz * qy * qx.
void QuatFromEuler(float a, float b, float c, NiQuaternion& out);
void RotateByEuler(NiQuaternion& out, const NiQuaternion& q, const NiPoint3& angles, float scale);
void IntegrateRotation(NiQuaternion& out, const NiQuaternion& q, const NiPoint3& angularVelocity, float dt);
float SignedAngle3(NiPoint3 a, NiPoint3 b, NiPoint3 c);
float SignedAngleAbout(const NiPoint3& ref, const NiPoint3& a, const NiPoint3& b);
float SignedAngleCross(const NiPoint3& ref, const NiPoint3& a, const NiPoint3& b);
float YawBetweenMatrices(const NiMatrix3& m1, const NiMatrix3& m2);
float YawBetweenQuats(const NiQuaternion& q1, const NiQuaternion& q2);
void RectangleCorners(const NiQuaternion& q, const NiPoint3& center, float a, float b, NiPoint3 out[4]);
void PointAlongYAxis(NiPoint3& out, const NiQuaternion& q, const NiPoint3& position, float length);
bool IsInsideRectangle(const NiQuaternion& q, const NiPoint3& center, float a, float b,
                       const NiPoint3& point);
void RectangleSide(const NiQuaternion& q, const NiPoint3& position, float a, float b, const NiPoint3& point,
                   int32_t& side, int32_t& result);

// Either transform may be null; false (out untouched) when both are.
bool CombineTransforms(NiTransform& out, const NiTransform* parent, const NiTransform* child);
void TransformPointAndDirection(NiPoint3& point, NiPoint3& direction, const NiTransform* parent,
                                const NiTransform* child);
void TransformPoint(NiPoint3& out, const NiPoint3& p, const NiTransform* parent, const NiTransform* child);
void RotateVector(NiPoint3& out, const NiPoint3& v, const NiTransform* parent, const NiTransform* child);
