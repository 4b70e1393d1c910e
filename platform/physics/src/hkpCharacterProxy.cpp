/*
 * Keeps the contact points around a character's phantom and works out from them what it stands on
 * and how it pushes the bodies it meets. updateManifold matches fresh hits to the kept points;
 * checkSupport turns these into solver planes, probes them with a short move and reads the ground
 * from the planes touched; applySurfaceInteractions turns the same points into impulses. Bodies
 * and phantoms behind the points are held by reference, and a manifold edit needs a later Forget
 * to release those no longer named.
 */
#include "platform/physics/hkpCharacterProxy.h"

#include "platform/physics/hkpCharacterProxyListener.h"
#include "platform/physics/hkpLinearCastInput.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShapePhantom.h"
#include "platform/physics/hkpSimplexSolver.h"
#include "platform/physics/hkpWorld.h"

#include <algorithm>
#include <cmath>

namespace
{
// The support check's short move, and how far against the direction a plane must face to hold it.
constexpr float kSupportStep = 1.0f / 60.0f;
// With a unit direction pointing down, a plane holds the character while its normal's upward part
// exceeds 0.08, a slope of about 85 degrees.
constexpr float kSupportFacing = -0.08f;
constexpr float kSurfaceMatch = 0.1f;

// Releases the objects that no manifold point names any more, or the whole list when everything is
// set. Walking from the back keeps the indices still to visit valid after an erase.
template <typename Object>
void Forget(std::vector<Object*>& objects, const std::vector<hkpRootCdPoint>& manifold, bool everything)
{
    for (size_t i = objects.size(); i-- > 0;)
    {
        Object* object = objects[i];
        const bool used =
            !everything && std::any_of(manifold.begin(), manifold.end(),
                                       [&](const hkpRootCdPoint& point)
                                       { return point.m_rootCollidableB == object->getCollidable(); });
        if (used)
            continue;
        // Out of the list first, since dropping the reference may destroy the object.
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
        object->removeReference();
    }
}
} // namespace

// The slope limit is kept as a cosine, so a steeper plane compares as smaller. A null phantom is
// accepted.
hkpCharacterProxy::hkpCharacterProxy(const hkpCharacterProxyCinfo& info)
    : m_velocity(info.m_velocity), m_dynamicFriction(info.m_dynamicFriction),
      m_staticFriction(info.m_staticFriction), m_up(info.m_up.getNormalized3()),
      m_extraUpStaticFriction(info.m_extraUpStaticFriction),
      m_extraDownStaticFriction(info.m_extraDownStaticFriction), m_keepDistance(info.m_keepDistance),
      m_keepContactTolerance(info.m_keepContactTolerance),
      m_contactAngleSensitivity(info.m_contactAngleSensitivity), m_userPlanes(info.m_userPlanes),
      m_maxCharacterSpeedForSolver(info.m_maxCharacterSpeedForSolver),
      m_characterStrength(info.m_characterStrength), m_characterMass(info.m_characterMass),
      m_maxSlopeCosine(std::cos(info.m_maxSlope)),
      m_penetrationRecoverySpeed(info.m_penetrationRecoverySpeed),
      m_maxCastIterations(info.m_maxCastIterations),
      m_refreshManifoldInCheckSupport(info.m_refreshManifoldInCheckSupport),
      m_shapePhantom(info.m_shapePhantom)
{
    if (m_shapePhantom != nullptr)
    {
        m_shapePhantom->addReference();
        m_shapePhantom->setPosition(info.m_position);
    }
}

hkpCharacterProxy::~hkpCharacterProxy()
{
    // Cleared directly, so listeners get no removal callbacks during destruction.
    m_manifold.clear();
    Forget(m_bodies, m_manifold, true);
    Forget(m_phantoms, m_manifold, true);
    if (m_shapePhantom != nullptr)
        m_shapePhantom->removeReference();
}

const hkVector4& hkpCharacterProxy::getPosition() const
{
    static const hkVector4 kNowhere;
    return m_shapePhantom != nullptr ? m_shapePhantom->getTransform().translation : kNowhere;
}

void hkpCharacterProxy::setPosition(const hkVector4& position)
{
    if (m_shapePhantom != nullptr)
        m_shapePhantom->setPosition(position);
}

hkpRigidBody* hkpCharacterProxy::getRigidBody(const hkpCollidable* collidable)
{
    return collidable != nullptr ? dynamic_cast<hkpRigidBody*>(collidable->getOwner()) : nullptr;
}

hkpPhantom* hkpCharacterProxy::getPhantom(const hkpCollidable* collidable)
{
    return collidable != nullptr ? dynamic_cast<hkpPhantom*>(collidable->getOwner()) : nullptr;
}

// Takes one reference per distinct object however many points lie on it. Forget gives back that
// single reference, so the duplicate test must stay.
void hkpCharacterProxy::remember(const hkpCollidable* collidable)
{
    if (hkpRigidBody* body = getRigidBody(collidable); body != nullptr)
    {
        if (std::find(m_bodies.begin(), m_bodies.end(), body) == m_bodies.end())
        {
            body->addReference();
            m_bodies.push_back(body);
        }
    }
    else if (hkpPhantom* phantom = getPhantom(collidable); phantom != nullptr)
    {
        if (std::find(m_phantoms.begin(), m_phantoms.end(), phantom) == m_phantoms.end())
        {
            phantom->addReference();
            m_phantoms.push_back(phantom);
        }
    }
}

// Drops points whose object has left its world, then the references that only those points
// justified. The points must go first, or Forget would still find the objects in use.
void hkpCharacterProxy::forgetLostObjects()
{
    for (size_t i = m_manifold.size(); i-- > 0;)
    {
        const hkpCollidable* collidable = m_manifold[i].m_rootCollidableB;
        if (collidable == nullptr || collidable->getOwner() == nullptr ||
            collidable->getOwner()->getWorld() == nullptr)
            removeManifoldPoint(i);
    }
    Forget(m_bodies, m_manifold, false);
    Forget(m_phantoms, m_manifold, false);
}

// Null and repeated listeners are ignored. No reference is taken, so a listener must be removed
// before it is destroyed.
void hkpCharacterProxy::addCharacterProxyListener(hkpCharacterProxyListener* listener)
{
    if (listener != nullptr &&
        std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void hkpCharacterProxy::removeCharacterProxyListener(hkpCharacterProxyListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void hkpCharacterProxy::fireConstraintsProcessed(std::vector<hkpSurfaceConstraintInfo>& constraints) const
{
    // Listeners may change, add or drop planes, but must not register or remove listeners here, as
    // the loop walks m_listeners itself.
    for (hkpCharacterProxyListener* listener : m_listeners)
        listener->processConstraintsCallback(this, m_manifold, constraints);
}

void hkpCharacterProxy::addManifoldPoint(const hkpRootCdPoint& point)
{
    m_manifold.push_back(point);
    remember(point.m_rootCollidableB);
    for (hkpCharacterProxyListener* listener : m_listeners)
        listener->contactPointAddedCallback(this, point);
}

void hkpCharacterProxy::removeManifoldPoint(size_t index)
{
    // A copy, because the callbacks still need the point after the erase. Its object's reference
    // stays until the next Forget.
    const hkpRootCdPoint point = m_manifold[index];
    m_manifold.erase(m_manifold.begin() + static_cast<std::ptrdiff_t>(index));
    for (hkpCharacterProxyListener* listener : m_listeners)
        listener->contactPointRemovedCallback(this, point);
}

// Returns the kept point on the same collidable with the smallest mismatch, or -1 when none is
// below kSurfaceMatch. With a sensitivity of 10, normals whose dot product is 0.995 and distances
// 0.03 apart give 0.05 + 0.03 = 0.08, a match.
int32_t hkpCharacterProxy::findSurface(const hkpRootCdPoint& point) const
{
    int32_t best = -1;
    float bestDistance = kSurfaceMatch;
    for (size_t i = 0; i < m_manifold.size(); ++i)
    {
        const hkpRootCdPoint& kept = m_manifold[i];
        if (kept.m_rootCollidableB != point.m_rootCollidableB)
            continue;
        const float distance = (1.0f - kept.m_normal.dot3(point.m_normal)) * m_contactAngleSensitivity +
                               std::fabs(kept.m_distance - point.m_distance);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

// Refreshes matched points in place, so a lasting contact causes no callbacks; only lost and new
// surfaces are reported.
void hkpCharacterProxy::updateManifold(const hkpAllCdPointCollector& startPointCollector,
                                       const hkpAllCdPointCollector& castCollector)
{
    forgetLostObjects();
    const std::vector<hkpRootCdPoint>& hits = startPointCollector.getHits();
    std::vector<bool> used(hits.size(), false);
    // Backward, since removeManifoldPoint erases at s. The used flags let a hit serve at most one
    // kept point.
    for (size_t s = m_manifold.size(); s-- > 0;)
    {
        int32_t best = -1;
        float bestDistance = kSurfaceMatch;
        for (size_t h = 0; h < hits.size(); ++h)
        {
            if (used[h] || hits[h].m_rootCollidableB != m_manifold[s].m_rootCollidableB)
                continue;
            const float distance =
                (1.0f - hits[h].m_normal.dot3(m_manifold[s].m_normal)) * m_contactAngleSensitivity +
                std::fabs(hits[h].m_distance - m_manifold[s].m_distance);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = static_cast<int32_t>(h);
            }
        }
        if (best >= 0)
        {
            m_manifold[s] = hits[static_cast<size_t>(best)];
            used[static_cast<size_t>(best)] = true;
        }
        else
        {
            removeManifoldPoint(s);
        }
    }
    for (size_t h = 0; h < hits.size(); ++h)
    {
        // An unclaimed hit close to a kept surface is a duplicate and is skipped; points added by
        // this loop count as kept too.
        if (!used[h] && findSurface(hits[h]) < 0)
            addManifoldPoint(hits[h]);
    }
    if (castCollector.hasHit())
    {
        const std::vector<hkpRootCdPoint>& cast = castCollector.getHits();
        const auto nearest = std::min_element(cast.begin(), cast.end(),
                                              [](const hkpRootCdPoint& a, const hkpRootCdPoint& b)
                                              { return a.m_distance < b.m_distance; });
        if (findSurface(*nearest) < 0)
            addManifoldPoint(*nearest);
    }
    Forget(m_bodies, m_manifold, false);
    Forget(m_phantoms, m_manifold, false);
}

// Builds the solver plane for one contact, with w as the free distance left before the keep
// distance is reached: a contact at 0.05 with a keep distance of 0.02 gives 0.03. Without a rigid
// body, velocity and priority start from 0.
void hkpCharacterProxy::extractSurfaceConstraintInfo(const hkpRootCdPoint& hit,
                                                     hkpSurfaceConstraintInfo& surface,
                                                     float timeTravelled) const
{
    surface.m_plane =
        hkVector4(hit.m_normal.x, hit.m_normal.y, hit.m_normal.z, hit.m_distance - m_keepDistance);
    surface.m_staticFriction = m_staticFriction;
    surface.m_dynamicFriction = m_dynamicFriction;
    surface.m_extraUpStaticFriction = m_extraUpStaticFriction;
    surface.m_extraDownStaticFriction = m_extraDownStaticFriction;
    surface.m_velocity.setZero4();
    surface.m_priority = 0;
    if (const hkpRigidBody* body = getRigidBody(hit.m_rootCollidableB); body != nullptr)
    {
        hkVector4 position = hit.m_position;
        // After convertFractionToDistance w holds a cast fraction, which is no part of the
        // position.
        position.w = 0.0f;
        body->getPointVelocity(position, surface.m_velocity);
        // The plane has moved on with its body for the time the character already travelled.
        surface.m_plane.w -= surface.m_velocity.dot3(surface.m_plane) * timeTravelled;
        if (body->getMotionType() == hkpMotion::MOTION_FIXED)
            surface.m_priority = 2;
        else if (body->getMotionType() == hkpMotion::MOTION_KEYFRAMED)
            surface.m_priority = 1;
    }
    // Too close: the overlap becomes a push along the normal. A w of -0.02 with recovery speed 2
    // adds 0.04 of velocity, and w becomes 0 so the solver does not start behind the plane.
    if (surface.m_plane.w < -1.1920929e-7f)
    {
        surface.m_velocity =
            surface.m_velocity + hit.m_normal * (-surface.m_plane.w * m_penetrationRecoverySpeed);
        surface.m_velocity.w = 0.0f;
        surface.m_plane.w = 0.0f;
    }
}

// Adds an upright wall to a slope that is too steep, so the solver does not carry the character up
// it. With a limit of 45 degrees (cosine 0.707), a 60 degree slope has vertical 0.5 and gets a
// wall; a 30 degree one has 0.866 and does not. Ceilings and near-vertical planes get none.
void hkpCharacterProxy::addMaxSlopePlane(float maxSlopeCosine, const hkVector4& up, size_t index,
                                         std::vector<hkpSurfaceConstraintInfo>& constraints)
{
    const float vertical = constraints[index].m_plane.dot3(up);
    if (vertical > 0.01f && vertical < maxSlopeCosine)
    {
        // A copy, as push_back may reallocate the vector; it also passes on friction, velocity and
        // priority.
        hkpSurfaceConstraintInfo wall = constraints[index];
        const float distance = wall.m_plane.w;
        hkVector4 normal = (wall.m_plane - up * vertical).getNormalized3();
        wall.m_plane = hkVector4(normal.x, normal.y, normal.z, distance);
        constraints.push_back(wall);
    }
}

// Turns cast fractions into distances from the hit plane: fraction 0.5 of a displacement of 2
// straight into the plane gives 1. The fraction moves to m_position.w for
// moveToLinearCastHitPosition, so convert a hit exactly once before calling that.
void hkpCharacterProxy::convertFractionToDistance(hkpRootCdPoint* hits, size_t count,
                                                  const hkVector4& displacement)
{
    for (size_t i = 0; i < count; ++i)
    {
        const float fraction = hits[i].m_distance;
        hits[i].m_position.w = fraction;
        hits[i].m_distance = -fraction * hits[i].m_normal.dot3(displacement);
    }
}

// Advances position toward the cast's end, stopping the keep distance short of the hit plane, and
// returns the fraction travelled. On entry position must hold the cast's start.
float hkpCharacterProxy::moveToLinearCastHitPosition(const hkpRootCdPoint& hit,
                                                     const hkpLinearCastInput& castInput,
                                                     hkVector4& position) const
{
    hkVector4 displacement = castInput.m_to - position;
    displacement.w = 0.0f;
    const float length = displacement.length3();
    if (length < 1.1920929e-7f)
        return 0.0f;
    const float facing = hit.m_normal.dot3(displacement) / length;
    // A slanted approach needs a longer gap along the path: keep distance 0.1 with facing -0.5 is
    // 0.2. On a path of length 2 with the hit at 0.5, the move ends at 0.5 - 0.1 = 0.4.
    const float keepAlong = facing < -1.0e-6f ? m_keepDistance / -facing : 0.0f;
    const float fraction = std::clamp(hit.m_position.w - keepAlong / length, 0.0f, 1.0f);
    position = position + displacement * fraction;
    return fraction;
}

namespace
{
// Reads the support state from a solve whose input velocity was direction: what is left of it
// shows whether the touched planes stop the character or let it slip. Direction must have unit
// length.
void DeduceSupport(const std::vector<hkpSurfaceConstraintInfo>& constraints,
                   const hkpSimplexSolverOutput& output, const hkVector4& direction, float maxSlopeCosine,
                   hkpSurfaceInfo& ground)
{
    ground.m_surfaceNormal.setZero4();
    ground.m_surfaceVelocity.setZero4();
    int32_t touching = 0;
    for (size_t i = 0; i < constraints.size(); ++i)
    {
        if (output.m_planeInteractions[i].m_touched &&
            constraints[i].m_plane.dot3(direction) < kSupportFacing)
        {
            ground.m_surfaceNormal = ground.m_surfaceNormal + constraints[i].m_plane;
            ground.m_surfaceVelocity = ground.m_surfaceVelocity + constraints[i].m_velocity;
            ++touching;
        }
    }
    if (touching == 0)
    {
        ground.m_supportedState = hkpSurfaceInfo::UNSUPPORTED;
        return;
    }
    ground.m_surfaceNormal.w = 0.0f;
    ground.m_surfaceNormal = ground.m_surfaceNormal.getNormalized3();
    ground.m_surfaceVelocity = ground.m_surfaceVelocity * (1.0f / static_cast<float>(touching));
    ground.m_surfaceVelocity.w = 0.0f;
    if (output.m_velocity.lengthSquared3() < 0.001f)
    {
        ground.m_supportedState = hkpSurfaceInfo::SUPPORTED;
        return;
    }
    const float along = output.m_velocity.getNormalized3().dot3(direction);
    // With direction straight down this is the squared cosine of the slope the character slips
    // along. At 60 degrees along is 0.866 and the result 0.25, below the 0.5 of a 45 degree limit,
    // so it slides; at 30 degrees 0.75 counts as supported.
    const float cosineSquared = 1.0f - along * along;
    ground.m_supportedState =
        cosineSquared < maxSlopeCosine * maxSlopeCosine ? hkpSurfaceInfo::SLIDING : hkpSurfaceInfo::SUPPORTED;
}
} // namespace

// With refreshing on and the phantom in a world, checkSupportWithCollector updates the manifold
// and calls back here with the flag off. Otherwise the kept points are used after lost objects are
// dropped.
void hkpCharacterProxy::checkSupport(const hkVector4& direction, hkpSurfaceInfo& ground)
{
    if (m_refreshManifoldInCheckSupport && m_shapePhantom != nullptr && m_shapePhantom->getWorld() != nullptr)
    {
        hkpAllCdPointCollector points;
        checkSupportWithCollector(direction, ground, points);
        return;
    }
    forgetLostObjects();
    std::vector<hkpSurfaceConstraintInfo> constraints;
    constraints.reserve(m_manifold.size() * 2 + static_cast<size_t>(std::max(m_userPlanes, 0)) + 10);
    for (size_t i = 0; i < m_manifold.size(); ++i)
    {
        constraints.emplace_back();
        extractSurfaceConstraintInfo(m_manifold[i], constraints.back(), 0.0f);
        addMaxSlopePlane(m_maxSlopeCosine, m_up, constraints.size() - 1, constraints);
    }
    fireConstraintsProcessed(constraints);
    // A query of the geometry as it stands: the planes' velocities (and penetration pushes) are kept aside
    // for the surface velocity and left out of the solve.
    std::vector<hkVector4> velocities;
    velocities.reserve(constraints.size());
    for (hkpSurfaceConstraintInfo& constraint : constraints)
    {
        velocities.push_back(constraint.m_velocity);
        constraint.m_velocity.setZero4();
    }
    hkpSimplexSolverInput input;
    input.m_constraints = constraints.data();
    input.m_numConstraints = static_cast<int32_t>(constraints.size());
    input.m_velocity = direction;
    input.m_deltaTime = kSupportStep;
    input.m_minDeltaTime = kSupportStep;
    input.m_upVector = m_up;
    input.m_maxSurfaceVelocity =
        hkVector4(m_maxCharacterSpeedForSolver, m_maxCharacterSpeedForSolver, m_maxCharacterSpeedForSolver);
    hkpSimplexSolverOutput output;
    hkSimplexSolverSolve(input, output);
    // DeduceSupport averages these velocities for the ground, so they must be back first.
    for (size_t i = 0; i < constraints.size(); ++i)
        constraints[i].m_velocity = velocities[i];
    DeduceSupport(constraints, output, direction, m_maxSlopeCosine, ground);
}

void hkpCharacterProxy::checkSupportWithCollector(const hkVector4& direction, hkpSurfaceInfo& ground,
                                                  hkpAllCdPointCollector& startPointCollector)
{
    if (m_shapePhantom != nullptr && m_shapePhantom->getWorld() != nullptr)
    {
        m_shapePhantom->getWorld()->getClosestPoints(*m_shapePhantom, m_shapePhantom->getTransform(),
                                                     m_keepDistance + m_keepContactTolerance,
                                                     startPointCollector, true);
        updateManifold(startPointCollector, hkpAllCdPointCollector());
    }
    const bool refresh = m_refreshManifoldInCheckSupport;
    // Off during the nested call, or checkSupport would come straight back here without end.
    m_refreshManifoldInCheckSupport = false;
    checkSupport(direction, ground);
    m_refreshManifoldInCheckSupport = refresh;
}

// Pushes movable bodies the character runs into and loads those it stands on. The two impulses of
// a point are capped separately, at strength times step time.
void hkpCharacterProxy::applySurfaceInteractions(const hkStepInfo& stepInfo, const hkVector4& gravity)
{
    // A character mass of 0 acts as infinite for the push, while the weight step is skipped.
    const float characterMassInv = m_characterMass > 0.0f ? 1.0f / m_characterMass : 0.0f;
    const float maxImpulse = m_characterStrength * stepInfo.m_deltaTime;
    for (const hkpRootCdPoint& point : m_manifold)
    {
        hkpRigidBody* body = getRigidBody(point.m_rootCollidableB);
        if (body == nullptr || body->getWorld() == nullptr || body->isFixed() ||
            body->getMotionType() == hkpMotion::MOTION_KEYFRAMED || body->getMass() <= 0.0f)
            continue;
        // Only what the character touches now, not what a cast found ahead.
        if (point.m_distance > m_keepDistance + m_keepContactTolerance)
            continue;
        hkVector4 position = point.m_position;
        position.w = 0.0f;
        hkVector4 bodyVelocity;
        body->getPointVelocity(position, bodyVelocity);
        // The normal points from the body toward the character: a negative rate closes on the body.
        const float closing = point.m_normal.dot3(m_velocity - bodyVelocity);
        if (closing < 0.0f)
        {
            // The impulse that stops the closing: a rate of -2 with mass 10 on both sides gives 2
            // / (0.1 + 0.1) = 10, before the cap.
            const float impulse =
                std::min(-closing / (1.0f / body->getMass() + characterMassInv), maxImpulse);
            body->activate();
            body->applyPointImpulse(point.m_normal * -impulse, position);
        }
        // Standing on the body: it carries the character's weight.
        const float weighing = -point.m_normal.dot3(gravity);
        if (m_characterMass > 0.0f && weighing > 0.0f && point.m_normal.dot3(m_up) > 0.0f)
        {
            // Mass 80 under a gravity of 10 straight against the normal gives 16 for a step of
            // 0.02, before the cap.
            const float weight = std::min(m_characterMass * weighing * stepInfo.m_deltaTime, maxImpulse);
            body->activate();
            body->applyPointImpulse(point.m_normal * -weight, position);
        }
    }
}
