#include "platform/physics/hkpCapsuleShape.h"

#include "BulletConvert.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>

namespace
{
// A capsule between two arbitrary points as Bullet's own capsule is made: the segment is the core and the
// radius the margin, so that shallow contacts are found by the distance between cores and only deep ones need a
// penetration search. (Bullet's capsule stands centred on an axis; ours may lie anywhere in its body.)
class SegmentCapsule final : public btConvexInternalShape
{
public:
    SegmentCapsule(const btVector3& a, const btVector3& b, btScalar radius) : m_ends{a, b}
    {
        m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
        m_collisionMargin = radius;
        m_implicitShapeDimensions = btVector3(radius, radius, radius);
    }

    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override
    {
        return Core(0).dot(direction) >= Core(1).dot(direction) ? Core(0) : Core(1);
    }

    void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions, btVector3* out,
                                                           int count) const override
    {
        for (int i = 0; i < count; ++i)
        {
            out[i] = localGetSupportingVertexWithoutMargin(directions[i]);
        }
    }

    void getAabb(const btTransform& transform, btVector3& aabbMin, btVector3& aabbMax) const override
    {
        const btVector3 a = transform(Core(0));
        const btVector3 b = transform(Core(1));
        const btVector3 margin(m_collisionMargin, m_collisionMargin, m_collisionMargin);
        aabbMin = a;
        aabbMin.setMin(b);
        aabbMax = a;
        aabbMax.setMax(b);
        aabbMin -= margin;
        aabbMax += margin;
    }

    void getAabbSlow(const btTransform& transform, btVector3& aabbMin, btVector3& aabbMax) const override
    {
        getAabb(transform, aabbMin, aabbMax);
    }

    void calculateLocalInertia(btScalar mass, btVector3& inertia) const override
    {
        // The box around the capsule, as Bullet's own capsule answers.
        btVector3 aabbMin, aabbMax;
        btTransform identity;
        identity.setIdentity();
        getAabb(identity, aabbMin, aabbMax);
        const btVector3 extent = aabbMax - aabbMin;
        const btScalar x2 = extent.x() * extent.x(), y2 = extent.y() * extent.y(), z2 = extent.z() * extent.z();
        inertia.setValue(mass / 12.0f * (y2 + z2), mass / 12.0f * (x2 + z2), mass / 12.0f * (x2 + y2));
    }

    void setMargin(btScalar) override
    {
        // The margin is the radius: a changed margin would change the shape.
    }

    const char* getName() const override { return "SegmentCapsule"; }
    int getNumPreferredPenetrationDirections() const override { return 0; }
    void getPreferredPenetrationDirection(int, btVector3&) const override {}

private:
    btVector3 Core(int i) const { return m_ends[i] * m_localScaling; }

    btVector3 m_ends[2];
};
} // namespace

hkpCapsuleShape::hkpCapsuleShape(const hkVector4& vertexA, const hkVector4& vertexB, float radius)
    : hkpConvexShape(hkpShapeType::CAPSULE, radius), m_vertices{vertexA, vertexB}
{
    setBulletShape(new SegmentCapsule(ToBullet(vertexA), ToBullet(vertexB), radius));
}
