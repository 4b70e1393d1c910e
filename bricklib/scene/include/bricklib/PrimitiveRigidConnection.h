#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/ConnectionTypes.h"
#include "bricklib/JointFrame.h"
#include "bricklib/Object.h"

#include <cstdint>

namespace BRIK
{

class PrimitiveConnection;
class PrimitiveRigidElement;
class RigidConnection;

// The joint between two primitive rigid elements, made of the primitive connections between their
// elements. It lives exactly as long as the entries of its two ends' connection maps; frames are in each
// end's own coordinates.
class PrimitiveRigidConnection : public Object
{
public:
    // Between the primitive rigid elements of the first member's elements: enters itself in both ends'
    // maps, takes the member and computes its joint.
    explicit PrimitiveRigidConnection(PrimitiveConnection* first);

    // Takes a further member (once); true when the joint type changed.
    bool AddPrimitiveConnection(PrimitiveConnection* member);
    // True when the connection destroyed itself because no member is left.
    bool RemovePrimitiveConnection(PrimitiveConnection* member);
    // Takes every member of another connection between the same two ends, which is destroyed; true when
    // the joint type changed.
    bool Absorb(PrimitiveRigidConnection* other);
    // Moves the connection to new ends (one end merged into another element) and recomputes the joint.
    void SetEnds(PrimitiveRigidElement* a, PrimitiveRigidElement* b);
    // Leaves the members, the owning rigid connection and both ends' maps.
    void Destroy();
    // Type, frames and kept records from the members, each seen from this connection's side A.
    void UpdateJoint();
    bool IsRigid() const { return jointType == JointFrame::kRigid; }
    // The end that is not the given one.
    PrimitiveRigidElement* GetOtherEnd(const PrimitiveRigidElement* end) const
    {
        return end == endA ? endB : endA;
    }

    BasicArray<PrimitiveConnection*> members;
    PrimitiveRigidElement* endA = nullptr;
    PrimitiveRigidElement* endB = nullptr;
    JointFrame frameA;
    JointFrame frameB;
    RigidConnection* owner = nullptr;
    int32_t jointType = JointFrame::kRigid;
    BasicArray<JointDescription> infoRecords;

private:
    // The member's frames as seen from this connection's side A, each in its end's coordinates.
    void MemberFrames(const PrimitiveConnection& member, JointFrame& sideA, JointFrame& sideB) const;
    void ChangedJoint(int32_t before);
};

} // namespace BRIK
