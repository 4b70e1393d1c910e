/*
 * Hands out a convex shape for sharing and adds an equal copy once the existing ones have reached
 * the reference limit.
 */
#include "bricklib/HavokShapePool.h"

#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpSphereShape.h"

namespace BRIK
{

namespace
{
hkpConvexShape* CopyOf(const hkpConvexShape* shape)
{
    if (shape->getType() == hkpShapeType::BOX)
    {
        const auto* box = static_cast<const hkpBoxShape*>(shape);
        return new hkpBoxShape(box->getHalfExtents(), box->getRadius());
    }
    return new hkpSphereShape(shape->getRadius());
}
} // namespace

HavokShapePool::HavokShapePool(hkpConvexShape* first)
{
    // The pool takes over the caller's reference, which the destructor gives back.
    m_shapes.push_back(first);
}

HavokShapePool::~HavokShapePool()
{
    for (hkpConvexShape* shape : m_shapes)
        shape->removeReference();
}

hkpConvexShape* HavokShapePool::Get()
{
    // No reference is added for the caller; the limit works through the references that users take
    // themselves.
    for (hkpConvexShape* shape : m_shapes)
    {
        if (shape->getReferenceCount() < kShareLimit)
            return shape;
    }
    m_shapes.push_back(CopyOf(m_shapes.front()));
    return m_shapes.back();
}

} // namespace BRIK
