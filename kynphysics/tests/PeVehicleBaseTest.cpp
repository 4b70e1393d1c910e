/*
 * Drives a whole vehicle through a physics world: its settings and limits, its placing, the probe
 * rays that level it, driving, jumping, walls and moving floors. The fixture builds the world and
 * registers an object that answers the rays; a test then adds bodies, makes a vehicle and calls
 * stepCharacter once per time step. A vehicle on a floor needs two steps before it counts as
 * supported, so such tests settle it first. Forward throttle is -1 and forward speed is negative,
 * while the vehicle moves along +z. The vehicle must go before the world it was built on, which
 * fixes the order of the teardown.
 */
#include "kynphysics/PeVehicleBase.h"
#include "VehicleStateDriver.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeCharacterProxy.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeUserData.h"
#include "kynphysics/testing/PhysicsRayAnswer.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShapePhantom.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr KYNOBJID kOwner = 4242;
constexpr float kDt = 1.0f / 60.0f;

float DistanceFromWorldUp(const hkVector4& up)
{
    // The straight-line distance between the tips of two unit vectors, which is 0 when upright; a
    // tilt of 0.6 radian gives 2 * sin(0.3), about 0.59.
    return (up - hkVector4(0.0f, 1.0f, 0.0f)).length3();
}

// A zone of the stand-in world under gravity 50, with the physics interface answering the probe rays, and a
// box vehicle of object 4242.
class PeVehicleBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
        // The ground state's memory is shared by the whole process, so a boost or drift left by an
        // earlier test would otherwise run on in this one.
        PeVehicleGroundState::ResetMemory();
        GetKYNInterfaceTable().Reset();
        // The table is given the address of a fixture member, so TearDown resets it before the
        // fixture is destroyed.
        GetKYNInterfaceTable().RegisterInterface(&physics);
        world = std::make_unique<PeGameWorld>();
        world->init(50.0f, 10000.0f);
        physics.world = world.get();
    }
    void TearDown() override
    {
        // The vehicle was built on the world pointer, so it goes first, then the bodies, and only
        // then the world.
        vehicle.reset();
        for (hkpRigidBody* body : bodies)
        {
            world->getWorld()->removeEntity(body);
            // Gives back the reference from new, which the test kept in addition to the world's
            // hold on the body.
            body->removeReference();
        }
        world->shutdown();
        world.reset();
        GetKYNInterfaceTable().Reset();
        hkBaseSystem::quit();
    }

    PeVehicleBase& Vehicle(const NiPoint3& at,
                           const VehicleMotionParams& motion = VehicleMotionParams::Ground())
    {
        // Assigning destroys any earlier vehicle, so a reference from a previous call is dead
        // after this line. The new one is constructed before the old one goes, but gets its
        // phantom only afterwards.
        vehicle = std::make_unique<PeVehicleBase>(world.get(), PeVehicleBase::kBox, 0u, motion, kOwner);
        vehicle->CreatePhantom(kOwner, at);
        return *vehicle;
    }
    static void Settle(PeVehicleBase& car)
    {
        for (int step = 0; step < 2; ++step)
            car.stepCharacter(0.0f, 0.0f, 0.0f, 0.0f, false, false);
        // A failed ASSERT returns from this helper only; the calling test goes on and may report
        // further failures that stem from this one.
        ASSERT_TRUE(car.supported);
    }
    // A floor whose top is y = 0, moving as given (a keyframed body) or fixed.
    void Floor(const hkVector4& velocity = hkVector4())
    {
        Box(hkVector4(200.0f, 0.5f, 200.0f), hkVector4(0.0f, -0.5f, 0.0f), velocity);
    }
    void Box(const hkVector4& halfExtents, const hkVector4& at, const hkVector4& velocity = hkVector4())
    {
        auto* shape = new hkpBoxShape(halfExtents, 0.0f);
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_position = at;
        // Only a moving body is keyframed: it keeps its given velocity and is not pushed by the
        // vehicle. A zero velocity gives a fixed body.
        info.m_motionType =
            velocity.lengthSquared3() > 0.0f ? hkpMotion::MOTION_KEYFRAMED : hkpMotion::MOTION_FIXED;
        auto* body = new hkpRigidBody(info);
        shape->removeReference();
        if (velocity.lengthSquared3() > 0.0f)
            body->setLinearVelocity(velocity);
        world->getWorld()->addEntity(body);
        // The list keeps the creation reference until TearDown, which also takes the body out of
        // the world.
        bodies.push_back(body);
    }

    PhysicsRayAnswer physics;
    std::unique_ptr<PeGameWorld> world;
    std::unique_ptr<PeVehicleBase> vehicle;
    std::vector<hkpRigidBody*> bodies;
};

TEST_F(PeVehicleBaseTest, SettingsKeepTheirLimits)
{
    PeVehicleBase& car = Vehicle(NiPoint3(0.0f, 10.0f, 0.0f));
    car.SetTimestep(2.0f);
    // A step of one second or more is cut to just under 1, while an ordinary value such as 0.02
    // passes unchanged.
    EXPECT_FLOAT_EQ(car.GetTimestep(), 0.9999f);
    car.SetTimestep(0.02f);
    EXPECT_FLOAT_EQ(car.GetTimestep(), 0.02f);

    struct Speed
    {
        NiPoint3 given;
        float length;
    };
    for (const Speed& s :
         {Speed{NiPoint3(0.0f, 240.0f, 320.0f), 300.0f}, Speed{NiPoint3(120.0f, 0.0f, 160.0f), 200.0f}})
    {
        // The first speed has length 400 and is shortened to 300 as (0, 180, 240); the second has
        // length 200 and is left alone. The direction is compared apart from the length.
        car.SetLinearVelocity(s.given);
        const NiPoint3 got = car.GetLinearVelocity();
        EXPECT_NEAR(got.Length(), s.length, 1e-3f);
        EXPECT_NEAR((got * (1.0f / s.length) - s.given * (1.0f / s.given.Length())).Length(), 0.0f, 1e-6f);
    }

    struct Mode
    {
        int32_t set;
        int32_t read;
    };
    EXPECT_EQ(car.GetMode(), PeVehicleBase::kModeGround);
    for (const Mode& m : {Mode{2, 2}, Mode{3, 2}, Mode{0, 2}, Mode{1, 1}, Mode{4, 1}})
    {
        // The order of the cases matters: 3 and 0 follow 2 and must leave it standing, and 4
        // follows 1. A number that is no mode is ignored rather than reset to a default.
        car.SetMode(m.set);
        EXPECT_EQ(car.GetMode(), m.read) << m.set;
    }
    EXPECT_FLOAT_EQ(car.GetMaxVelocityChange(), 50.0f);
    car.DestroyPhysics();
    // The second call finds nothing left to destroy and must do no harm.
    car.DestroyPhysics();
    EXPECT_EQ(car.GetMode(), PeVehicleBase::kModeGround) << "the mode last set";
    // Without a phantom the position reads as the origin less the offset of 1 between the box
    // centre and the reported point.
    EXPECT_EQ(car.GetPosition(), NiPoint3(0.0f, -1.0f, 0.0f));
    car.SetMode(2);
    EXPECT_EQ(car.GetMode(), PeVehicleBase::kModeAir);
    // Stepping without a phantom does nothing harmful and still returns true.
    EXPECT_TRUE(car.stepCharacter(0.0f, 0.0f, -1.0f, 0.0f, false, false));
}

TEST_F(PeVehicleBaseTest, TheBoxIsReadBackWhereItWasPutBeItMadeOrMoved)
{
    PeVehicleBase& car = Vehicle(NiPoint3(3.0f, 10.0f, 4.0f));
    EXPECT_EQ(car.GetPosition(), NiPoint3(3.0f, 10.0f, 4.0f));
    // The reported position lies 1 below the phantom's centre, so 10 is stored as 11. Both
    // directions of the conversion have to use the same offset.
    EXPECT_FLOAT_EQ(car.GetPhantom()->getTransform().translation.y, 11.0f);
    ASSERT_NE(car.GetPhantom()->getWorld(), nullptr);
    // The phantom carries its record as a pointer stored in an integer, hence the cast back
    // through uintptr_t.
    const auto* record =
        reinterpret_cast<const PeUserData*>(static_cast<uintptr_t>(car.GetPhantom()->getUserData()));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->objectID, kOwner);

    car.SetPosition(NiPoint3(-5.0f, 20.0f, 1.0f));
    EXPECT_NEAR((car.GetPosition() - NiPoint3(-5.0f, 20.0f, 1.0f)).Length(), 0.0f, 1e-4f);
    car.RemoveFromWorld();
    EXPECT_EQ(car.GetPhantom()->getWorld(), nullptr);
    // A phantom outside the world can still be moved, and the position holds when it is read back
    // before the return to the world.
    car.SetPosition(NiPoint3(7.0f, 30.0f, 2.0f));
    EXPECT_EQ(car.GetPosition(), NiPoint3(7.0f, 30.0f, 2.0f));
    car.AddToWorld();
    EXPECT_NE(car.GetPhantom()->getWorld(), nullptr);

    car.SetCollisionFilterInfo(10u);
    EXPECT_EQ(car.GetPhantom()->getCollisionFilterInfo(), 10u);
    // Changing the filter must leave the phantom in the world, whatever is done with it in
    // between.
    EXPECT_NE(car.GetPhantom()->getWorld(), nullptr);
}

TEST_F(PeVehicleBaseTest, TheRotationSetsTheAxesAndTheHeading)
{
    PeVehicleBase& car = Vehicle(NiPoint3(0.0f, 10.0f, 0.0f));
    // Half a radian about +y, nose from +z toward +x: row 0 of its matrix is (cos 0.5, 0, sin 0.5).
    const NiQuaternion turned(std::cos(0.25f), 0.0f, std::sin(0.25f), 0.0f);
    car.SetRotation(turned);
    EXPECT_NEAR(car.GetMotion().heading, 0.5f, 1e-5f);
    // Forward is column 2 of the phantom's matrix, so the stored axes and the phantom have to be
    // set together.
    EXPECT_NEAR(car.GetForward().dot3(car.GetPhantom()->getTransform().rotation.col[2]), 1.0f, 1e-6f);
    EXPECT_NEAR(car.GetForward().x, std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(car.GetForward().z, std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(car.GetSide().z, -std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(car.GetUp().y, 1.0f, 1e-6f);
    // The other way round the heading turns negative.
    car.SetRotation(NiQuaternion(std::cos(0.25f), 0.0f, -std::sin(0.25f), 0.0f));
    EXPECT_NEAR(car.GetMotion().heading, -0.5f, 1e-5f);
    // A quarter turn about the nose leaves no heading to speak of.
    NiQuaternion rolled;
    rolled.FromAngleAxis(1.5707964f, NiPoint3(0.0f, 0.0f, 1.0f));
    car.SetRotation(rolled);
    // Row 0 is now about (0, -1, 0): the two entries that held the cosine and sine of the heading
    // above are both near zero, and the heading must come out as exactly 0.
    EXPECT_EQ(car.GetMotion().heading, 0.0f);
}

TEST_F(PeVehicleBaseTest, OverEmptySpaceTheUpReturnsTowardWorldUpEveryStep)
{
    PeVehicleBase& car = Vehicle(NiPoint3(0.0f, 50.0f, 0.0f));
    NiQuaternion tilted;
    tilted.FromAngleAxis(0.6f, NiPoint3(1.0f, 0.0f, 0.0f));
    car.SetRotation(tilted);
    float distance = DistanceFromWorldUp(car.GetUp());
    for (int step = 1; step <= 30; ++step)
    {
        car.stepCharacter(0.0f, 0.0f, 0.0f, 0.0f, false, false);
        const float now = DistanceFromWorldUp(car.GetUp());
        // Each step blends in 4/60 of world up, so the distance shrinks by nearly 7 percent;
        // asking for 1 percent leaves room for rounding as it nears zero.
        EXPECT_LE(now, distance * 0.99f) << step;
        distance = now;
        EXPECT_NEAR(car.GetUp().length3(), 1.0f, 1e-5f);
        EXPECT_NEAR(car.GetUp().dot3(car.GetForward()), 0.0f, 1e-5f);
        EXPECT_NEAR(car.GetUp().dot3(car.GetSide()), 0.0f, 1e-5f);
    }
    EXPECT_FALSE(car.supported);
    // Five rays a step over 30 steps, cast even though none of them hits.
    EXPECT_EQ(physics.count, 150);
    EXPECT_LT(car.GetPosition().y, 50.0f);
}

// The gravity scale a phantom volume or a buff sets is the vehicle's own: half the scale, half the fall.
TEST_F(PeVehicleBaseTest, TheGravityScaleScalesTheFall)
{
    float fallen[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        PeVehicleBase& car = Vehicle(NiPoint3(0.0f, 50.0f, 0.0f));
        car.gravityScale = i == 0 ? 1.0f : 0.5f;
        for (int step = 0; step < 10; ++step)
            car.stepCharacter(0.0f, 0.0f, 0.0f, 0.0f, false, false);
        fallen[i] = 50.0f - car.GetPosition().y;
    }
    // Without this, two vehicles that never fell would satisfy the comparison below as 0 against
    // 0.
    ASSERT_GT(fallen[0], 0.0f);
    EXPECT_NEAR(fallen[1], fallen[0] * 0.5f, fallen[0] * 0.01f);
}

TEST_F(PeVehicleBaseTest, TheProbeRaysAndOneCornerHitWithTheCentreMissing)
{
    PeVehicleBase& car = Vehicle(NiPoint3(0.0f, 50.0f, 0.0f));
    const hkVector4 hit(0.6f, 0.8f, 0.0f);
    physics.script = [&](int32_t number, PhysicsRaycastMsg& ray)
    {
        // Only the ray numbered 1 reports a hit, so a single normal, already of unit length, adds
        // to the up.
        if (number != 1)
            return false;
        ray.hitNormal = NiPoint3(hit.x, hit.y, hit.z);
        return true;
    };
    car.stepCharacter(0.0f, 0.0f, 0.0f, 0.0f, false, false);
    ASSERT_EQ(physics.rays.size(), 5u);
    // The rays start 2 above the box centre, so taking 2 off recovers it: about 50 + 1 = 51, less
    // whatever the step has moved.
    const NiPoint3 p = physics.rays[0].from - NiPoint3(0.0f, 2.0f, 0.0f);
    EXPECT_NEAR((p - NiPoint3(0.0f, 51.0f, 0.0f)).Length(), 0.0f, 0.1f);
    const NiPoint3 corners[] = {NiPoint3(-2.0f, 0.0f, -3.5f), NiPoint3(2.0f, 0.0f, -3.5f),
                                NiPoint3(-2.0f, 0.0f, 3.5f), NiPoint3(2.0f, 0.0f, 3.5f)};
    for (size_t i = 0; i < physics.rays.size(); ++i)
    {
        const NiPoint3 c = i == 0 ? NiPoint3::ZERO : corners[i - 1];
        EXPECT_NEAR((physics.rays[i].from - (p + c + NiPoint3(0.0f, 2.0f, 0.0f))).Length(), 0.0f, 1e-4f) << i;
        EXPECT_NEAR((physics.rays[i].to - (p + c - NiPoint3(0.0f, 3.0f, 0.0f))).Length(), 0.0f, 1e-4f) << i;
        EXPECT_EQ(physics.rays[i].collisionInfo, 1097u);
    }
    // (0, 1, 0) plus the one normal, not divided by the one hit.
    const float blend = kDt * 4.0f;
    const hkVector4 expected =
        ((hkVector4(0.0f, 1.0f, 0.0f) + hit) * blend + hkVector4(0.0f, 1.0f, 0.0f) * (1.0f - blend))
            .getNormalized3();
    EXPECT_NEAR((car.GetUp() - expected).length3(), 0.0f, 1e-5f);
    EXPECT_NEAR(car.GetPhantom()->getTransform().rotation.col[1].dot3(expected), 1.0f, 1e-5f);
}

TEST_F(PeVehicleBaseTest, InTheAirNoRaysAndTheUpStaysWorldUp)
{
    PeVehicleBase& plane = Vehicle(NiPoint3(0.0f, 50.0f, 0.0f), VehicleMotionParams::ForTemplate(4627));
    plane.SetMode(PeVehicleBase::kModeAir);
    for (int step = 0; step < 30; ++step)
        plane.stepCharacter(1.0f, 1.0f, 0.0f, 0.0f, false, false);
    EXPECT_EQ(physics.count, 0);
    // In the air GetUp stays upright while the phantom itself banks, so here the two differ,
    // unlike on the ground.
    EXPECT_EQ(plane.GetUp(), hkVector4(0.0f, 1.0f, 0.0f));
    EXPECT_GT(plane.GetMotion().roll, 0.3f);
    EXPECT_GT(plane.GetMotion().pitch, 0.2f);
    // The phantom takes the air state's orientation: the nose pitched and the body banked.
    const hkRotation& rotation = plane.GetPhantom()->getTransform().rotation;
    EXPECT_NEAR(rotation.col[2].dot3(plane.GetForward()), 1.0f, 1e-5f);
    EXPECT_LT(rotation.col[1].y, 0.95f);
    // Flying ignores gravity and holds its height while the nose is up.
    EXPECT_GT(plane.GetPosition().y, 50.0f);
}

TEST_F(PeVehicleBaseTest, OnTheFloorTheThrottleDrivesAndTheJumpLeavesTheGroundOncePerPress)
{
    Floor();
    PeVehicleBase& car = Vehicle(NiPoint3(0.0f, 0.02f, 0.0f));
    // The first step finds what the box stands on; from the second it is supported.
    Settle(car);
    float speed = car.GetMotion().speed;
    for (int step = 1; step <= 30; ++step)
    {
        car.stepCharacter(0.0f, 0.0f, -1.0f, 0.0f, false, false);
        // The throttle gives 50 a second, 50/60 = 0.8333 a step, negative because forward speed
        // is.
        EXPECT_NEAR(car.GetMotion().speed - speed, -0.8333333f, 1e-3f) << step;
        speed = car.GetMotion().speed;
        EXPECT_TRUE(car.supported) << step;
    }
    EXPECT_GT(car.GetPosition().z, 5.0f);
    EXPECT_NEAR(car.GetPosition().y, 0.0f, 0.1f);
    EXPECT_NEAR(car.GetUp().y, 1.0f, 1e-4f);

    int airborne = 0;
    int landings = 0;
    bool wasSupported = true;
    for (int step = 0; step < 240; ++step)
    {
        // The jump key stays down for all 240 steps. At 15 up against gravity 50 a flight lasts
        // about 0.6 s, or 36 steps, so a key that repeated would give several landings.
        car.stepCharacter(0.0f, 0.0f, 0.0f, 0.0f, true, false);
        airborne += car.supported ? 0 : 1;
        landings += !wasSupported && car.supported ? 1 : 0;
        wasSupported = car.supported;
    }
    EXPECT_GT(airborne, 10);
    EXPECT_EQ(landings, 1);
    EXPECT_TRUE(car.supported);
}

TEST_F(PeVehicleBaseTest, AWallCutsTheSpeedToWhatTheVehicleReallyDoes)
{
    Floor();
    // A wall across the way 20 ahead of the nose.
    Box(hkVector4(50.0f, 5.0f, 1.0f), hkVector4(0.0f, 5.0f, 24.5f));
    PeVehicleBase& car = Vehicle(NiPoint3(0.0f, 0.02f, 0.0f));
    Settle(car);
    float fastest = 0.0f;
    for (int step = 0; step < 240; ++step)
    {
        car.stepCharacter(0.0f, 0.0f, -1.0f, 0.0f, false, false);
        // Forward speeds are negative, so the fastest is the smallest value.
        fastest = std::fmin(fastest, car.GetMotion().speed);
    }
    EXPECT_LT(fastest, -25.0f);
    // The wall's near face is at 24.5 - 1 = 23.5 and the nose is 3.5 ahead of the centre, so the
    // vehicle stops at 20.
    EXPECT_LT(car.GetPosition().z, 20.0f + 0.1f);
    EXPECT_GT(car.GetPosition().z, 19.0f);
    // Pressed against the wall: the speed is what the proxy lets through plus one step of throttle.
    EXPECT_LE(std::fabs(car.GetMotion().speed), car.GetLinearVelocity().Length() + 0.8334f);
    EXPECT_LT(std::fabs(car.GetMotion().speed), 2.0f);
}

TEST_F(PeVehicleBaseTest, IgnoringTheSurfaceVelocityLastsOneStep)
{
    Floor(hkVector4(3.0f, 0.0f, 0.0f));
    PeVehicleBase& car = Vehicle(NiPoint3(0.0f, 0.02f, 0.0f));
    RecordingMovementUtil utility;
    car.SetMovementUtil(&utility);
    Settle(car);
    EXPECT_NEAR(utility.surfaceVelocity.x, 3.0f, 1e-3f);
    car.ignoreSurfaceVelocityOnce = true;
    car.stepCharacter(0.0f, 0.0f, 0.0f, 0.0f, false, false);
    EXPECT_EQ(utility.surfaceVelocity.x, 0.0f);
    // The step itself clears the flag, so the caller sets it again for each step that should
    // ignore the floor.
    EXPECT_FALSE(car.ignoreSurfaceVelocityOnce);
    car.stepCharacter(0.0f, 0.0f, 0.0f, 0.0f, false, false);
    EXPECT_NEAR(utility.surfaceVelocity.x, 3.0f, 1e-3f);
}

TEST_F(PeVehicleBaseTest, AStepOfNoTimeMovesNothing)
{
    PeVehicleBase& car = Vehicle(NiPoint3(0.0f, 50.0f, 0.0f));
    car.SetLinearVelocity(NiPoint3(0.0f, 0.0f, 10.0f));
    car.SetTimestep(0.0f);
    EXPECT_TRUE(car.stepCharacter(0.0f, 0.0f, -1.0f, 0.0f, false, false));
    EXPECT_EQ(car.GetPosition(), NiPoint3(0.0f, 50.0f, 0.0f));
    // With no time to cover, the step returns before casting rays or applying the throttle, so the
    // speed stays 0 despite the velocity set above.
    EXPECT_EQ(physics.count, 0);
    EXPECT_EQ(car.GetMotion().speed, 0.0f);
}
} // namespace
