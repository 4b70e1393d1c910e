/*
 * Gathers the primitive connections between two primitive rigid elements into one joint. The
 * members' frames are carried into the coordinates of the two ends and combined one by one, much
 * as PrimitiveConnection combines its field pairs one level below. Removing or absorbing members
 * passes a changed joint type on to the owning rigid connection, while AddPrimitiveConnection only
 * returns whether the type changed. Destroy lets go of the members, the owner and the ends, in
 * that order.
 */
#include "bricklib/PrimitiveRigidConnection.h"

#include "bricklib/PrimitiveConnection.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RefPointer.h"
#include "bricklib/RigidConnection.h"

#include "ConnectionEnds.h"

namespace BRIK
{

namespace
{

// A record of the member's side carried into its primitive rigid element's coordinates.
void CarrySide(const Matrix3D& m, const Vector3& axis, const Vector3& direction, const Vector3& anchor,
               Vector3& outAxis, Vector3& outDirection, Vector3& outAnchor)
{
    outAxis = m.TransformVector(axis);
    outDirection = m.TransformVector(direction);
    outAnchor = m.TransformPoint(anchor);
}

} // namespace

// Both elements must already belong to primitive rigid elements, since each end files the
// connection under the opposite one.
PrimitiveRigidConnection::PrimitiveRigidConnection(PrimitiveConnection* first)
    : endA(first->elementA->primitiveRigidElement), endB(first->elementB->primitiveRigidElement)
{
    endA->connections[endB] = this;
    endB->connections[endA] = this;
    members.push_back(first);
    first->owner = this;
    UpdateJoint();
}

void PrimitiveRigidConnection::MemberFrames(const PrimitiveConnection& member, JointFrame& sideA,
                                            JointFrame& sideB) const
{
    // A member's element A may lie on endB. The two frames are then exchanged, so that sideA is in
    // endA's coordinates for each member.
    const bool sameSides = member.elementA->primitiveRigidElement == endA;
    const PrimitiveElement* onA = sameSides ? member.elementA : member.elementB;
    const PrimitiveElement* onB = sameSides ? member.elementB : member.elementA;
    sideA = member.GetFrame(sameSides).Transformed(onA->transform);
    sideB = member.GetFrame(!sameSides).Transformed(onB->transform);
}

void PrimitiveRigidConnection::UpdateJoint()
{
    infoRecords.clear();
    if (members.empty())
        return;
    // A rigid member counts as JointFrame::kRigid, whatever its jointType holds.
    jointType = members.front()->IsRigid() ? JointFrame::kRigid : members.front()->jointType;
    if (jointType == JointFrame::kRigid)
        return;
    MemberFrames(*members.front(), frameA, frameB);
    for (size_t i = 1; i < members.size(); ++i)
    {
        const PrimitiveConnection& member = *members[i];
        JointFrame newA, newB;
        MemberFrames(member, newA, newB);
        const int32_t newType = member.IsRigid() ? JointFrame::kRigid : member.jointType;
        // A member that does not fit the joint so far makes the whole connection rigid, and no
        // records are carried over.
        if (!JointFrame::Combine(jointType, frameA, frameB, newType, newA, newB))
        {
            jointType = JointFrame::kRigid;
            return;
        }
    }
    for (const PrimitiveConnection* member : members)
    {
        const bool sameSides = member->elementA->primitiveRigidElement == endA;
        const Matrix3D& a = member->elementA->transform;
        const Matrix3D& b = member->elementB->transform;
        for (const JointDescription& record : member->infoRecords)
        {
            // Starting from a copy keeps the attributes that do not depend on a side; only the
            // vectors are replaced.
            JointDescription own = record;
            own.keepRecord = true;
            JointDescription& onA = own;
            if (sameSides)
            {
                CarrySide(a, record.ownAxis, record.ownDirection, record.ownAnchor, onA.ownAxis,
                          onA.ownDirection, onA.ownAnchor);
                CarrySide(b, record.otherAxis, record.otherDirection, record.otherAnchor, onA.otherAxis,
                          onA.otherDirection, onA.otherAnchor);
            }
            else
            {
                // The member runs the other way round, so its other side lies on endA and becomes
                // the own side of the copy.
                CarrySide(b, record.otherAxis, record.otherDirection, record.otherAnchor, onA.ownAxis,
                          onA.ownDirection, onA.ownAnchor);
                CarrySide(a, record.ownAxis, record.ownDirection, record.ownAnchor, onA.otherAxis,
                          onA.otherDirection, onA.otherAnchor);
            }
            infoRecords.push_back(own);
        }
    }
}

void PrimitiveRigidConnection::ChangedJoint(int32_t before)
{
    // The owner hears only of a new type, not of frames that moved under the same type.
    if (jointType != before && owner)
        owner->UpdateJoint();
}

bool PrimitiveRigidConnection::AddPrimitiveConnection(PrimitiveConnection* member)
{
    // A member that is already listed is not added twice, but the joint is still recomputed, since
    // the member's own joint may have changed.
    if (member->owner != this)
    {
        members.push_back(member);
        member->owner = this;
    }
    const int32_t before = jointType;
    UpdateJoint();
    return jointType != before;
}

bool PrimitiveRigidConnection::RemovePrimitiveConnection(PrimitiveConnection* member)
{
    member->owner = nullptr;
    auto found = members.Find(member);
    // The last member may move into the gap, so a different member can come first and set the
    // starting frames.
    if (found != members.end())
        members.EraseUnordered(found);
    if (members.empty())
    {
        // Without members there is no joint to hold, and true tells the caller that this
        // connection has left its ends and its owner.
        Destroy();
        return true;
    }
    const int32_t before = jointType;
    UpdateJoint();
    ChangedJoint(before);
    return false;
}

bool PrimitiveRigidConnection::Absorb(PrimitiveRigidConnection* other)
{
    // Destroy takes the other connection out of its ends, which may hold the last references to
    // it.
    const RefPointer<PrimitiveRigidConnection> hold(other);
    for (PrimitiveConnection* member : other->members)
    {
        members.push_back(member);
        member->owner = this;
    }
    // Must come before Destroy, which would otherwise reset the owner of the members that have
    // just moved here.
    other->members.clear();
    other->Destroy();
    const int32_t before = jointType;
    UpdateJoint();
    ChangedJoint(before);
    return jointType != before;
}

void PrimitiveRigidConnection::SetEnds(PrimitiveRigidElement* a, PrimitiveRigidElement* b)
{
    // Refiling takes this connection out of its old ends, so it is kept alive until the joint is
    // recomputed.
    const RefPointer<PrimitiveRigidConnection> hold(this);
    PrimitiveRigidElement* oldA = endA;
    PrimitiveRigidElement* oldB = endB;
    endA = a;
    endB = b;
    FileUnderNewEnds(this, oldA, oldB, a, b);
    // MemberFrames compares each member's primitive rigid element with endA, so the new ends must
    // be set and the elements already assigned to them.
    UpdateJoint();
}

void PrimitiveRigidConnection::Destroy()
{
    const RefPointer<PrimitiveRigidConnection> hold(this);
    for (PrimitiveConnection* member : members)
        member->owner = nullptr;
    members.clear();
    if (RigidConnection* rigid = owner)
    {
        // Cleared before the call, so that the owner no longer appears as such while it removes
        // this connection.
        owner = nullptr;
        rigid->RemovePrimitiveRigidConnection(this);
    }
    PrimitiveRigidElement* a = endA;
    PrimitiveRigidElement* b = endB;
    // The ends are already null while the connection is being removed from them; the local copies
    // say where to remove it.
    endA = endB = nullptr;
    RemoveFromEnds(a, b);
}

} // namespace BRIK
