/*
 * Gathers several kit shapes into one Bullet compound, each placed at the collection's own origin.
 */
#include "platform/physics/hkpShapeCollection.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

hkpShapeCollection::hkpShapeCollection(hkpShapeType type, const hkpShape* const* shapes, int32_t count)
    : hkpShape(type)
{
    auto* compound = new btCompoundShape(true, count);
    for (int32_t i = 0; i < count; ++i)
    {
        // The compound points at the children's Bullet shapes without owning them, so the
        // reference keeps them alive until the destructor.
        shapes[i]->addReference();
        m_children.push_back({shapes[i], 0});
        compound->addChildShape(btTransform::getIdentity(), shapes[i]->getBulletShape());
    }
    setBulletShape(compound);
}

hkpShapeCollection::~hkpShapeCollection()
{
    for (const Child& child : m_children)
        child.shape->removeReference();
}
