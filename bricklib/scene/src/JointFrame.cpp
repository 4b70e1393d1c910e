/*
 * Works out whether a second connection between the same two sides can coexist with the joint they
 * already have. Combine returns false when the two cannot be one movable joint, and may turn a
 * ball into a hinge by rewriting type and both frames. When it returns false, type and frames are
 * unchanged.
 */
#include "bricklib/JointFrame.h"

#include "bricklib/LineGeometry.h"

#include <cmath>

namespace BRIK
{

namespace
{

constexpr float kLineTolerance = 0.01f;
constexpr float kParallelTolerance = 0.001f;

// Expects unit vectors; opposite directions count as parallel too. A dot product of -0.9995 is
// 0.0005 away from -1 and passes, 0.998 is 0.002 away from 1 and fails.
bool Parallel(const Vector3& a, const Vector3& b)
{
    const float dot = a.Dot(b);
    return std::fabs(dot - 1.0f) < kParallelTolerance || std::fabs(dot + 1.0f) < kParallelTolerance;
}

Vector3 UnitPerpendicular(const Vector3& axis)
{
    return axis.Perpendicular().Normalized();
}

} // namespace

bool JointFrame::Combine(int32_t& type, JointFrame& sideA, JointFrame& sideB, int32_t newType,
                         const JointFrame& newA, const JointFrame& newB)
{
    if (newType == kRigid)
        return false;
    switch (type)
    {
    case kHinge:
        if (newType == kHinge)
            return LinesCoincide(sideA.anchor, sideA.axis, newA.anchor, newA.axis, kLineTolerance);
        if (newType == kSlider)
            return false;
        // A ball leaves the hinge free only if it sits on the hinge's line.
        if (newType == kBall)
            return IsPointNearLine(sideA.anchor, sideA.axis, newA.anchor, kLineTolerance);
        return true;
    case kSlider:
        if (newType == kSlider)
            return Parallel(sideA.axis, newA.axis);
        return newType != kHinge && newType != kBall;
    case kBall:
        if (newType == kHinge)
        {
            // The same test with the roles swapped: the existing ball must lie on the new hinge's
            // line, and the hinge, being the tighter joint, then replaces it.
            if (!IsPointNearLine(newA.anchor, newA.axis, sideA.anchor, kLineTolerance))
                return false;
            type = kHinge;
            sideA = newA;
            sideB = newB;
            return true;
        }
        if (newType == kSlider)
            return false;
        if (newType == kBall)
        {
            // Two balls make a hinge through both anchors.
            type = kHinge;
            // Each side gets its axis from its own two anchors, so both frames describe the same
            // line in their own coordinates. The first anchors stay as the hinge's anchors.
            sideA.axis = (newA.anchor - sideA.anchor).Normalized();
            sideA.direction = UnitPerpendicular(sideA.axis);
            sideB.axis = (newB.anchor - sideB.anchor).Normalized();
            sideB.direction = UnitPerpendicular(sideB.axis);
            return true;
        }
        return true;
    default:
        return true;
    }
}

} // namespace BRIK
