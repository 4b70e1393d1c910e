#pragma once

#include "bricklib/HavokShapeUserData.h"
#include "bricklib/Matrix3D.h"

#include <cstdint>

namespace BRIK
{

class HavokPhysicsGeometry;
class HavokPhysicsPrimitiveElement;

// One collision solid of a primitive element: the shared geometry at its placement in the brick's frame.
// Kit shapes made for the solid point to it, so a hit tells which solid of which brick was met. A copy
// takes its own reference to the geometry.
class HavokPhysicsPlacedGeometry : public HavokShapeUserData
{
public:
    HavokPhysicsPlacedGeometry(HavokPhysicsGeometry* geometry, const Matrix3D& placement, uint32_t index,
                               HavokPhysicsPrimitiveElement* owner);
    HavokPhysicsPlacedGeometry(const HavokPhysicsPlacedGeometry& other);
    HavokPhysicsPlacedGeometry& operator=(const HavokPhysicsPlacedGeometry& other);
    ~HavokPhysicsPlacedGeometry() override;

    Matrix3D placement;
    HavokPhysicsGeometry* geometry;
    // Part of the rigid element's body shape (from its next rebuild on).
    bool included = true;
    uint32_t index;
    HavokPhysicsPrimitiveElement* owner;
};

} // namespace BRIK
