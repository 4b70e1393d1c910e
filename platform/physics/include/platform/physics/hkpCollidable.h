#pragma once

#include <cstdint>

class hkpShape;
class hkpWorldObject;

// What collision detection sees of a world object: its shape and its collision info word.
class hkpCollidable
{
public:
    explicit hkpCollidable(hkpWorldObject* owner) : m_owner(owner) {}

    const hkpShape* getShape() const { return m_shape; }
    uint32_t getCollisionFilterInfo() const { return m_collisionFilterInfo; }
    hkpWorldObject* getOwner() const { return m_owner; }

private:
    friend class hkpWorldObject;
    hkpWorldObject* m_owner;
    const hkpShape* m_shape = nullptr;
    uint32_t m_collisionFilterInfo = 0;
};
