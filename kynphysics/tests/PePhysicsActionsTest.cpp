/*
 * Checks three actions that change a body's velocity: the pull of a planet, a speed boost and a
 * powerslide twist. The fixture keeps a fixed sphere of radius 5 at the origin as the planet.
 * Gravity is tested through whole world steps, because the phantom hands out and takes back its
 * actions as bodies come and go. Boost and powerslide are applied by direct calls, so that the
 * velocity read afterwards is the work of one application.
 */
#include "PhantomTestWorld.h"
#include "kynphysics/PeActionPlanetGravity.h"
#include "kynphysics/PeActionVehicleBoost.h"
#include "kynphysics/PeActionVehiclePowerslide.h"
#include "kynphysics/PeGravityPhantom.h"
#include "platform/physics/hkpSphereShape.h"

#include <limits>

namespace
{
const hkVector4 kWorldGravity(0, -10, 0);

struct ActionsFixture : PhantomWorldFixture
{
    void SetUp() override
    {
        PhantomWorldFixture::SetUp();
        auto* sphere = new hkpSphereShape(5);
        hkpRigidBodyCinfo cinfo;
        cinfo.m_shape = sphere;
        cinfo.m_motionType = hkpMotion::MOTION_FIXED;
        planet = new hkpRigidBody(cinfo);
        // The body holds its own reference to the shape, so the one from new can be dropped once
        // the body exists.
        sphere->removeReference();
        world->getWorld()->addEntity(planet);
    }
    void TearDown() override
    {
        // The planet leaves while the base fixture still has its world. It must be in the world at
        // this point, so tests that take it out add it again at their end.
        world->getWorld()->removeEntity(planet);
        planet->removeReference();
        PhantomWorldFixture::TearDown();
    }
    PeGravityPhantom* Gravity(float halfSize, float strength = 20)
    {
        const hkAabb box{hkVector4(-halfSize, -halfSize, -halfSize), hkVector4(halfSize, halfSize, halfSize)};
        auto* phantom = new PeGravityPhantom(planet, box, kWorldGravity, strength, 0);
        world->getWorld()->addPhantom(phantom);
        // The world's reference now keeps the phantom alive, and callers get a pointer that they
        // do not own.
        phantom->removeReference();
        return phantom;
    }
    hkpRigidBody* Moving(const hkVector4& at, const hkVector4& velocity = hkVector4(0, 0, 0),
                         hkpMotion::MotionType motion = hkpMotion::MOTION_DYNAMIC)
    {
        hkpRigidBodyCinfo cinfo;
        cinfo.m_motionType = motion;
        cinfo.m_shape = box;
        cinfo.m_position = at;
        cinfo.m_linearVelocity = velocity;
        // Without damping, any turning a test reads comes from the action alone.
        cinfo.m_angularDamping = 0;
        auto* body = new hkpRigidBody(cinfo);
        body->setUserData(reinterpret_cast<uintptr_t>(new PeUserData{0, 42, 0}));
        world->getWorld()->addEntity(body);
        bodies.push_back(body);
        return body;
    }
    void Step() { world->getWorld()->stepDeltaTime(1.0f / 30.0f); }
    static hkStepInfo StepOf(float dt) { return hkStepInfo{dt, 1.0f / dt}; }

    hkpRigidBody* planet = nullptr;
};
} // namespace

TEST_F(ActionsFixture, GravityPhantomGivesEachMovingBodyInsideOneActionOfItsOwn)
{
    PeGravityPhantom* near = Gravity(30);
    Body(9, 1, hkVector4(0, 12, 0)); // fixed: never an action, nor has the fixed planet one
    // It enters the world inside the phantom's box, which reaches 30 each way, and has its action
    // at once, before any step.
    hkpRigidBody* body = Moving(hkVector4(10, 10, 0));
    // A key-framed body follows its own path: never an action either.
    hkpRigidBody* keyframed = Moving(hkVector4(-10, 10, 0), hkVector4(0, 0, 0), hkpMotion::MOTION_KEYFRAMED);
    EXPECT_EQ(planet->getNumActions(), 0);
    EXPECT_EQ(bodies.front()->getNumActions(), 0);
    EXPECT_EQ(keyframed->getNumActions(), 0);
    ASSERT_EQ(body->getNumActions(), 1);
    const auto* action = dynamic_cast<PeActionPlanetGravity*>(body->getAction(0));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getUserData(), PeActionPlanetGravity::kTag);
    EXPECT_EQ(action->GetPhantom(), near);

    // Going out and back twice shows that leaving takes the action away and that returning gives
    // one, not one more each time.
    for (int round = 0; round < 2; ++round)
    {
        body->setPosition(hkVector4(100, 0, 0));
        Step();
        EXPECT_EQ(body->getNumActions(), 0);
        body->setPosition(hkVector4(10, 10, 0));
        Step();
        EXPECT_EQ(body->getNumActions(), 1);
    }
    // The new phantom also covers the body, so a second action joins the first: one for each
    // phantom, not one for each body.
    Gravity(40);
    EXPECT_EQ(body->getNumActions(), 2);
    EXPECT_EQ(keyframed->getNumActions(), 0);
    EXPECT_EQ(world->getWorld()->getActions().size(), 2u);
}

TEST_F(ActionsFixture, PlanetGravityReachesSixteenUnitsFromTheSurface)
{
    struct Case
    {
        float height; // of the body's underside above the planet's surface
        float tolerance;
    };
    // The tolerance is the smallest of 1, 4 and 16 that covers the height: 3 needs 4, and 10 needs
    // 16. At 20 none is enough, and 0 means that the planet was not reached.
    for (const Case c : {Case{0.5f, 1}, Case{3, 4}, Case{10, 16}, Case{20, 0}})
    {
        SCOPED_TRACE(c.height);
        // The body's centre is the planet's radius of 5 plus half its own box above the height, so
        // for height 3 it sits at y = 8.5.
        hkpRigidBody* body = Moving(hkVector4(0, 5.5f + c.height, 0));
        auto* made = new PeActionPlanetGravity(body, planet, nullptr, 20, kWorldGravity);
        // Stays usable after the test drops its reference below, because the world holds the
        // action until the body is removed.
        PeActionPlanetGravity& action = *made;
        world->getWorld()->addAction(made);
        made->removeReference();
        Step();
        EXPECT_EQ(action.GetLastTolerance(), c.tolerance);
        if (c.tolerance > 0)
        {
            EXPECT_NEAR(action.GetPlanetGravity().y, -20.0f, 0.1f);
            // The world's gravity cancelled, the planet's applied: (10 - 20) / 30 per step.
            EXPECT_NEAR(body->getLinearVelocity().y, -10.0f / 30.0f, 0.01f);
        }
        else
        {
            // Out of reach the action does nothing at all: it does not cancel the world's gravity
            // either, or the velocity would not be exactly zero.
            EXPECT_EQ(body->getLinearVelocity().y, 0.0f);
        }
        world->getWorld()->removeEntity(body); // its actions leave with it
    }
}

TEST_F(ActionsFixture, BoostPushesTowardItsSpeedAndDampsTheChange)
{
    hkpRigidBody* body = Moving(hkVector4(0, 50, 0), hkVector4(0, 0, 20));
    world->getWorld()->removeEntity(planet);
    auto* made = new PeActionVehicleBoost(body, 10, 0.5f, 0.2f);
    PeActionVehicleBoost& boost = *made;
    EXPECT_EQ(boost.GetPreviousSpeed(), std::numeric_limits<float>::max()); // 3.40282e38: none yet
    // Above the boost speed: no push, and the first step has no damping either.
    boost.applyAction(StepOf(1.0f / 30.0f));
    EXPECT_FLOAT_EQ(body->getLinearVelocity().z, 20.0f);
    EXPECT_FLOAT_EQ(boost.GetPreviousSpeed(), 20.0f);
    // Slowed to 18: the damping pushes back by (20 - 18) x 0.5 x 0.2 x 30.
    body->setLinearVelocity(hkVector4(0, 0, 18));
    boost.applyAction(StepOf(1.0f / 30.0f));
    EXPECT_NEAR(body->getLinearVelocity().z, 24.0f, 1e-4f);
    // Below it: pushed by (10 - 0) x 0.5.
    body->setLinearVelocity(hkVector4(0, 0, 0));
    // Forgets the earlier speed. Otherwise the drop to 0 would bring in the damping as well, and
    // the result would be more than the plain push of 5.
    boost.SetPreviousSpeed(PeActionVehicleBoost::kNoSpeed);
    boost.applyAction(StepOf(1.0f / 30.0f));
    EXPECT_NEAR(body->getLinearVelocity().z, 5.0f, 1e-4f);
    made->removeReference();
    made = new PeActionVehicleBoost(body, 400, 1, 1);
    // A speed of 400 is asked for and cut to the limit of 300.
    EXPECT_EQ(made->GetTargetSpeed(), 300.0f);
    made->removeReference();
    world->getWorld()->addEntity(planet);
}

TEST_F(ActionsFixture, PowerslideTwistsForItsSeriesWhileMovingForward)
{
    hkpRigidBody* body = Moving(hkVector4(0, 50, 0));
    world->getWorld()->removeEntity(planet);
    auto* made = new PeActionVehiclePowerslide(body, 90, 2, 3);
    PeActionVehiclePowerslide& slide = *made;
    // The angle of 90 is in degrees, and its cosine is 0.
    EXPECT_NEAR(slide.GetNeutralCosine(), 0.0f, 1e-6f);
    // Returns the turn about the up axis that one application gave.
    auto apply = [&](const hkVector4& velocity)
    {
        // Both velocities are set afresh, so the turn returned is from this one application and
        // does not build up over calls.
        body->setLinearVelocity(velocity);
        body->setAngularVelocity(hkVector4(0, 0, 0));
        slide.applyAction(StepOf(1.0f / 30.0f));
        return body->getAngularVelocity().y;
    };
    EXPECT_EQ(apply(hkVector4(0, 0, 5)), 0.0f); // not started: nothing
    slide.SetActive(true);
    EXPECT_EQ(apply(hkVector4(0, 0, -5)), 0.0f); // backwards: nothing, and the series does not advance
    EXPECT_EQ(slide.GetApplications(), 0);
    // The series was constructed with a length of 3, so three forward applications twist and are
    // counted.
    for (int16_t n = 1; n <= 3; ++n)
    {
        EXPECT_GT(apply(hkVector4(0, 0, 5)), 0.0f);
        EXPECT_EQ(slide.GetApplications(), n);
    }
    // The fourth call ends the series: it gives no twist, switches the slide off and sets the
    // count back to 0.
    EXPECT_EQ(apply(hkVector4(0, 0, 5)), 0.0f);
    EXPECT_FALSE(slide.IsActive());
    EXPECT_EQ(slide.GetApplications(), 0);
    // The ended series stays in the world while the slide goes on, without twisting.
    for (int step = 0; step < 5; ++step)
        EXPECT_EQ(apply(hkVector4(0, 0, 5)), 0.0f) << step;
    EXPECT_EQ(slide.GetApplications(), 0);
    // A positive steer direction twists the other way.
    slide.SetDirection(1);
    // An ended series does not start again by itself; it has to be made active anew.
    slide.SetActive(true);
    EXPECT_LT(apply(hkVector4(0, 0, 5)), 0.0f);
    made->removeReference();
    world->getWorld()->addEntity(planet);
}
