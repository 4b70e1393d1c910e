/*
 * Places a child shape at a fixed transform by wrapping it in a Bullet compound. The compound only
 * points to the child's Bullet shape, so the reference on the child must last as long as the
 * wrapper.
 */
#include "platform/physics/hkpPlacedChildShape.h"

#include "BulletConvert.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

hkpPlacedChildShape::hkpPlacedChildShape(hkpShapeType type, const hkpShape* child,
                                         const hkTransform& transform)
    : hkpShape(type), m_child(child), m_transform(transform)
{
    child->addReference();
    // No bounding tree is asked for, as a single child leaves nothing to sort out.
    auto* compound = new btCompoundShape(false, 1);
    compound->addChildShape(ToBullet(transform), child->getBulletShape());
    setBulletShape(compound);
}

hkpPlacedChildShape::~hkpPlacedChildShape()
{
    m_child->removeReference();
}
