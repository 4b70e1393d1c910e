#pragma once

#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkpCollidable.h"
#include "platform/physics/hkpQueryEdits.h"

#include <cstdint>
#include <map>

class hkpShape;
class hkpWorld;

// Base of everything that lives in a world (bodies and phantoms): collidable, user-data word and
// properties (32-bit key, 64-bit value). It holds a reference to its shape.
class hkpWorldObject : public hkReferencedObject
{
public:
    const hkpCollidable* getCollidable() const { return &m_collidable; }
    const hkpShape* getShape() const { return m_collidable.getShape(); }
    uint32_t getCollisionFilterInfo() const { return m_collidable.getCollisionFilterInfo(); }
    // Takes effect in a world after the world re-filters the object.
    void setCollisionFilterInfo(uint32_t info)
    {
        if (info != m_collidable.m_collisionFilterInfo)
            hkpQueryEdits::note();
        m_collidable.m_collisionFilterInfo = info;
    }

    uint64_t getUserData() const { return m_userData; }
    void setUserData(uint64_t data)
    {
        if (data != m_userData)
            hkpQueryEdits::note();
        m_userData = data;
    }

    void addProperty(uint32_t key, uint64_t value) { m_properties[key] = value; }
    bool hasProperty(uint32_t key) const { return m_properties.count(key) != 0; }
    // 0 when the object has no such property.
    uint64_t getProperty(uint32_t key) const;
    const std::map<uint32_t, uint64_t>& getProperties() const { return m_properties; }

    hkpWorld* getWorld() const { return m_world; }

protected:
    hkpWorldObject(const hkpShape* shape, uint32_t filterInfo);
    ~hkpWorldObject() override;
    // Takes a reference to the new shape before it lets go of the old one (they may be the same).
    void replaceShape(const hkpShape* shape);

private:
    friend class hkpWorld;
    hkpCollidable m_collidable;
    uint64_t m_userData = 0;
    std::map<uint32_t, uint64_t> m_properties;
    hkpWorld* m_world = nullptr;
};
