#pragma once

#include "bricklib/HavokPhysicsGeometry.h"
#include "bricklib/HavokShapePool.h"

namespace BRIK
{

// A geometry of one solid kind over its pool of kit shapes: the public face of its kind and the kit face,
// sharing one count.
template <class Public> class HavokPoolGeometry : public Public, public HavokPhysicsGeometry
{
public:
    int32_t AddRef() override { return ++m_count; }
    int32_t Release() override
    {
        const int32_t count = --m_count;
        if (count == 0)
            delete this;
        return count;
    }
    hkpConvexShape* GetShape() override { return m_pool.Get(); }
    const HavokShapePool& GetPool() const { return m_pool; }

protected:
    // Takes over the shape's reference.
    explicit HavokPoolGeometry(hkpConvexShape* first) : m_pool(first) {}
    ~HavokPoolGeometry() override = default;
    // The public face for the geometry identifier and the kind's own, the kit face for the kit identifier,
    // nothing for any other (the other solid kind's included).
    int32_t AnswerGeometryQuery(const InterfaceId& kindId, const InterfaceId& id, void** out);

private:
    int32_t m_count = 1;
    HavokShapePool m_pool;
};

} // namespace BRIK
