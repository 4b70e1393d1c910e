#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/JointFrame.h"
#include "bricklib/Object.h"
#include "bricklib/PhysicsConnection.h"
#include "bricklib/RefPointer.h"

#include <cstdint>

namespace BRIK
{

class PrimitiveRigidConnection;
class RigidElement;

// The joint between two rigid elements, made of the primitive rigid connections between their members,
// with its physics connection while the combined joint is a hinge, slider or ball. It lives exactly as long
// as the entries of its two ends' connection maps.
class RigidConnection : public Object
{
public:
    // A rigid connection's physics joint as its physics connection reports it, kept while the bodies move
    // to another physics scene; side A in end A's body coordinates, side B in end B's.
    struct PhysicsConnectionInfo
    {
        // Only for a connection that has a physics connection.
        explicit PhysicsConnectionInfo(RigidConnection* connection_);

        RigidConnection* connection = nullptr;
        int32_t jointType = 0;
        Vector3 axisA{0, 0, 0}, anchorA{0, 0, 0}, axisB{0, 0, 0}, anchorB{0, 0, 0};
        Vector3 directionA{0, 0, 0}, directionB{0, 0, 0};
    };

    // Not yet in any structure.
    RigidConnection() = default;
    // Between the rigid elements of the first member's ends: enters itself in both ends' maps, takes the
    // member and computes its joint and physics connection.
    explicit RigidConnection(PrimitiveRigidConnection* first);

    // True when the joint type changed (a physics connection made or released counts as a change).
    bool AddPrimitiveRigidConnection(PrimitiveRigidConnection* member);
    // True when the connection destroyed itself because no member is left.
    bool RemovePrimitiveRigidConnection(PrimitiveRigidConnection* member);
    bool Absorb(RigidConnection* other);
    void SetEnds(RigidElement* a, RigidElement* b);
    // The combined joint, its physics connection and the auxiliary frame records.
    void UpdateJoint();
    void Destroy();
    // The physics connection's type, 0 without one.
    int32_t GetJointType() const { return physicsConnection ? physicsConnection->GetKind() : 0; }
    RigidElement* GetOtherEnd(const RigidElement* end) const { return end == endA ? endB : endA; }
    // Drops the physics connection with its auxiliary frame records.
    void ReleasePhysicsConnection();
    // A hinge, slider or ball physics connection between the ends' bodies from the recorded frames, with the
    // auxiliary frame records again; a record of another type leaves the connection without one.
    void RebuildPhysicsConnection(const PhysicsConnectionInfo& recorded);
    // The frame on the given end's side, in that end's coordinates.
    const JointFrame& GetFrameAt(const RigidElement* end) const { return end == endA ? frameA : frameB; }

    BasicArray<PrimitiveRigidConnection*> members;
    RigidElement* endA = nullptr;
    RigidElement* endB = nullptr;
    JointFrame frameA;
    JointFrame frameB;
    RefPointer<PhysicsConnection> physicsConnection;
    bool visited = false;
    // The ids the physics connection gave the auxiliary frame records.
    BasicArray<int32_t> auxiliaryRecords;

private:
    void MemberFrames(const PrimitiveRigidConnection& member, JointFrame& sideA, JointFrame& sideB) const;
    void RegisterAuxiliaryRecords();
};

} // namespace BRIK
