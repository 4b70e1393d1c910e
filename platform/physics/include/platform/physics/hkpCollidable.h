#pragma once

#include <cstdint>

class hkpShape;
class hkpWorldObject;

// What collision detection sees of a world object: its shape and its collision info word.
class hkpCollidable
{
public:
    explicit hkpCollidable(hkpWorldObject* owner) : m_owner(owner) {}
    // A temporary collidable of a query: a shape in no world, owned by nobody.
    hkpCollidable(const hkpShape* shape, uint32_t filterInfo)
        : m_owner(nullptr), m_shape(shape), m_collisionFilterInfo(filterInfo)
    {
    }
    // The child at the key of a parent's shape collection, as a query hands it to a filter.
    hkpCollidable(const hkpCollidable* parent, int32_t key, const hkpShape* childShape)
        : m_owner(parent->m_owner), m_shape(childShape), m_collisionFilterInfo(parent->m_collisionFilterInfo),
          m_parent(parent), m_shapeKey(key)
    {
    }

    const hkpShape* getShape() const { return m_shape; }
    uint32_t getCollisionFilterInfo() const { return m_collisionFilterInfo; }
    hkpWorldObject* getOwner() const { return m_owner; }
    // The collidable this one is a child of, or null for a root collidable.
    const hkpCollidable* getParent() const { return m_parent; }
    // The key of this child in its parent's collection; -1 for a root.
    int32_t getShapeKey() const { return m_shapeKey; }
    const hkpCollidable* getRootCollidable() const
    {
        const hkpCollidable* root = this;
        while (root->m_parent != nullptr)
            root = root->m_parent;
        return root;
    }

private:
    friend class hkpWorldObject;
    hkpWorldObject* m_owner;
    const hkpShape* m_shape = nullptr;
    uint32_t m_collisionFilterInfo = 0;
    const hkpCollidable* m_parent = nullptr;
    int32_t m_shapeKey = -1;
};
