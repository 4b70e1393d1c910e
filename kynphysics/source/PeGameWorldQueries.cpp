#include "kynphysics/PeGameWorld.h"

#include "kynphysics/PeGroupFilter.h"
#include "kynphysics/PeUserData.h"
#include "kynutil/KynLogger.h"
#include "kynutil/PerfProfiler.h"
#include "platform/physics/hkAabb.h"
#include "platform/physics/hkVisualDebugger.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"
#include "platform/physics/hkpWorldObject.h"

#include <cmath>

namespace
{
bool Overlaps(const hkAabb& a, const hkAabb& b)
{
    return a.m_min.x <= b.m_max.x && b.m_min.x <= a.m_max.x && a.m_min.y <= b.m_max.y &&
           b.m_min.y <= a.m_max.y && a.m_min.z <= b.m_max.z && b.m_min.z <= a.m_max.z;
}

constexpr uint32_t kDebugRayColor = 0xFFFF0000u;
constexpr uint32_t kDebugHitColor = 0xFFFFFFFFu;
constexpr float kDebugStarSize = 2.0f;

hkVector4 ToKit(const NiPoint3& p)
{
    return hkVector4(p.x, p.y, p.z);
}

// The object a collidable names: its owner's user data, 0 for none.
KYNOBJID NamedObject(const hkpCollidable* collidable)
{
    const hkpWorldObject* owner = collidable != nullptr ? collidable->getOwner() : nullptr;
    if (owner == nullptr)
        return 0;
    const auto* data = reinterpret_cast<const PeUserData*>(static_cast<uintptr_t>(owner->getUserData()));
    return data != nullptr ? data->objectID : 0;
}

// The object a body belongs to, 0 for none.
KYNOBJID NamedObject(const hkpRigidBody& body)
{
    const auto* data = reinterpret_cast<const PeUserData*>(static_cast<uintptr_t>(body.getUserData()));
    return data != nullptr ? data->objectID : 0;
}
} // namespace

int32_t PeGameWorld::GetObjectsInArea(const NiPoint3& center, float radius, std::set<KYNOBJID>& objects,
                                      int32_t mode, uint32_t collisionInfo)
{
    GetPerfProfiler().PushScope("PeGameWorld::GetObjectsInArea");
    PeGroupFilter* filter = GetGroupFilter();
    if (m_kitWorld == nullptr || filter == nullptr)
    {
        GetPerfProfiler().PopScope();
        return 0;
    }
    if (mode == 1)
    {
        GetKynLogger().LogF(3, u"PeGameWorld::GetObjectsInArea: sphere areas are not answered by this world");
        GetPerfProfiler().PopScope();
        return static_cast<int32_t>(objects.size());
    }
    hkAabb area;
    area.m_min.set(center.x - radius, center.y - radius, center.z - radius);
    area.m_max.set(center.x + radius, center.y + radius, center.z + radius);
    m_kitWorld->lock();
    for (const hkpRigidBody* body : m_kitWorld->getEntities())
    {
        hkAabb bounds;
        body->getAabb(bounds);
        if (!Overlaps(area, bounds) ||
            !filter->IsCollisionEnabled(body->getCollisionFilterInfo(), collisionInfo))
        {
            continue;
        }
        if (const KYNOBJID id = NamedObject(*body); id != 0)
        {
            objects.insert(id);
        }
    }
    m_kitWorld->unlock();
    GetPerfProfiler().PopScope();
    return static_cast<int32_t>(objects.size());
}

float PeGameWorld::GetDistanceInViewCone(const NiPoint3& eye, const NiPoint3& target, const NiPoint3& forward,
                                         float radiusA, float radiusB, float fieldOfView, float minDistance,
                                         float maxDistance, bool flat, float& angle, float& spare) const
{
    angle = 0.0f;
    spare = 0.0f;
    NiPoint3 from = eye;
    NiPoint3 to = target;
    NiPoint3 facing = forward;
    if (flat)
    {
        from.y = to.y = facing.y = 0.0f;
    }
    NiPoint3 toTarget = to - from;
    const float length = toTarget.Length();
    NiPoint3 direction = length > 0.0f ? toTarget / length : NiPoint3(0.0f, 0.0f, 0.0f);
    const float facingLength = facing.Length();
    if (facingLength > 0.0f)
    {
        facing = facing / facingLength;
    }
    const float cosine = direction.Dot(facing);
    const float between = cosine <= -1.0f ? 3.1415927f : cosine >= 1.0f ? 0.0f : std::acos(cosine);
    angle = between;
    if (between > fieldOfView / 2.0f)
    {
        return 0.0f;
    }
    float distance = length - (radiusA + radiusB);
    if (distance < 0.0f)
    {
        distance = 0.0f;
    }
    if (distance < minDistance || distance > maxDistance)
    {
        return 0.0f;
    }
    angle = between * 57.29578f;
    return distance > 0.001f ? distance : 0.001f;
}

bool PeGameWorld::CastClosest(const NiPoint3& from, const NiPoint3& to, uint32_t collisionInfo,
                              hkpWorldRayCastOutput& output) const
{
    if (m_kitWorld == nullptr)
        return false;
    hkpWorldRayCastInput ray;
    ray.m_from = ToKit(from);
    ray.m_to = ToKit(to);
    ray.m_filterInfo = collisionInfo;
    m_kitWorld->castRay(ray, output);
    return output.hasHit();
}

bool PeGameWorld::RaycastHit(const NiPoint3& to, const NiPoint3& from, uint32_t collisionInfo)
{
    hkpWorldRayCastOutput output;
    return CastClosest(from, to, collisionInfo, output);
}

bool PeGameWorld::Raycast(const NiPoint3& to, const NiPoint3& from, NiPoint3& hitPoint, NiPoint3& hitNormal,
                          float& hitFraction, KYNOBJID& hitObject, uint32_t& hitCollisionInfo,
                          uint32_t collisionInfo)
{
    if (m_kitWorld == nullptr)
        return false;
    hkpWorldRayCastOutput output;
    const bool hit = CastClosest(from, to, collisionInfo, output);
    hkVisualDebugger* debugger = m_debugRayCasts ? GetVisualDebugger() : nullptr;
    if (debugger != nullptr)
        debugger->displayLine(ToKit(from), ToKit(to), kDebugRayColor, 0, 0);
    if (!hit)
        return false;
    hitFraction = output.m_hitFraction;
    hitPoint = from + (to - from) * output.m_hitFraction;
    hitCollisionInfo = output.m_rootCollidable->getCollisionFilterInfo();
    hitNormal = NiPoint3(output.m_normal.x, output.m_normal.y, output.m_normal.z);
    hitObject = NamedObject(output.m_rootCollidable);
    if (debugger != nullptr)
    {
        debugger->displayStar(ToKit(hitPoint), kDebugStarSize, kDebugHitColor, 0, 0);
        debugger->displayArrow(ToKit(hitPoint), output.m_normal, kDebugHitColor, 0, 0);
    }
    return true;
}
