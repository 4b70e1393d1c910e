#pragma once

#include "bricklib/InterfaceId.h"
#include "bricklib/PhysicsGeometryBox.h"
#include "bricklib/PhysicsGeometrySphere.h"
#include "bricklib/TestPhysicsCounted.h"
#include "bricklib/Vector3.h"

namespace BRIK::Testing
{

// A box or sphere of the physics double that keeps the size it was made with, so tests can tell which
// geometry a solid uses.
template <class Interface> class TestPhysicsGeometry : public TestPhysicsCounted<Interface>
{
public:
    TestPhysicsGeometry(std::shared_ptr<int32_t> ledger, const InterfaceId& kindId, const Vector3& size_)
        : TestPhysicsCounted<Interface>(std::move(ledger), {&PhysicsGeometryInterfaceId(), &kindId}),
          size(size_)
    {
    }

    // Half extents of a box; (radius, radius, radius) of a sphere.
    const Vector3 size;
};

using TestPhysicsGeometryBox = TestPhysicsGeometry<PhysicsGeometryBox>;
using TestPhysicsGeometrySphere = TestPhysicsGeometry<PhysicsGeometrySphere>;

} // namespace BRIK::Testing
