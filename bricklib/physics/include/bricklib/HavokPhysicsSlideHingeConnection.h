#pragma once

#include "bricklib/BaseBrickPhysicsConnection.h"
#include "bricklib/PhysicsSlideHingeConnection.h"

namespace BRIK
{

// A joint that both slides and turns. It builds no kit constraint and always counts as joined and built.
class HavokPhysicsSlideHingeConnection : public BaseBrickPhysicsConnection<PhysicsSlideHingeConnection>
{
public:
    HavokPhysicsSlideHingeConnection(PhysicsRigidElement* a, const Vector3* axisA,
                                     const Vector3* perpendicularA, const Vector3* pivotA,
                                     PhysicsRigidElement* b, const Vector3* axisB,
                                     const Vector3* perpendicularB, const Vector3* pivotB)
        : BaseBrickPhysicsConnection(PhysicsSlideHingeConnectionInterfaceId(), a, axisA, perpendicularA,
                                     pivotA, b, axisB, perpendicularB, pivotB)
    {
    }

    int32_t GetKind() const override { return PhysicsConnection::kSlideHinge; }
};

} // namespace BRIK
