#include "bricklib/PrimitiveConnection.h"

#include "bricklib/ConnectionField.h"
#include "bricklib/LineGeometry.h"
#include "bricklib/PrimitiveConnectionInfo.h"
#include "bricklib/PrimitiveElement.h"

#include <cmath>
#include <utility>

namespace BRIK
{

namespace
{

constexpr float kLineTolerance = 0.01f;
constexpr float kParallelTolerance = 0.001f;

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

PrimitiveConnection::PrimitiveConnection(const PrimitiveConnectionInfo& info,
                                         const JointDescription& attributes)
    : elementA(info.elementA), elementB(info.elementB)
{
    elementA->connections[elementB] = this;
    elementB->connections[elementA] = this;
    AppendPair(info, attributes);
    UpdateJoint();
}

void PrimitiveConnection::AppendPair(const PrimitiveConnectionInfo& info, const JointDescription& attributes)
{
    Connection pair;
    pair.fieldA = info.fieldA;
    pair.fieldB = info.fieldB;
    pair.cellPairs = info.pairs;
    pair.attributes = attributes;
    fieldPairs.push_back(std::move(pair));
}

bool PrimitiveConnection::AddFieldPair(const PrimitiveConnectionInfo& info,
                                       const JointDescription& attributes)
{
    AppendPair(info, attributes);
    if (info.elementA != elementA)
    {
        // Found from the other side: stored as seen from element A.
        Connection& pair = fieldPairs.back();
        std::swap(pair.fieldA, pair.fieldB);
        for (PointPair& cells : pair.cellPairs)
            std::swap(cells.first, cells.second);
        JointDescription& joint = pair.attributes;
        std::swap(joint.ownAxis, joint.otherAxis);
        std::swap(joint.ownDirection, joint.otherDirection);
        std::swap(joint.ownAnchor, joint.otherAnchor);
    }
    const int32_t before = jointType;
    UpdateJoint();
    return jointType != before;
}

int32_t PrimitiveConnection::PairJointType(const Connection& pair) const
{
    switch (pair.fieldA->GetFamily())
    {
    case ConnectionFieldFamily::Planar:
    case ConnectionFieldFamily::Axle:
        return pair.fieldA->IsRigid(*pair.fieldB, pair.cellPairs) ? kRigid : kHinge;
    case ConnectionFieldFamily::Hinge:
        return kHinge;
    case ConnectionFieldFamily::Ball:
        return kBall;
    case ConnectionFieldFamily::Rail:
        return kSlider;
    default:
        return kRigid;
    }
}

void PrimitiveConnection::PairFrames(const Connection& pair, Frame& sideA, Frame& sideB) const
{
    pair.fieldA->GetConnectionFrame(true, *pair.fieldB, pair.cellPairs, sideA.axis, sideA.direction,
                                    sideA.anchor);
    if (pair.fieldA->GetFamily() != ConnectionFieldFamily::Axle)
    {
        pair.fieldA->GetConnectionFrame(false, *pair.fieldB, pair.cellPairs, sideB.axis, sideB.direction,
                                        sideB.anchor);
        return;
    }
    // An axle's partner side is its own frame carried into element B's coordinates.
    Matrix3D worldA, worldB;
    elementA->GetWorldTransform(worldA);
    elementB->GetWorldTransform(worldB);
    Matrix3D aInB = worldA;
    if (!Matrix3D::MakeRelative(worldB, aInB))
        aInB = worldA;
    sideB.axis = aInB.TransformVector(sideA.axis);
    sideB.direction = aInB.TransformVector(sideA.direction);
    sideB.anchor = aInB.TransformPoint(sideA.anchor);
}

bool PrimitiveConnection::Combine(int32_t newType, const Frame& newA, const Frame& newB)
{
    if (newType == kRigid)
        return false;
    switch (jointType)
    {
    case kHinge:
        if (newType == kHinge)
            return LinesCoincide(anchorA, axisA, newA.anchor, newA.axis, kLineTolerance);
        if (newType == kSlider)
            return false;
        if (newType == kBall)
            return IsPointNearLine(anchorA, axisA, newA.anchor, kLineTolerance);
        return true;
    case kSlider:
        if (newType == kSlider)
            return Parallel(axisA, newA.axis);
        return newType != kHinge && newType != kBall;
    case kBall:
        if (newType == kHinge)
        {
            if (!IsPointNearLine(newA.anchor, newA.axis, anchorA, kLineTolerance))
                return false;
            jointType = kHinge;
            axisA = newA.axis;
            directionA = newA.direction;
            anchorA = newA.anchor;
            axisB = newB.axis;
            directionB = newB.direction;
            anchorB = newB.anchor;
            return true;
        }
        if (newType == kSlider)
            return false;
        if (newType == kBall)
        {
            // Two balls make a hinge through both anchors.
            jointType = kHinge;
            axisA = (newA.anchor - anchorA).Normalized();
            directionA = UnitPerpendicular(axisA);
            axisB = (newB.anchor - anchorB).Normalized();
            directionB = UnitPerpendicular(axisB);
            return true;
        }
        return true;
    default:
        return true;
    }
}

void PrimitiveConnection::UpdateJoint()
{
    infoRecords.clear();
    if (lockMode != 0)
    {
        // A locked joint is not computed: it holds rigidly.
        jointType = kRigid;
        return;
    }
    if (fieldPairs.empty())
        return;
    jointType = PairJointType(fieldPairs.front());
    if (jointType == kRigid)
        return;
    Frame sideA, sideB;
    PairFrames(fieldPairs.front(), sideA, sideB);
    axisA = sideA.axis;
    directionA = sideA.direction;
    anchorA = sideA.anchor;
    axisB = sideB.axis;
    directionB = sideB.direction;
    anchorB = sideB.anchor;
    for (size_t i = 1; i < fieldPairs.size(); ++i)
    {
        Frame newA, newB;
        PairFrames(fieldPairs[i], newA, newB);
        if (!Combine(PairJointType(fieldPairs[i]), newA, newB))
        {
            jointType = kRigid;
            return;
        }
    }
    for (const Connection& pair : fieldPairs)
        if (pair.attributes.keepRecord)
            infoRecords.push_back(pair.attributes);
}

} // namespace BRIK
