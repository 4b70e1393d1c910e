/*
 * Wraps a Havok sphere shape of the given radius and passes interface queries to the shared
 * geometry code with the sphere id.
 */
#include "bricklib/HavokPhysicsGeometrySphere.h"

#include "bricklib/InterfaceId.h"

#include "platform/physics/hkpSphereShape.h"

namespace BRIK
{

HavokPhysicsGeometrySphere::HavokPhysicsGeometrySphere(float radius)
    : HavokPoolGeometry(new hkpSphereShape(radius))
{
}

int32_t HavokPhysicsGeometrySphere::QueryInterface(const InterfaceId& id, void** out)
{
    return AnswerGeometryQuery(PhysicsGeometrySphereInterfaceId(), id, out);
}

} // namespace BRIK
