/*
 * Ties a shape's lifetime to the world object that uses it, through one counted reference, and
 * looks up its properties.
 */
#include "platform/physics/hkpWorldObject.h"

#include "platform/physics/hkpShape.h"

hkpWorldObject::hkpWorldObject(const hkpShape* shape, uint32_t filterInfo) : m_collidable(this)
{
    m_collidable.m_shape = shape;
    m_collidable.m_collisionFilterInfo = filterInfo;
    if (shape != nullptr)
        shape->addReference();
}

hkpWorldObject::~hkpWorldObject()
{
    if (m_collidable.m_shape != nullptr)
        m_collidable.m_shape->removeReference();
}

uint64_t hkpWorldObject::getProperty(uint32_t key) const
{
    const auto found = m_properties.find(key);
    // A missing key reads as 0, just like a stored 0.
    return found == m_properties.end() ? 0 : found->second;
}

void hkpWorldObject::replaceShape(const hkpShape* shape)
{
    // Taken before the old one is released, so that passing the current shape again can't free it.
    if (shape != nullptr)
        shape->addReference();
    if (m_collidable.m_shape != nullptr)
        m_collidable.m_shape->removeReference();
    m_collidable.m_shape = shape;
}
