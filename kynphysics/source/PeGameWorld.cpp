/*
 * Builds the physics world with its collision filter, debugger context and boundary, and answers
 * questions about collision groups and ground height. Agents, bodies and group pairs are changed
 * between lock and unlock. Height queries start from the height field slot under the point and use
 * a ray to find objects standing above it.
 */
#include "kynphysics/PeGameWorld.h"

#include "kynphysics/PeGroupFilter.h"
#include "kynphysics/PeHeightFieldShape.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpPhysicsContext.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <algorithm>
#include <cmath>

PeGameWorld::~PeGameWorld()
{
    shutdown();
}

void PeGameWorld::init(float gravity, float broadPhaseSize)
{
    hkpWorldCinfo info;
    info.setupSolverInfo(hkpWorldCinfo::SOLVER_TYPE_4ITERS_MEDIUM);
    info.m_solverIterations = 4;
    info.setBroadPhaseWorldSize(broadPhaseSize);
    // Must be stored before CreateBoundaryBoxes runs; GetHeight also derives the lower end of its
    // ray from it.
    m_broadPhaseSize = broadPhaseSize;
    info.m_broadPhaseBorderBehaviour = hkpWorldCinfo::BROADPHASE_BORDER_FIX_ENTITY;
    // Gravity is given as a positive strength: 9.81 becomes -9.81 on y.
    info.m_gravity.set(0.0f, -gravity, 0.0f);
    info.m_collisionTolerance = 0.3f;
    info.m_expectedMaxLinearVelocity = 300.0f;
    PeGroupFilter* filter = PeGroupFilter::CreateDefault();
    info.m_collisionFilter = filter;
    m_kitWorld = new hkpWorld(info);
    // The world holds its own reference to the filter, so the one from creation is given up.
    filter->removeReference();

    m_kitWorld->lock();
    m_kitWorld->registerAllCollisionAgents();
    m_kitWorld->unlock();

    m_physicsContext = new hkpPhysicsContext();
    m_physicsContext->registerAllPhysicsViewers();
    m_physicsContext->addWorld(m_kitWorld);
    StartVisualDebugger();
    CreateBoundaryBoxes();
}

void PeGameWorld::CreateBoundaryBoxes()
{
    // Half the side of the enclosed space. A size of 1000 with an inset of 10 gives 490, so the
    // floor lies at y -490 and the walls at 490 on either side in x and z; the top stays open.
    const float s = m_broadPhaseSize / 2.0f - kBoundaryInset;
    const float t = kBoundaryHalfThickness;
    struct Box
    {
        hkVector4 halfExtents;
        hkVector4 position;
    };
    const Box boxes[] = {
        {hkVector4(s, t, s), hkVector4(0.0f, -s, 0.0f)}, {hkVector4(s, s, t), hkVector4(0.0f, 0.0f, -s)},
        {hkVector4(s, s, t), hkVector4(0.0f, 0.0f, s)},  {hkVector4(t, s, s), hkVector4(-s, 0.0f, 0.0f)},
        {hkVector4(t, s, s), hkVector4(s, 0.0f, 0.0f)},
    };
    m_kitWorld->lock();
    for (const Box& box : boxes)
    {
        hkpBoxShape* shape = new hkpBoxShape(box.halfExtents, hkConvexShapeDefaultRadius);
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_motionType = hkpMotion::MOTION_FIXED;
        info.m_restitution = kBoundaryRestitution;
        info.m_collisionFilterInfo = kTerrainInfo;
        info.m_position = box.position;
        hkpRigidBody* body = new hkpRigidBody(info);
        // The body now keeps the shape alive, and below the world does the same for the body, so
        // the local references can go.
        shape->removeReference();
        m_kitWorld->addEntity(body);
        body->removeReference();
    }
    m_kitWorld->unlock();
}

bool PeGameWorld::IsCollisionEnabled(uint32_t infoA, uint32_t infoB) const
{
    const PeGroupFilter* filter = GetGroupFilter();
    return filter != nullptr && filter->IsCollisionEnabled(infoA, infoB);
}

void PeGameWorld::SetCanCollide(int32_t groupA, int32_t groupB, bool enable)
{
    PeGroupFilter* filter = GetGroupFilter();
    if (filter == nullptr)
        return;
    m_kitWorld->lock();
    if (enable)
        filter->EnableGroupPair(groupA, groupB);
    else
        filter->DisableGroupPair(groupA, groupB);
    m_kitWorld->unlock();
}

bool PeGameWorld::CastGroundRay(float x, float fromY, float toY, float z, float& hitY,
                                const hkpCollidable*& hit) const
{
    hkpWorldRayCastOutput output;
    if (!CastClosest(NiPoint3(x, fromY, z), NiPoint3(x, toY, z), kGroundRayInfo, output))
        return false;
    // The fraction runs from fromY to toY: from 100 to 20, a hit at 0.25 gives 80. On a miss both
    // outputs stay untouched.
    hitY = fromY + output.m_hitFraction * (toY - fromY);
    hit = output.m_rootCollidable;
    return true;
}

void PeGameWorld::GetHeight(float x, float y, float z, bool useRay, bool fromHigh, float& height,
                            int32_t& code) const
{
    height = 0.0f;
    code = kSurfaceNone;
    if (m_kitWorld == nullptr)
        return;
    const PeHeightFieldSlot* slot = FindHeightFieldSlot(x, z);
    float hitY = 0.0f;
    const hkpCollidable* hit = nullptr;
    if (slot == nullptr)
    {
        // Off the terrain the ray ends 40 above the bottom of the broad phase, at -460 for a size
        // of 1000. Without a hit the result stays 0 and kSurfaceNone.
        const float fromY = fromHigh ? y + 1000.0f : y + 1.0f;
        if (useRay && CastGroundRay(x, fromY, 40.0f - m_broadPhaseSize / 2.0f, z, hitY, hit))
        {
            height = hitY;
            code = kSurfaceObject;
        }
        return;
    }
    const float terrain = slot->shape->GetHeightAt(x - slot->originX, z - slot->originZ);
    height = terrain;
    // A point within 0.5 of the terrain skips the ray unless fromHigh is set. Otherwise the ray
    // starts at least 0.5 above the terrain, even for a point below it: terrain 10 and y 8 cast
    // from 10.5 down to 10, while y 12 casts from 13.
    const float start = fromHigh ? y + 1000.0f : y;
    if (useRay && (fromHigh || std::fabs(start - terrain) > 0.5f) &&
        CastGroundRay(x, std::max(terrain + 0.5f, start + 1.0f), terrain, z, hitY, hit))
        height = hitY;
    // Height still equals the terrain when no ray was cast or nothing was hit; a hit right at the
    // terrain counts as terrain too.
    if (std::fabs(height - terrain) <= 0.00001f)
    {
        code = kSurfaceTerrain;
        return;
    }
    code = kSurfaceObject;
    const auto* body = hit != nullptr ? dynamic_cast<const hkpRigidBody*>(hit->getOwner()) : nullptr;
    if (body != nullptr && body->hasProperty(kSurfaceTypeProperty))
    {
        // Only the low 32 bits hold the surface code, and a value of 0 leaves kSurfaceObject in
        // place.
        const auto surface = static_cast<uint32_t>(body->getProperty(kSurfaceTypeProperty) & 0xFFFFFFFFu);
        if (surface != 0)
            code = static_cast<int32_t>(surface);
    }
}
