/*
 * Represents a cylinder between two points as a Bullet compound with one child, turned onto the
 * segment and centred on its middle.
 */
#include "platform/physics/hkpCylinderShape.h"

#include "BulletConvert.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>

#include <memory>

namespace
{
// Bullet's cylinder stands along y about the origin; a one-child compound places it on the segment.
class PlacedCylinder : public btCompoundShape
{
public:
    PlacedCylinder(const btVector3& a, const btVector3& b, float radius, float margin)
        : btCompoundShape(false, 1)
    {
        const btVector3 axis = b - a;
        const float halfLength = axis.length() * 0.5f;
        // Bullet takes the margin off the half extents it is given, so it is added here: radius 1
        // with margin 0.05 passes 1.05 and keeps a core of 1.
        m_cylinder = std::make_unique<btCylinderShape>(
            btVector3(radius + margin, halfLength + margin, radius + margin));
        m_cylinder->setMargin(margin);
        btQuaternion turn = btQuaternion::getIdentity();
        // Equal end points have no direction to normalise, so the cylinder then stays along y.
        if (halfLength > 0.0f)
            turn = shortestArcQuat(btVector3(0, 1, 0), axis.normalized());
        addChildShape(btTransform(turn, (a + b) * 0.5f), m_cylinder.get());
    }

private:
    // A Bullet compound does not own its children, so the cylinder is held here.
    std::unique_ptr<btCylinderShape> m_cylinder;
};
} // namespace

hkpCylinderShape::hkpCylinderShape(const hkVector4& vertexA, const hkVector4& vertexB, float cylinderRadius,
                                   float convexRadius)
    : hkpConvexShape(hkpShapeType::CYLINDER, convexRadius), m_vertices{vertexA, vertexB},
      m_cylinderRadius(cylinderRadius)
{
    setBulletShape(new PlacedCylinder(ToBullet(vertexA), ToBullet(vertexB), cylinderRadius, convexRadius));
}
