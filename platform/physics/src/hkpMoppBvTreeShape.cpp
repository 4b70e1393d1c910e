#include "platform/physics/hkpMoppBvTreeShape.h"

#include "platform/physics/hkpShapeCollection.h"

namespace
{
bool SameBox(const hkAabb& a, const hkAabb& b)
{
    return a.m_min.x == b.m_min.x && a.m_min.y == b.m_min.y && a.m_min.z == b.m_min.z &&
           a.m_max.x == b.m_max.x && a.m_max.y == b.m_max.y && a.m_max.z == b.m_max.z;
}
} // namespace

hkpMoppBvTreeShape::hkpMoppBvTreeShape(const hkpShape* collection, const hkpMoppCode* code)
    : hkpShape(hkpShapeType::MOPP), m_collection(collection), m_code(code), m_leafBounds(code->getLeaves())
{
    collection->addReference();
    code->addReference();
    // A code reused over other children (a scaled copy of the list) would cull with stale bounds: refit.
    const hkpMoppCode* fresh = hkpMoppCode::build(collection);
    if (fresh != nullptr)
    {
        const std::vector<hkAabb>& now = fresh->getLeaves();
        bool same = now.size() == m_leafBounds.size();
        for (size_t i = 0; same && i < now.size(); ++i)
            same = SameBox(now[i], m_leafBounds[i]);
        if (!same)
        {
            m_leafBounds = now;
            m_refitted = true;
        }
        fresh->removeReference();
    }
}

hkpMoppBvTreeShape::~hkpMoppBvTreeShape()
{
    m_code->removeReference();
    m_collection->removeReference();
}

btCollisionShape* hkpMoppBvTreeShape::getBulletShape() const
{
    // Bullet keeps its own tree inside the compound or mesh shape of the collection.
    return m_collection->getBulletShape();
}
