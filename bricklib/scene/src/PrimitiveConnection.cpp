/*
 * Joins two elements through one or more field pairs and works out the one joint that they allow
 * together. Pairs are stored as seen from element A. UpdateJoint starts with the type and frames
 * of the first pair and combines each later pair into them; a rigid first pair or a failed
 * combination makes the whole joint rigid. A lockMode other than 0 bypasses the calculation.
 */
#include "bricklib/PrimitiveConnection.h"

#include "bricklib/ConnectionField.h"
#include "bricklib/JointFrame.h"
#include "bricklib/PrimitiveConnectionInfo.h"
#include "bricklib/PrimitiveElement.h"

#include <utility>

namespace BRIK
{

PrimitiveConnection::PrimitiveConnection(const PrimitiveConnectionInfo& info,
                                         const JointDescription& attributes)
    : elementA(info.elementA), elementB(info.elementB)
{
    // Each element files the connection under its partner, so ConnectTo can find it and add
    // further field pairs instead of making a second connection.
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
        // The own values must belong to element A, because PrimitiveRigidConnection carries them
        // with element A's transform.
        JointDescription& joint = pair.attributes;
        std::swap(joint.ownAxis, joint.otherAxis);
        std::swap(joint.ownDirection, joint.otherDirection);
        std::swap(joint.ownAnchor, joint.otherAnchor);
    }
    const int32_t before = jointType;
    UpdateJoint();
    // Only a new type counts as a change; frames that moved under the same type return false.
    return jointType != before;
}

int32_t PrimitiveConnection::PairJointType(const Connection& pair) const
{
    switch (pair.fieldA->GetFamily())
    {
    case ConnectionFieldFamily::Planar:
    case ConnectionFieldFamily::Axle:
        // For these families the occupied cells decide whether the pair can still turn.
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
    // If no relative transform can be formed, element A's world transform is used alone.
    if (!Matrix3D::MakeRelative(worldB, aInB))
        aInB = worldA;
    sideB.axis = aInB.TransformVector(sideA.axis);
    sideB.direction = aInB.TransformVector(sideA.direction);
    sideB.anchor = aInB.TransformPoint(sideA.anchor);
}

bool PrimitiveConnection::Combine(int32_t newType, const Frame& newA, const Frame& newB)
{
    Frame sideA{axisA, directionA, anchorA};
    Frame sideB{axisB, directionB, anchorB};
    // The frames are worked on as copies and stored only on success, so a failed combination
    // leaves the members as they were.
    if (!JointFrame::Combine(jointType, sideA, sideB, newType, newA, newB))
        return false;
    SetFrames(sideA, sideB);
    return true;
}

void PrimitiveConnection::SetFrames(const Frame& sideA, const Frame& sideB)
{
    axisA = sideA.axis;
    directionA = sideA.direction;
    anchorA = sideA.anchor;
    axisB = sideB.axis;
    directionB = sideB.direction;
    anchorB = sideB.anchor;
}

void PrimitiveConnection::UpdateJoint()
{
    // Cleared ahead of the early returns, so a locked or rigid joint is left without records.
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
    SetFrames(sideA, sideB);
    for (size_t i = 1; i < fieldPairs.size(); ++i)
    {
        Frame newA, newB;
        PairFrames(fieldPairs[i], newA, newB);
        // A pair that does not fit the motion found so far ends the loop, and no records are
        // collected.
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
