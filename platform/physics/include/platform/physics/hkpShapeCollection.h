#pragma once

#include "platform/physics/hkpQueryEdits.h"
#include "platform/physics/hkpShape.h"

#include <cstdint>
#include <vector>

// Base of the shapes made of child shapes addressed by key (0 .. count - 1); each child carries a collision
// info word of its own and holds a reference to its shape.
class hkpShapeCollection : public hkpShape
{
public:
    int32_t getNumChildShapes() const { return static_cast<int32_t>(m_children.size()); }
    const hkpShape* getChildShape(int32_t key) const { return m_children[key].shape; }
    uint32_t getCollisionFilterInfo(int32_t key) const { return m_children[key].filterInfo; }
    void setCollisionFilterInfo(int32_t key, uint32_t info)
    {
        if (info != m_children[key].filterInfo)
            hkpQueryEdits::note();
        m_children[key].filterInfo = info;
    }

protected:
    hkpShapeCollection(hkpShapeType type, const hkpShape* const* shapes, int32_t count);
    ~hkpShapeCollection() override;

private:
    struct Child
    {
        const hkpShape* shape;
        uint32_t filterInfo;
    };
    std::vector<Child> m_children;
};
