/*
 * Wraps a Havok box shape made from half extents, so an extent of 1 spans 2 units, and answers
 * interface queries with the box id.
 */
#include "bricklib/HavokPhysicsGeometryBox.h"

#include "bricklib/InterfaceId.h"

#include "platform/physics/hkpBoxShape.h"

namespace BRIK
{

HavokPhysicsGeometryBox::HavokPhysicsGeometryBox(const Vector3& halfExtents)
    : HavokPoolGeometry(
          new hkpBoxShape(hkVector4(halfExtents.x, halfExtents.y, halfExtents.z), kConvexRadius))
{
}

int32_t HavokPhysicsGeometryBox::QueryInterface(const InterfaceId& id, void** out)
{
    return AnswerGeometryQuery(PhysicsGeometryBoxInterfaceId(), id, out);
}

} // namespace BRIK
