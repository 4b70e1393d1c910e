#pragma once

#include "bricklib/BaseBrickPhysicsConnection.h"
#include "bricklib/PhysicsSliderConnection.h"

namespace BRIK
{

// A joint sliding along a direction. It builds no kit constraint and never slides: it always counts as
// joined and built, and only a negligible move succeeds.
class HavokPhysicsSliderConnection : public BaseBrickPhysicsConnection<PhysicsSliderConnection>
{
public:
    HavokPhysicsSliderConnection(PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA,
                                 const Vector3* pivotA, PhysicsRigidElement* b, const Vector3* axisB,
                                 const Vector3* perpendicularB, const Vector3* pivotB)
        : BaseBrickPhysicsConnection(PhysicsSliderConnectionInterfaceId(), a, axisA, perpendicularA, pivotA,
                                     b, axisB, perpendicularB, pivotB)
    {
    }

    int32_t GetKind() const override { return PhysicsConnection::kSlider; }
    bool MoveTo(float) override { return false; }
    // Distances below 0.025 either way succeed; nothing moves.
    bool MoveBy(bool, float distance) override { return distance < 0.025f && distance > -0.025f; }
    float GetPosition() override { return 0.0f; }
    float GetLimit(bool) override { return 0.0f; }
};

} // namespace BRIK
