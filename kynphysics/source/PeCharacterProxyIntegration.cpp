/*
 * Advances a character proxy through the physics world for one step, and separately sweeps it to a
 * given position to gather contacts. Integrate splits the step into rounds: a cast along the last
 * displacement refreshes the manifold, the manifold becomes planes for the simplex solver, and a
 * second cast tests the solved path for surfaces the planes lacked. Position and remaining time
 * pass between rounds in locals, while manifold, velocity and old displacement live in the proxy.
 */
#include "kynphysics/PeCharacterProxyIntegration.h"

#include "kynphysics/PeContactCollector.h"
#include "platform/physics/hkMonitorStream.h"
#include "platform/physics/hkpCharacterProxy.h"
#include "platform/physics/hkpLinearCastInput.h"
#include "platform/physics/hkpShapePhantom.h"
#include "platform/physics/hkpSimplexSolver.h"
#include "platform/physics/hkpWorld.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float kEpsilon = 1.1920929e-7f;
// Displacements and velocities this close in each of x, y and z count as the same.
constexpr float kSameWithin = 0.001f;

// Each axis is tested alone and w is ignored, so a difference of (0.0009, 0.0009, 0.0009) still
// counts as the same.
bool Differs(const hkVector4& a, const hkVector4& b)
{
    return std::fabs(a.x - b.x) > kSameWithin || std::fabs(a.y - b.y) > kSameWithin ||
           std::fabs(a.z - b.z) > kSameWithin;
}

hkVector4 Point(const hkVector4& v)
{
    return hkVector4(v.x, v.y, v.z, 0.0f);
}

// Nearest first, each fraction turned into a distance along the displacement.
void PrepareHits(PeContactCollector& collector, const hkVector4& displacement)
{
    if (!collector.hasHit())
        return;
    collector.sortHits();
    std::vector<hkpRootCdPoint>& hits = collector.getHits();
    hkpCharacterProxy::convertFractionToDistance(hits.data(), hits.size(), displacement);
}
} // namespace

// Rounds go on until the time is used up or m_maxCastIterations is reached; in the latter case the
// rest of the step is dropped. A null finalRotation keeps the phantom's rotation, and a proxy
// whose phantom is in no world is not moved.
void PeCharacterProxyIntegration::Integrate(hkpCharacterProxy& proxy, const hkStepInfo& stepInfo,
                                            const hkVector4& gravity, PeContactCollector& castCollector,
                                            PeContactCollector& startPointCollector, bool fullIntegration,
                                            const hkRotation* finalRotation)
{
    hkMonitorStream& monitor = hkMonitorStream::getInstance();
    monitor.addEntry("LtupdateCharacter");
    hkpShapePhantom* phantom = proxy.getShapePhantom();
    const hkpWorld* world = phantom != nullptr ? phantom->getWorld() : nullptr;
    if (world == nullptr)
        return;
    hkVector4 position = Point(proxy.getPosition());
    float remaining = stepInfo.m_deltaTime;
    hkpLinearCastInput castInput;
    castInput.m_startPointTolerance = proxy.m_keepDistance + proxy.m_keepContactTolerance;
    castInput.m_maxExtraPenetration = kMaxExtraPenetration;
    castInput.m_withPhantoms = true;
    std::vector<hkpSurfaceConstraintInfo> constraints;
    for (int32_t iteration = 0; remaining > kEpsilon && iteration < proxy.m_maxCastIterations; ++iteration)
    {
        monitor.addEntry("StCast");
        castCollector.reset();
        startPointCollector.reset();
        // The displacement of the round before serves as a guess of where this one will go; the
        // first round uses what the proxy already held.
        castInput.m_to = position + proxy.m_oldDisplacement;
        castInput.m_to.w = 0.0f;
        monitor.addEntry("StInitialCast");
        // The casts ask the world from where the character is; the phantom itself is placed once, at the end.
        world->linearCast(*phantom, hkTransform(phantom->getTransform().rotation, position), castInput.m_to,
                          castInput.m_startPointTolerance, castCollector, &startPointCollector, true);
        PrepareHits(castCollector, proxy.m_oldDisplacement);

        monitor.addEntry("StUpdateManifold");
        proxy.updateManifold(startPointCollector, castCollector);

        // Room for a plane per manifold point, the user planes and ten extra: 4 points and 2 user
        // planes give 16. The max keeps a negative count from becoming a huge unsigned number.
        const size_t capacity =
            proxy.m_manifold.size() + static_cast<size_t>(std::max(proxy.m_userPlanes, 0)) + 10;
        constraints.clear();
        constraints.reserve(capacity);
        for (const hkpRootCdPoint& point : proxy.m_manifold)
        {
            constraints.emplace_back();
            proxy.extractSurfaceConstraintInfo(point, constraints.back(), stepInfo.m_deltaTime - remaining);
            hkpCharacterProxy::addMaxSlopePlane(proxy.m_maxSlopeCosine, proxy.m_up, constraints.size() - 1,
                                                constraints);
        }
        proxy.fireConstraintsProcessed(constraints);

        monitor.addEntry("StSlexMove");
        const hkVector4 velocity = proxy.getLinearVelocity();
        hkpSimplexSolverInput input;
        // Read only after the slope planes and the listeners are done, since growth of the vector
        // could move its storage.
        input.m_constraints = constraints.data();
        input.m_numConstraints = static_cast<int32_t>(constraints.size());
        input.m_velocity = fullIntegration ? Point(velocity + gravity * remaining) : Point(velocity);
        input.m_deltaTime = remaining;
        const float speed = input.m_velocity.length3();
        // Time to cover half the keep distance at the input speed: a distance of 0.05 at speed 5
        // gives 0.005. Zero speed is kept out of the division.
        input.m_minDeltaTime = speed > 0.0f ? 0.5f * proxy.m_keepDistance / speed : 0.0f;
        input.m_upVector = proxy.m_up;
        input.m_maxSurfaceVelocity =
            hkVector4(proxy.m_maxCharacterSpeedForSolver, proxy.m_maxCharacterSpeedForSolver,
                      proxy.m_maxCharacterSpeedForSolver);
        hkpSimplexSolverOutput output;
        hkSimplexSolverSolve(input, output);

        hkVector4 displacement = Point(output.m_position);
        // Nothing constrained the flight: the exact path under gravity, not the solver's straight line.
        if (fullIntegration && !Differs(output.m_velocity, input.m_velocity))
        {
            const float t = output.m_deltaTime;
            // From rest with gravity -10 and t 0.02 this falls 0.002, where the end velocity of
            // 0.2 held for the whole time would give 0.004.
            displacement = Point(velocity * t + gravity * (0.5f * t * t));
        }

        monitor.addEntry("StApplySurf");
        proxy.applySurfaceInteractions(stepInfo, gravity);

        monitor.addEntry("StCastMove");
        bool hit = false;
        // If the path matches the one cast above, its hits have already gone into the manifold and
        // so to the solver, and a second cast is not needed.
        if (Differs(displacement, proxy.m_oldDisplacement))
        {
            castCollector.reset();
            castInput.m_to = position + displacement;
            castInput.m_to.w = 0.0f;
            world->linearCast(*phantom, hkTransform(phantom->getTransform().rotation, position),
                              castInput.m_to, castInput.m_startPointTolerance, castCollector, nullptr, true);
            PrepareHits(castCollector, displacement);
            std::vector<hkpRootCdPoint>& hits = castCollector.getHits();
            size_t first = 0;
            // Surfaces with a manifold entry already acted on the solver as planes. Dropping just
            // the leading ones is enough, because only the front hit is used below.
            while (first < hits.size() && proxy.findSurface(hits[first]) >= 0)
                ++first;
            hits.erase(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(first));
            hit = !hits.empty();
        }
        if (!hit)
        {
            position = position + displacement;
            remaining -= output.m_deltaTime;
        }
        else
        {
            const hkpRootCdPoint closest = castCollector.getHits().front();
            // The new surface joins the manifold so that the next solve can take it into account.
            // Only the share of time up to the hit is spent: fraction 0.25 of 0.01 uses 0.0025.
            proxy.addManifoldPoint(closest);
            const float fraction = proxy.moveToLinearCastHitPosition(closest, castInput, position);
            remaining -= output.m_deltaTime * fraction;
        }
        position.w = 0.0f;
        proxy.m_oldDisplacement = displacement;
        castCollector.GetOwner().ReportContactChanges();
        proxy.setLinearVelocity(Point(output.m_velocity));
    }
    monitor.addEntry("Ls");
    const hkRotation rotation = finalRotation != nullptr ? *finalRotation : phantom->getTransform().rotation;
    phantom->setTransform(hkTransform(rotation, position), castInput.m_startPointTolerance);
}

// The phantom is put at the target at once and the cast runs backwards from there towards the old
// position, so what lay on the way is still gathered. Long moves are cut to the last
// kMaxCastDistance before the target: from 0 to 100 with a limit of 10, the cast runs from 100 to
// 90.
void PeCharacterProxyIntegration::CastMove(hkpCharacterProxy& proxy, const hkVector4& target,
                                           PeContactCollector& castCollector,
                                           PeContactCollector& startPointCollector)
{
    hkpShapePhantom* phantom = proxy.getShapePhantom();
    const hkVector4 to = Point(target);
    const hkVector4 offset = to - Point(proxy.getPosition());
    hkpLinearCastInput castInput;
    castInput.m_maxExtraPenetration = kMaxExtraPenetration;
    castInput.m_startPointTolerance = proxy.m_keepDistance + proxy.m_keepContactTolerance;
    castInput.m_withPhantoms = true;
    castInput.m_to = Point(proxy.getPosition());
    // A zero offset cannot pass this test, so it is never normalized.
    if (offset.lengthSquared3() > kMaxCastDistance * kMaxCastDistance)
        castInput.m_to = to - offset.getNormalized3() * kMaxCastDistance;
    castInput.m_to.w = 0.0f;
    castCollector.reset();
    startPointCollector.reset();
    phantom->setPositionAndLinearCast(to, castInput, castCollector, &startPointCollector);
    castCollector.GetOwner().ReportContactChanges();
}
