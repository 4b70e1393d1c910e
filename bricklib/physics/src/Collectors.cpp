#include "bricklib/BRIKCollector.h"
#include "bricklib/CastCdPointCollector.h"
#include "bricklib/HavokPhysicsPlacedGeometry.h"
#include "bricklib/HavokPhysicsPrimitiveElement.h"
#include "bricklib/PhysicsCollisionCallback.h"
#include "bricklib/TerrainCastSceneCollector.h"

namespace BRIK
{

namespace
{
// The brick solid behind a kit leaf shape, or null for terrain, environment and foreign shapes.
const HavokPhysicsPlacedGeometry* SolidOf(const hkpShape* shape)
{
    const HavokShapeUserData* data = HavokShapeUserData::Of(shape);
    if (data == nullptr || data->kind != HavokShapeUserData::kPlacedGeometry)
        return nullptr;
    return static_cast<const HavokPhysicsPlacedGeometry*>(data);
}

bool Excused(PhysicsCollisionCallback* collision, const HavokPhysicsPlacedGeometry& a,
             const HavokPhysicsPlacedGeometry& b)
{
    return collision->OnContact(a.owner, a.index, b.owner, b.index);
}
} // namespace

void BRIKCollector::addCdBodyPair(const hkpRootCdBodyPair& pair)
{
    if (m_collision != nullptr)
    {
        if (m_hit)
            return;
        const HavokPhysicsPlacedGeometry* a = SolidOf(pair.m_shapeA);
        const HavokPhysicsPlacedGeometry* b = SolidOf(pair.m_shapeB);
        if (a != nullptr && b != nullptr && Excused(m_collision, *a, *b))
            return;
    }
    m_hit = true;
    m_earlyOut = true;
}

bool BRIKCollector::RejectsMoveTogether(PhysicsCollisionCallback* collision, const hkpRootCdBodyPair& pair)
{
    if (collision == nullptr)
        return true;
    const HavokPhysicsPlacedGeometry* a = SolidOf(pair.m_shapeA);
    const HavokPhysicsPlacedGeometry* b = SolidOf(pair.m_shapeB);
    if (a == nullptr && b == nullptr)
        return false;
    if (a == nullptr || b == nullptr)
        return true;
    return !Excused(collision, *a, *b);
}

void CastCdPointCollector::addCdPoint(const hkpCdPoint& point)
{
    if (m_collision != nullptr)
    {
        if (m_hit)
            return;
        const HavokPhysicsPlacedGeometry* a = SolidOf(point.m_shapeA);
        const HavokPhysicsPlacedGeometry* b = SolidOf(point.m_shapeB);
        if (a == nullptr || b == nullptr)
            return;
        if (a->owner == m_element && b->owner == m_element)
            return;
        if (Excused(m_collision, *a, *b))
            return;
    }
    m_hit = true;
    m_earlyOutDistance = 0.0f;
}

void TerrainCastSceneCollector::addCdPoint(const hkpCdPoint& point)
{
    if (point.m_distance >= m_earlyOutDistance)
        return;
    m_hit = true;
    m_earlyOutDistance = point.m_distance;
    m_closest = point;
}

} // namespace BRIK
