#pragma once

#include "platform/physics/hkAabb.h"
#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkTransform.h"
#include "platform/physics/hkpQueryEdits.h"
#include "platform/physics/hkpShapeType.h"

#include <cstdint>
#include <memory>

class btCollisionShape;

// Base of every collision shape: its kind, a user-data word, and the Bullet shape that stands for it.
class hkpShape : public hkReferencedObject
{
public:
    hkpShapeType getType() const { return m_type; }
    uint64_t getUserData() const { return m_userData; }
    // A filter may read the word.
    void setUserData(uint64_t data)
    {
        if (data != m_userData)
            hkpQueryEdits::note();
        m_userData = data;
    }

    // The bounds of the shape placed by the transform, grown by the tolerance; the convex radius included.
    void getAabb(const hkTransform& transform, float tolerance, hkAabb& out) const;

    // Inside the stand-in only.
    virtual btCollisionShape* getBulletShape() const;

protected:
    explicit hkpShape(hkpShapeType type);
    ~hkpShape() override;
    // The shape takes ownership; its user pointer is set to this shape.
    void setBulletShape(btCollisionShape* shape);

private:
    hkpShapeType m_type;
    uint64_t m_userData = 0;
    std::unique_ptr<btCollisionShape> m_bullet;
};
