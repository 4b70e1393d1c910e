#pragma once

#include "bricklib/HavokPoolGeometry.h"
#include "bricklib/PhysicsGeometrySphere.h"

namespace BRIK
{

// A sphere solid over kit sphere shapes.
class HavokPhysicsGeometrySphere : public HavokPoolGeometry<PhysicsGeometrySphere>
{
public:
    explicit HavokPhysicsGeometrySphere(float radius);
    int32_t QueryInterface(const InterfaceId& id, void** out) override;
};

} // namespace BRIK
