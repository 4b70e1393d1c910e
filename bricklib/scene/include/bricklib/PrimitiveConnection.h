#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/ConnectionTypes.h"
#include "bricklib/HugePagePool.h"
#include "bricklib/JointFrame.h"
#include "bricklib/Object.h"
#include "bricklib/Vector3.h"

#include <cstdint>

namespace BRIK
{

class ConnectionField;
class PrimitiveElement;
class PrimitiveRigidConnection;
struct PrimitiveConnectionInfo;

// The joint between two primitive elements: every engaged pair of their connection fields, combined into
// one joint type and frame. It stands in both elements' connection maps.
class PrimitiveConnection : public Object, public HugePageObject
{
public:
    // Joint types.
    static constexpr int32_t kRigid = 0;
    static constexpr int32_t kHinge = 1;
    static constexpr int32_t kSlider = 2;
    static constexpr int32_t kBall = 5;
    // The lock mode the insertion rule and the manipulators use.
    static constexpr int32_t kLocked = 2;

    // One engaged field pair, field A of element A.
    struct Connection
    {
        ConnectionField* fieldA = nullptr;
        ConnectionField* fieldB = nullptr;
        PointPairList cellPairs;
        JointDescription attributes;
    };

    // Registers itself in both elements' maps and computes its joint.
    PrimitiveConnection(const PrimitiveConnectionInfo& info, const JointDescription& attributes);

    // A further pair between the same two elements, possibly found from B's side; true when the joint type
    // changed.
    bool AddFieldPair(const PrimitiveConnectionInfo& info, const JointDescription& attributes);
    // Type, frames and kept records from the field pairs; nothing while locked.
    void UpdateJoint();
    bool IsRigid() const { return lockMode != 0 || jointType == kRigid; }
    // Side A's frame (in element A's coordinates) or side B's.
    JointFrame GetFrame(bool sideA) const
    {
        return sideA ? JointFrame{axisA, directionA, anchorA} : JointFrame{axisB, directionB, anchorB};
    }

    BasicArray<Connection> fieldPairs;
    PrimitiveElement* elementA = nullptr;
    PrimitiveElement* elementB = nullptr;
    Vector3 axisA{0, 0, 0}, directionA{0, 0, 0}, anchorA{0, 0, 0};
    Vector3 axisB{0, 0, 0}, directionB{0, 0, 0}, anchorB{0, 0, 0};
    PrimitiveRigidConnection* owner = nullptr;
    int32_t jointType = kRigid;
    BasicArray<JointDescription> infoRecords;
    int32_t lockMode = 0;

private:
    using Frame = JointFrame;

    void AppendPair(const PrimitiveConnectionInfo& info, const JointDescription& attributes);
    int32_t PairJointType(const Connection& pair) const;
    void PairFrames(const Connection& pair, Frame& sideA, Frame& sideB) const;
    // The combining rule: false when the joint becomes rigid.
    bool Combine(int32_t newType, const Frame& newA, const Frame& newB);
    void SetFrames(const Frame& sideA, const Frame& sideB);
};

} // namespace BRIK
