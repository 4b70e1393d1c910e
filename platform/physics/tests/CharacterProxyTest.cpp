/*
 * Tests character movement piece by piece: the simplex solver on hand-made planes, a proxy in a
 * small world, the context's velocity filter and the movement helper. The solver tests need no
 * world and go through Plane and Solve. The proxy tests each get a fresh world, floor, phantom and
 * proxy from their fixture, which also releases them. The context test uses states whose velocity
 * is scripted, so a difference between the velocity asked for and the one that comes out is the
 * filter's doing.
 */
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCapsuleShape.h"
#include "platform/physics/hkpCharacterContext.h"
#include "platform/physics/hkpCharacterInput.h"
#include "platform/physics/hkpCharacterMovementUtil.h"
#include "platform/physics/hkpCharacterOutput.h"
#include "platform/physics/hkpCharacterProxy.h"
#include "platform/physics/hkpCharacterProxyListener.h"
#include "platform/physics/hkpCharacterState.h"
#include "platform/physics/hkpCharacterStateManager.h"
#include "platform/physics/hkpLinearCastInput.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShapePhantom.h"
#include "platform/physics/hkpSimplexSolver.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The normal may have any length: (2, 1, 0) is stored as about (0.894, 0.447, 0). The distance
// goes into w as given and is not scaled with it.
hkpSurfaceConstraintInfo Plane(const hkVector4& normal, float distance,
                               const hkVector4& velocity = hkVector4(), int32_t priority = 0)
{
    hkpSurfaceConstraintInfo plane;
    const hkVector4 unit = normal.getNormalized3();
    plane.m_plane = hkVector4(unit.x, unit.y, unit.z, distance);
    plane.m_velocity = velocity;
    plane.m_priority = priority;
    return plane;
}

// The input only points at the vector's data, which has to live until the solver returns. An empty
// vector gives a count of 0, as the "free" case uses. With the default time of one second, an
// unhindered point moves by exactly its velocity.
hkpSimplexSolverOutput Solve(const std::vector<hkpSurfaceConstraintInfo>& planes, const hkVector4& velocity,
                             float time = 1.0f)
{
    hkpSimplexSolverInput input;
    input.m_constraints = planes.data();
    input.m_numConstraints = static_cast<int32_t>(planes.size());
    input.m_velocity = velocity;
    input.m_deltaTime = time;
    hkpSimplexSolverOutput output;
    hkSimplexSolverSolve(input, output);
    return output;
}

void ExpectVector(const hkVector4& got, const hkVector4& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST(SimplexSolverTest, PlanesTakeAwayTheVelocityIntoThemAndStopThePointWhereItReachesThem)
{
    // The position is where the point ends after one second from the origin; endVelocity is what
    // it has left by then.
    struct Case
    {
        const char* name;
        std::vector<hkpSurfaceConstraintInfo> planes;
        hkVector4 velocity;
        hkVector4 position;
        hkVector4 endVelocity;
    };
    const hkVector4 up(0, 1, 0);
    // In "floor reached halfway" the point falls at 1 toward a plane 0.5 away and meets it after
    // half a second: y stops at -0.5 while x runs the full second to 1. In the crease the floor
    // takes y and the wall takes x, leaving z. In the last case a wall moving at 3 pushes toward a
    // fixed one, and the fixed one's priority of 2 against 0 keeps the point at rest.
    const std::vector<Case> cases = {
        {"free", {}, hkVector4(1, 2, 3), hkVector4(1, 2, 3), hkVector4(1, 2, 3)},
        {"floor touched: slides",
         {Plane(up, 0)},
         hkVector4(2, -1, 0),
         hkVector4(2, 0, 0),
         hkVector4(2, 0, 0)},
        {"floor moving away", {Plane(up, 0)}, hkVector4(0, 1, 0), hkVector4(0, 1, 0), hkVector4(0, 1, 0)},
        {"floor reached halfway",
         {Plane(up, 0.5f)},
         hkVector4(1, -1, 0),
         hkVector4(1, -0.5f, 0),
         hkVector4(1, 0, 0)},
        {"corner of two walls",
         {Plane(hkVector4(-1, 0, 0), 0), Plane(hkVector4(0, 0, -1), 0)},
         hkVector4(1, 0, 1),
         hkVector4(0, 0, 0),
         hkVector4(0, 0, 0)},
        {"crease of floor and wall",
         {Plane(up, 0), Plane(hkVector4(-1, 0, 0), 0)},
         hkVector4(1, -1, 1),
         hkVector4(0, 0, 1),
         hkVector4(0, 0, 1)},
        {"floor rising under the point",
         {Plane(up, 0, hkVector4(0, 2, 0))},
         hkVector4(1, 0, 0),
         hkVector4(1, 2, 0),
         hkVector4(1, 2, 0)},
        {"boxed in: the fixed wall wins",
         {Plane(hkVector4(-1, 0, 0), 0, hkVector4(), 2), Plane(hkVector4(1, 0, 0), 0, hkVector4(3, 0, 0), 0)},
         hkVector4(0, 0, 0),
         hkVector4(0, 0, 0),
         hkVector4(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        const hkpSimplexSolverOutput out = Solve(c.planes, c.velocity);
        ExpectVector(out.m_position, c.position, c.name);
        ExpectVector(out.m_velocity, c.endVelocity, c.name);
        // The whole second must be used up even where planes stop the point early.
        EXPECT_NEAR(out.m_deltaTime, 1.0f, 1e-5f) << c.name;
    }
}

TEST(SimplexSolverTest, SurfaceVelocitiesAreClampedAndTouchedPlanesMarked)
{
    std::vector<hkpSurfaceConstraintInfo> planes = {Plane(hkVector4(0, 1, 0), 0, hkVector4(0, 50, 0)),
                                                    Plane(hkVector4(0, -1, 0), 5)};
    // The floor rises at 50 but may carry the point at no more than 10. In 0.1 seconds that is 1
    // unit, well short of the ceiling 5 away, which therefore stays untouched; at the full 50 the
    // point would have come right up to it.
    const hkpSimplexSolverOutput out = Solve(planes, hkVector4(), 0.1f);
    EXPECT_NEAR(out.m_velocity.y, 10.0f, 1e-5f);
    EXPECT_TRUE(out.m_planeInteractions[0].m_touched);
    EXPECT_FALSE(out.m_planeInteractions[1].m_touched);
}

// A world with a floor, a capsule phantom standing on it at the keep distance, and its proxy.
struct ProxyWorldTest : ::testing::Test
{
    void SetUp() override
    {
        // The base system is started before any physics object is made and, in TearDown, shut down
        // after the last one is released.
        hkBaseSystem::init([](uint32_t, const char*) {});
        hkpWorldCinfo info;
        info.setBroadPhaseWorldSize(1000.0f);
        world = new hkpWorld(info);
        // Centred at -0.5 with a half height of 0.5, the floor has its top at y = 0.
        floor = AddBox(hkVector4(0, -0.5f, 0), hkVector4(20, 0.5f, 20), hkpMotion::MOTION_FIXED);
        // With end points at 0.5 and 1.5 and a radius of 0.5, the capsule reaches from 0 to 2
        // above the phantom's origin, so the character's position is at its feet.
        auto* capsule = new hkpCapsuleShape(hkVector4(0, 1.5f, 0), hkVector4(0, 0.5f, 0), 0.5f);
        phantom = new hkpSimpleShapePhantom(capsule, hkTransform(), 0);
        // The phantom keeps the shape from here on; only the test's own reference goes.
        capsule->removeReference();
        world->addPhantom(phantom);
        hkpCharacterProxyCinfo cinfo;
        cinfo.m_shapePhantom = phantom;
        cinfo.m_position = hkVector4(0, 0.05f, 0);
        // In radians, 60 degrees, whose cosine of 0.5 the slope test uses.
        cinfo.m_maxSlope = 1.0471976f;
        cinfo.m_characterMass = 100.0f;
        cinfo.m_characterStrength = 150.0f;
        proxy = new hkpCharacterProxy(cinfo);
    }
    void TearDown() override
    {
        // The proxy goes before the phantom it moves, and the bodies leave the world before their
        // last reference here is dropped.
        proxy->removeReference();
        world->removePhantom(phantom);
        phantom->removeReference();
        for (hkpRigidBody* body : bodies)
        {
            world->removeEntity(body);
            body->removeReference();
        }
        world->removeReference();
        hkBaseSystem::quit();
    }
    // The new body's reference stays with the fixture's list and is released in TearDown, so a
    // test must not release the pointer it gets back. The floor is in that list too.
    hkpRigidBody* AddBox(const hkVector4& at, const hkVector4& half, hkpMotion::MotionType motion)
    {
        auto* box = new hkpBoxShape(half, 0.0f);
        hkpRigidBodyCinfo info;
        info.m_shape = box;
        info.m_position = at;
        info.m_motionType = motion;
        info.m_mass = 1.0f;
        auto* body = new hkpRigidBody(info);
        box->removeReference();
        world->addEntity(body);
        bodies.push_back(body);
        return body;
    }
    // More than a query: after it the proxy's contact points are up to date, and the listener
    // counts and m_bodies checked in the test reflect that.
    hkpSurfaceInfo Support()
    {
        hkpAllCdPointCollector points;
        hkpSurfaceInfo ground;
        proxy->checkSupportWithCollector(hkVector4(0, -1, 0), ground, points);
        return ground;
    }

    hkpWorld* world = nullptr;
    hkpRigidBody* floor = nullptr;
    std::vector<hkpRigidBody*> bodies;
    hkpSimpleShapePhantom* phantom = nullptr;
    hkpCharacterProxy* proxy = nullptr;
};

class PointCounter : public hkpCharacterProxyListener
{
public:
    void contactPointAddedCallback(const hkpCharacterProxy*, const hkpRootCdPoint&) override { ++added; }
    void contactPointRemovedCallback(const hkpCharacterProxy*, const hkpRootCdPoint&) override { ++removed; }
    int added = 0;
    int removed = 0;
};

TEST_F(ProxyWorldTest, TheSupportCheckFindsTheFloorAndNothingInTheAir)
{
    // The counter lives on the stack, so it has to be taken off the proxy before the test ends;
    // the proxy itself lasts until TearDown.
    PointCounter counter;
    proxy->addCharacterProxyListener(&counter);
    hkpSurfaceInfo ground = Support();
    EXPECT_EQ(ground.m_supportedState, hkpSurfaceInfo::SUPPORTED);
    ExpectVector(ground.m_surfaceNormal, hkVector4(0, 1, 0), "floor normal");
    EXPECT_EQ(counter.added, 1);
    // The floor's body is known once while a point lies on it.
    EXPECT_EQ(proxy->m_bodies.size(), 1u);

    // Three units up, the floor is out of reach. The next support check then finds the old point
    // gone.
    proxy->setPosition(hkVector4(0, 3, 0));
    EXPECT_EQ(Support().m_supportedState, hkpSurfaceInfo::UNSUPPORTED);
    EXPECT_EQ(counter.removed, 1);
    EXPECT_TRUE(proxy->m_bodies.empty());
    proxy->removeCharacterProxyListener(&counter);
}

TEST_F(ProxyWorldTest, APlaneSteeperThanTheMaximumSlopeGetsAVerticalWall)
{
    // Against the cosine of 0.5, the first normal has an upward part of 0.447 and is too steep,
    // while the second has 0.707 and can be walked on. The third faces down, and such a ceiling
    // gets no wall although -1 is also below 0.5.
    std::vector<hkpSurfaceConstraintInfo> planes = {
        Plane(hkVector4(2, 1, 0), 0.2f), Plane(hkVector4(1, 1, 0), 0), Plane(hkVector4(0, -1, 0), 0)};
    const float cosine = std::cos(1.0471976f);
    // The bound is the original count, not planes.size(): the call appends to the vector, and the
    // added wall is not to be examined itself.
    for (size_t i = 0; i < 3; ++i)
        hkpCharacterProxy::addMaxSlopePlane(cosine, hkVector4(0, 1, 0), i, planes);
    ASSERT_EQ(planes.size(), 4u);
    // The upward part is dropped and the rest brought back to length 1, while the distance of 0.2
    // is carried over.
    ExpectVector(planes[3].m_plane, hkVector4(1, 0, 0), "vertical copy");
    EXPECT_FLOAT_EQ(planes[3].m_plane.w, 0.2f);
}

TEST_F(ProxyWorldTest, APushMovesALightDynamicBodyWithAtMostTheCharactersStrength)
{
    // The near face of the box is at z = 0.55 and the capsule's side at 0.5. The gap of 0.05 is
    // inside the 0.15 searched below, so the box gets into the manifold.
    hkpRigidBody* box =
        AddBox(hkVector4(0, 1.0f, 0.6f), hkVector4(0.5f, 0.5f, 0.05f), hkpMotion::MOTION_BOX_INERTIA);
    box->setGravityFactor(0.0f);
    hkpAllCdPointCollector start;
    hkpAllCdPointCollector cast;
    world->getClosestPoints(*phantom, phantom->getTransform(), 0.15f, start, true);
    proxy->updateManifold(start, cast);
    proxy->setLinearVelocity(hkVector4(0, 0, 10));
    // A strength of 150 over 1/60 second gives a mass of 1 a speed of 2.5, far below the
    // character's own 10, so it is the strength that limits the push. The world is not stepped, so
    // the velocity read is the push alone.
    proxy->applySurfaceInteractions(hkStepInfo(1.0f / 60.0f, 60.0f), hkVector4(0, -50, 0));
    EXPECT_NEAR(box->getLinearVelocity().z, 150.0f / 60.0f, 1e-3f);
    EXPECT_FLOAT_EQ(floor->getLinearVelocity().y, 0.0f);
}

TEST_F(ProxyWorldTest, ACastHitMovesTheCharacterUpToTheKeepDistance)
{
    hkpRootCdPoint hit;
    hit.m_normal = hkVector4(0, 0, -1);
    // The fourth component is the fraction of the cast: 0.5 of a path 2 long puts the hit at z =
    // 1. Keeping 0.05 away costs 0.05 / 2 = 0.025 of the path, which leaves 0.475 and z = 0.95.
    hit.m_position = hkVector4(0, 0, 1, 0.5f);
    hkpLinearCastInput castInput;
    castInput.m_to = hkVector4(0, 0, 2);
    hkVector4 position;
    const float fraction = proxy->moveToLinearCastHitPosition(hit, castInput, position);
    EXPECT_NEAR(fraction, 0.5f - 0.05f / 2.0f, 1e-6f);
    EXPECT_NEAR(position.z, 0.95f, 1e-6f);
}

// Answers the velocity the test asks for and counts its updates.
class ScriptedState : public hkpCharacterState
{
public:
    explicit ScriptedState(int32_t id) : m_id(id) {}
    int32_t getType() const override { return m_id; }
    void update(hkpCharacterContext&, const hkpCharacterInput&, hkpCharacterOutput& output) override
    {
        ++updates;
        output.m_velocity = velocity;
    }
    void change(hkpCharacterContext& context, const hkpCharacterInput& input,
                hkpCharacterOutput& output) override
    {
        // The initial -1 means stay; 0 or above is the id of the state to switch to.
        if (switchTo >= 0)
            context.setState(switchTo, input, output);
    }
    hkVector4 velocity;
    int32_t switchTo = -1;
    int updates = 0;

private:
    int32_t m_id;
};

TEST(CharacterContextTest, TheFilterBoundsSpeedAndAccelerationExceptForExemptStates)
{
    auto* manager = new hkpCharacterStateManager();
    auto* walking = new ScriptedState(0);
    auto* jumping = new ScriptedState(1);
    manager->registerState(walking, 0);
    manager->registerState(jumping, 1);
    // The manager holds the states and the context holds the manager. The raw pointers therefore
    // stay usable until the context is released at the end, which lets everything go.
    walking->removeReference();
    jumping->removeReference();
    auto* context = new hkpCharacterContext(manager, 0);
    manager->removeReference();
    context->setFilterParameters(1.0f, 200.0f, 925.0f);
    context->setFilterExempt(1, true);

    hkpCharacterInput input;
    input.m_stepInfo = hkStepInfo(1.0f / 60.0f, 60.0f);
    hkpCharacterOutput output;
    walking->velocity = hkVector4(0, 100, 0);
    context->update(input, output);
    // Asked for 100 from rest, a step of 1/60 second at an acceleration of 925 allows only about
    // 15.4.
    EXPECT_NEAR(output.m_velocity.y, 925.0f / 60.0f, 1e-3f);
    walking->velocity = hkVector4(0, 0, 500);
    // A step of a whole second allows a change of 925, so the acceleration no longer matters and
    // the speed limit of 200 cuts the 500.
    input.m_stepInfo = hkStepInfo(1.0f, 1.0f);
    context->update(input, output);
    EXPECT_NEAR(output.m_velocity.z, 200.0f, 1e-3f);

    // A switch: the new state steps from the next update on; the jump is not bounded.
    walking->switchTo = 1;
    jumping->velocity = hkVector4(0, 100, 0);
    input.m_stepInfo = hkStepInfo(1.0f / 60.0f, 60.0f);
    // A fresh output, so the state change seen below can only come from this update.
    output = hkpCharacterOutput();
    context->update(input, output);
    EXPECT_TRUE(output.m_stateChanged);
    EXPECT_EQ(output.m_newState, 1);
    EXPECT_EQ(jumping->updates, 0);
    context->update(input, output);
    EXPECT_EQ(jumping->updates, 1);
    // State 1 is exempt: the full 100 comes through in a step that would otherwise allow 15.4.
    EXPECT_FLOAT_EQ(output.m_velocity.y, 100.0f);
    context->removeReference();
}

TEST(CharacterMovementUtilTest, MovesTowardTheDesiredVelocityInTheSurfaceFrame)
{
    hkpMovementUtilInput input;
    input.m_forward = hkVector4(0, 0, 1);
    input.m_up = hkVector4(0, 1, 0);
    input.m_surfaceNormal = hkVector4(0, 1, 0);
    input.m_desiredVelocity = hkVector4(-10, 5, 0);
    input.m_gain = 1.0f;
    // Larger than the wanted change of about 11.2, so with a gain of 1 the velocity is reached in
    // one call.
    input.m_maxVelocityDelta = 100.0f;
    hkVector4 out;
    hkpCharacterMovementUtil::getDefault().calculateMovement(input, out);
    // Minus up/down is forward; left/right is up x forward (+x for forward +z).
    ExpectVector(out, hkVector4(5, 0, 10), "flat");

    // Now the change may only be 1 long: (5, 0, 10) is divided by its length, the root of 125, and
    // added to the 3 the surface and the character already share.
    input.m_maxVelocityDelta = 1.0f;
    input.m_surfaceVelocity = hkVector4(3, 0, 0);
    input.m_currentVelocity = hkVector4(3, 0, 0);
    hkpCharacterMovementUtil::getDefault().calculateMovement(input, out);
    const float length = std::sqrt(125.0f);
    ExpectVector(out, hkVector4(3 + 5 / length, 0, 10 / length), "limited, carried by the surface");

    // On a slope the move follows the surface.
    input.m_surfaceNormal = hkVector4(0, 1, -1).getNormalized3();
    input.m_surfaceVelocity = hkVector4();
    input.m_currentVelocity = hkVector4();
    // One unit forward on ground rising at 45 degrees toward +z becomes about (0, 0.707, 0.707):
    // at right angles to the normal and climbing by more than 0.5.
    input.m_desiredVelocity = hkVector4(-1, 0, 0);
    input.m_maxVelocityDelta = 100.0f;
    hkpCharacterMovementUtil::getDefault().calculateMovement(input, out);
    EXPECT_NEAR(out.dot3(input.m_surfaceNormal), 0.0f, 1e-5f);
    EXPECT_GT(out.y, 0.5f);
}
} // namespace
