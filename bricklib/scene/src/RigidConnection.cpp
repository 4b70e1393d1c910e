/*
 * Ties two rigid elements together with a single physics joint that stands for all the primitive
 * rigid connections between them. The members' joint types and frames are combined into one type
 * and one pair of frames, and a joint is made, kept or dropped to match. Springs from the members'
 * records are put on that joint and have to be registered again whenever it or the members change.
 * The connection is filed in the maps of both its ends, so methods that change those entries first
 * take a reference to themselves.
 */
#include "bricklib/RigidConnection.h"

#include "bricklib/BrickPhysics.h"
#include "bricklib/PhysicsBallConnection.h"
#include "bricklib/PhysicsHingeConnection.h"
#include "bricklib/PhysicsSliderConnection.h"
#include "bricklib/PrimitiveRigidConnection.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidElement.h"
#include "bricklib/Scene.h"

#include "ConnectionEnds.h"

namespace BRIK
{

namespace
{

// A rigid type falls to the default and gives null, since two elements that cannot move against
// each other get no joint. A joint that is returned carries a creation reference, which the caller
// releases once its own pointer holds it.
PhysicsConnection* CreatePhysicsConnection(BrickPhysics& physics, int32_t type, PhysicsRigidElement* a,
                                           const JointFrame& sideA, PhysicsRigidElement* b,
                                           const JointFrame& sideB)
{
    switch (type)
    {
    case JointFrame::kHinge:
        return physics.CreateHingeConnection(a, &sideA.axis, &sideA.direction, &sideA.anchor, b, &sideB.axis,
                                             &sideB.direction, &sideB.anchor);
    case JointFrame::kSlider:
        return physics.CreateSliderConnection(a, &sideA.axis, &sideA.direction, &sideA.anchor, b, &sideB.axis,
                                              &sideB.direction, &sideB.anchor);
    case JointFrame::kBall:
        return physics.CreateBallConnection(a, &sideA.axis, &sideA.direction, &sideA.anchor, b, &sideB.axis,
                                            &sideB.direction, &sideB.anchor);
    default:
        return nullptr;
    }
}

} // namespace

// Takes down the type and both local frames of the live joint, for RebuildPhysicsConnection to use
// later. The connection must have a joint at this point, because the pointer is used unchecked.
RigidConnection::PhysicsConnectionInfo::PhysicsConnectionInfo(RigidConnection* connection_)
    : connection(connection_)
{
    PhysicsConnection* physics = connection->physicsConnection.Get();
    jointType = physics->GetKind();
    physics->GetLocalFrame(true, &axisA, &directionA, &anchorA);
    physics->GetLocalFrame(false, &axisB, &directionB, &anchorB);
}

// Both ends of the first member must already lie in rigid elements. Filing the connection at both
// ends lets RigidElement::Connect find it from either side.
RigidConnection::RigidConnection(PrimitiveRigidConnection* first)
    : endA(first->endA->rigidElement), endB(first->endB->rigidElement)
{
    endA->connections[endB] = this;
    endB->connections[endA] = this;
    members.push_back(first);
    first->owner = this;
    UpdateJoint();
}

// A member may run the other way round than this connection. If its end B lies in our end A, its
// frameB becomes sideA, moved by that end's transformation into the rigid element's space, and
// frameA becomes sideB.
void RigidConnection::MemberFrames(const PrimitiveRigidConnection& member, JointFrame& sideA,
                                   JointFrame& sideB) const
{
    const bool sameSides = member.endA->rigidElement == endA;
    const PrimitiveRigidElement* onA = sameSides ? member.endA : member.endB;
    const PrimitiveRigidElement* onB = sameSides ? member.endB : member.endA;
    sideA = (sameSides ? member.frameA : member.frameB).Transformed(onA->transformation);
    sideB = (sameSides ? member.frameB : member.frameA).Transformed(onB->transformation);
}

void RigidConnection::ReleasePhysicsConnection()
{
    // The spring ids belong to the joint being dropped and go with it; otherwise they would later
    // be removed from a new joint that never gave them out.
    physicsConnection = nullptr;
    auxiliaryRecords.clear();
}

// Makes the joint again from recorded frames instead of working them out from the members. Without
// a scene, physics or a body at either end, the connection is left with no joint.
void RigidConnection::RebuildPhysicsConnection(const PhysicsConnectionInfo& recorded)
{
    ReleasePhysicsConnection();
    Scene* scene = endA ? endA->GetScene() : nullptr;
    if (!scene || !scene->brickPhysics || !endA->body || !endB || !endB->body)
        return;
    physicsConnection = CreatePhysicsConnection(
        *scene->brickPhysics, recorded.jointType, endA->body.Get(),
        JointFrame{recorded.axisA, recorded.directionA, recorded.anchorA}, endB->body.Get(),
        JointFrame{recorded.axisB, recorded.directionB, recorded.anchorB});
    if (!physicsConnection)
        return;
    physicsConnection->Release(); // the creation reference is the pointer's own
    RegisterAuxiliaryRecords();
}

// Starts from the first member's type and frames and narrows them with each further member. Once
// the type is rigid nothing can loosen it, so the loop stops there. No members at all also counts
// as rigid.
void RigidConnection::UpdateJoint()
{
    int32_t type = JointFrame::kRigid;
    if (!members.empty())
    {
        type = members.front()->jointType;
        if (type != JointFrame::kRigid)
            MemberFrames(*members.front(), frameA, frameB);
        for (size_t i = 1; i < members.size() && type != JointFrame::kRigid; ++i)
        {
            JointFrame newA, newB;
            MemberFrames(*members[i], newA, newB);
            // Members whose motions cannot be combined lock each other, so a hinge beside a second
            // hinge that Combine refuses makes the whole connection rigid.
            if (!JointFrame::Combine(type, frameA, frameB, members[i]->jointType, newA, newB))
                type = JointFrame::kRigid;
        }
    }
    // A joint of the right type is kept, and just its springs are renewed below. When the type
    // differs, the old joint goes first, and a new one follows if physics and both bodies exist.
    if (type != GetJointType())
    {
        ReleasePhysicsConnection();
        Scene* scene = endA ? endA->GetScene() : nullptr;
        if (scene && scene->brickPhysics && endA->body && endB && endB->body)
        {
            physicsConnection = CreatePhysicsConnection(*scene->brickPhysics, type, endA->body.Get(), frameA,
                                                        endB->body.Get(), frameB);
            if (physicsConnection)
                physicsConnection->Release(); // the creation reference is the pointer's own
        }
    }
    if (physicsConnection)
        RegisterAuxiliaryRecords();
}

// Needs a live joint. Springs from an earlier call are removed by id first, so calling this
// repeatedly does not pile them up.
void RigidConnection::RegisterAuxiliaryRecords()
{
    for (int32_t id : auxiliaryRecords)
        physicsConnection->RemoveSpring(id);
    auxiliaryRecords.clear();
    for (const PrimitiveRigidConnection* member : members)
    {
        const bool sameSides = member->endA->rigidElement == endA;
        const Matrix3D& a = member->endA->transformation;
        const Matrix3D& b = member->endB->transformation;
        for (const JointDescription& record : member->infoRecords)
        {
            const JointFrame ownSide =
                JointFrame{record.ownAxis, record.ownDirection, record.ownAnchor}.Transformed(a);
            const JointFrame otherSide =
                JointFrame{record.otherAxis, record.otherDirection, record.otherAnchor}.Transformed(b);
            // Own and other follow the member's ends, while the joint wants its own A side first,
            // so a reversed member has its two sides exchanged.
            const JointFrame& onA = sameSides ? ownSide : otherSide;
            const JointFrame& onB = sameSides ? otherSide : ownSide;
            const Vector3 description[8] = {
                onA.axis,   onA.direction,         onA.anchor,           onB.axis, onB.direction,
                onB.anchor, record.passThrough[0], record.passThrough[1]};
            auxiliaryRecords.push_back(physicsConnection->AddSpring(description));
        }
    }
}

// A member that already has an owner is not listed a second time, but the joint is still brought
// up to date. Returns true if the type changed or a joint appeared or vanished.
bool RigidConnection::AddPrimitiveRigidConnection(PrimitiveRigidConnection* member)
{
    if (!member->owner)
    {
        members.push_back(member);
        member->owner = this;
    }
    const int32_t before = GetJointType();
    const bool hadPhysics = physicsConnection.Get() != nullptr;
    UpdateJoint();
    return GetJointType() != before || hadPhysics != (physicsConnection.Get() != nullptr);
}

// Returns true when the last member has gone and the connection destroyed itself, so the caller
// should then drop it.
bool RigidConnection::RemovePrimitiveRigidConnection(PrimitiveRigidConnection* member)
{
    member->owner = nullptr;
    auto found = members.Find(member);
    if (found != members.end())
        members.EraseUnordered(found);
    if (!members.empty())
    {
        UpdateJoint();
        return false;
    }
    Destroy();
    return true;
}

bool RigidConnection::Absorb(RigidConnection* other)
{
    const RefPointer<RigidConnection> hold(other);
    for (PrimitiveRigidConnection* member : other->members)
    {
        members.push_back(member);
        member->owner = this;
    }
    // The list must be empty before Destroy, which clears the owner of each listed member and
    // would undo the new ownership just set.
    other->members.clear();
    other->Destroy();
    const int32_t before = GetJointType();
    UpdateJoint();
    return GetJointType() != before;
}

// Members must already report a and b as their rigid elements, because MemberFrames tells the
// sides apart by comparing with endA.
void RigidConnection::SetEnds(RigidElement* a, RigidElement* b)
{
    const RefPointer<RigidConnection> hold(this);
    RigidElement* oldA = endA;
    RigidElement* oldB = endB;
    endA = a;
    endB = b;
    FileUnderNewEnds(this, oldA, oldB, a, b);
    if (!physicsConnection)
        return;
    UpdateJoint();
    // UpdateJoint may have dropped the joint, so it is checked again before the bodies are
    // switched.
    if (!physicsConnection)
        return;
    physicsConnection->Reattach(a->body.Get(), &frameA.axis, &frameA.direction, &frameA.anchor, b->body.Get(),
                                &frameB.axis, &frameB.direction, &frameB.anchor);
    RegisterAuxiliaryRecords();
}

void RigidConnection::Destroy()
{
    const RefPointer<RigidConnection> hold(this);
    // Members without an owner can be taken up again: RigidElement::Split connects just those
    // joints that have none.
    for (PrimitiveRigidConnection* member : members)
        member->owner = nullptr;
    members.clear();
    ReleasePhysicsConnection();
    RigidElement* a = endA;
    RigidElement* b = endB;
    endA = endB = nullptr;
    RemoveFromEnds(a, b);
}

} // namespace BRIK
