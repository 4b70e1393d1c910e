#pragma once

#include "bricklib/HavokPoolGeometry.h"
#include "bricklib/PhysicsGeometryBox.h"
#include "bricklib/Vector3.h"

namespace BRIK
{

// A box solid over kit box shapes whose convex radius is 0.0005, so the rounded shell adds at most half a
// thousandth of a unit.
class HavokPhysicsGeometryBox : public HavokPoolGeometry<PhysicsGeometryBox>
{
public:
    static constexpr float kConvexRadius = 0.0005f;

    explicit HavokPhysicsGeometryBox(const Vector3& halfExtents);
    int32_t QueryInterface(const InterfaceId& id, void** out) override;
};

} // namespace BRIK
