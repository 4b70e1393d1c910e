/*
 * Runs the ground and air states without a world, comparing whole trajectories with worked
 * numbers. The driver takes a set of wishes per step, runs the state and keeps the resulting
 * motion, axes and velocity for the next step. The ground cases are a table: a script gives the
 * wishes for each step and a check reads the recorded run afterwards. Ground memory is shared by
 * all drivers and starts afresh whenever one is made, so the order of making and stepping them
 * matters. Steps are counted from 1, at sixty a second, and forward speed is negative.
 */
#include "VehicleStateDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using Wishes = VehicleStateDriver::Wishes;
constexpr float kDt = VehicleStateDriver::kDt;
constexpr float kDegree = 3.1415927f / 180.0f;

// What one ground step left behind.
struct Record
{
    float speed;
    float turnRate;
    hkVector4 forward;
    hkVector4 velocity;
    hkVector4 desired;
    // A copy, not a reference: the shared memory changes on the next step, and the checks need it
    // as it was after this one.
    PeVehicleGroundState::Memory memory;
};

Wishes Throttle(float throttle, float turn = 0.0f, bool jump = false, bool boost = false)
{
    // Wishes that no argument covers, such as the climb, keep their defaults.
    Wishes w;
    w.throttle = throttle;
    w.turn = turn;
    w.jump = jump;
    w.boost = boost;
    return w;
}

// Step n (from 1) of a run.
const Record& At(const std::vector<Record>& run, int step)
{
    // The step must lie between 1 and the length of the run; step 0 would wrap to a huge index.
    return run[static_cast<size_t>(step - 1)];
}

// The first step (from 1) at which the predicate holds, or 0.
int FirstStep(const std::vector<Record>& run, const std::function<bool(const Record&)>& holds)
{
    for (size_t i = 0; i < run.size(); ++i)
    {
        if (holds(run[i]))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

TEST(PeVehicleGroundState, TrajectoriesAtSixtyStepsASecond)
{
    struct Case
    {
        const char* what;
        int steps;
        // The wishes of step n (from 1); it may change the support or put up a wall.
        std::function<Wishes(int, VehicleStateDriver&)> script;
        std::function<void(const std::vector<Record>&)> check;
    };
    const Case cases[] = {
        {"full throttle from rest gains 0.8333 a step up to 100 and holds", 200,
         [](int, VehicleStateDriver&) { return Throttle(-1.0f); },
         [](const std::vector<Record>& run)
         {
             // 50 a second is 50/60 = 0.8333 a step, so step 60 reaches 50 and step 120 reaches
             // 100. The limit is read one step later, at 121, so rounding does not matter.
             EXPECT_NEAR(At(run, 1).speed, -0.8333333f, 1e-4f);
             EXPECT_NEAR(At(run, 2).speed - At(run, 1).speed, -0.8333333f, 1e-3f);
             EXPECT_NEAR(At(run, 60).speed, -50.0f, 1e-2f);
             EXPECT_NEAR(At(run, 121).speed, -100.0f, 1e-3f);
             EXPECT_NEAR(At(run, 200).speed, -100.0f, 1e-3f);
             // Forward is along the nose.
             EXPECT_NEAR(At(run, 200).velocity.z, 100.0f, 1e-2f);
         }},
        {"a release returns at 20 a second", 180,
         [](int n, VehicleStateDriver&) { return Throttle(n <= 120 ? -1.0f : 0.0f); },
         [](const std::vector<Record>& run)
         {
             // From 100 at step 120 the speed falls by 20/60 = 0.3333 a step: 30 steps take off 10
             // and 60 steps take off 20.
             EXPECT_NEAR(At(run, 150).speed, -90.0f, 2e-2f);
             EXPECT_NEAR(At(run, 180).speed, -80.0f, 2e-2f);
         }},
        {"a held boost runs 2.5 s at 75 to 180, then slows at 50 a second to 100", 300,
         [](int, VehicleStateDriver&) { return Throttle(-1.0f, 0.0f, false, true); },
         [](const std::vector<Record>& run)
         {
             // A boost adds 75/60 = 1.25 a step, so 100 steps give 125 and the limit of 180 is
             // reached at step 144.
             EXPECT_NEAR(At(run, 1).speed, -1.25f, 1e-4f);
             EXPECT_NEAR(At(run, 100).speed, -125.0f, 2e-2f);
             EXPECT_NEAR(At(run, 145).speed, -180.0f, 1e-3f);
             const int ended = FirstStep(run, [](const Record& r) { return !r.memory.boostActive; });
             // 2.5 s is 150 steps; adding up 1/60 in floats may push the end one step later.
             EXPECT_GE(ended, 150);
             EXPECT_LE(ended, 151);
             // The step that ends the boost already slows down, so 30 steps later 31 decrements
             // have been applied: 180 - 25.83 = 154.17.
             EXPECT_NEAR(At(run, ended + 30).speed, -180.0f + 31.0f * 0.8333333f, 1e-2f);
             EXPECT_NEAR(At(run, 300).speed, -100.0f, 1e-3f);
             // The key is still held, so no new boost is ready although the old one ended long
             // ago.
             EXPECT_FALSE(At(run, 300).memory.boostReady);
         }},
        {"a second boost needs a new press", 440,
         [](int n, VehicleStateDriver&) { return Throttle(-1.0f, 0.0f, false, n != 401); },
         [](const std::vector<Record>& run)
         {
             // The key has been down since step 1, and holding it has not started a second boost.
             EXPECT_NEAR(At(run, 400).speed, -100.0f, 1e-3f);
             EXPECT_FALSE(At(run, 400).memory.boostActive);
             EXPECT_TRUE(At(run, 401).memory.boostReady);
             // Step 401 lets the key go and makes the boost ready; the press at 402 starts it.
             // Steps 402 to 440 are 39 boosted steps, which add 48.75.
             EXPECT_TRUE(At(run, 402).memory.boostActive);
             EXPECT_NEAR(At(run, 440).speed, -100.0f - 1.25f * 39.0f, 0.1f);
         }},
        {"a wall cuts the speed to what the vehicle really does", 131,
         [](int n, VehicleStateDriver& driver)
         {
             // The script runs before the step it belongs to, so the wall already stands during
             // step 130, yet the cut shows only in the speed of step 131.
             if (n == 130)
                 driver.wall = 30.0f;
             return Throttle(-1.0f);
         },
         [](const std::vector<Record>& run)
         {
             EXPECT_NEAR(At(run, 130).speed, -100.0f, 1e-3f);
             // The speed restarts from the 30 really driven, and the throttle adds its usual
             // 0.8333 on top.
             EXPECT_NEAR(At(run, 131).speed, -30.0f - 0.8333333f, 1e-3f);
         }},
        {"steering at a standstill turns the wheels but not the vehicle", 60,
         [](int, VehicleStateDriver&) { return Throttle(0.0f, 1.0f); },
         [](const std::vector<Record>& run)
         {
             // The steering builds up by 0.05 a step, so it reaches its full 1 after 20 steps,
             // while the nose does not move at all without speed.
             EXPECT_NEAR(At(run, 10).turnRate, 0.5f, 1e-4f);
             EXPECT_FLOAT_EQ(At(run, 60).turnRate, 1.0f);
             EXPECT_EQ(At(run, 60).forward.x, 0.0f);
             EXPECT_FLOAT_EQ(At(run, 60).forward.z, 1.0f);
         }},
        {"driving forward and turning left swings the nose toward the side", 90,
         [](int, VehicleStateDriver&) { return Throttle(-1.0f, 1.0f); },
         [](const std::vector<Record>& run) { EXPECT_GT(At(run, 90).forward.x, 0.1f); }},
        {"reversing and turning left swings the nose the other way", 90,
         [](int, VehicleStateDriver&) { return Throttle(1.0f, 1.0f); },
         [](const std::vector<Record>& run)
         {
             // Positive speed is reverse, and the same left turn then takes the nose to -x instead
             // of +x.
             EXPECT_GT(At(run, 90).speed, 0.0f);
             EXPECT_LT(At(run, 90).forward.x, -0.1f);
         }},
        {"the steering limit is 0.75 at top speed and 0.55 right after a boost", 300,
         [](int n, VehicleStateDriver&) { return Throttle(-1.0f, 1.0f, false, n > 130); },
         [](const std::vector<Record>& run)
         {
             EXPECT_NEAR(At(run, 130).speed, -100.0f, 1e-3f);
             // Steering held at full from the start would reach 1; the limit at this speed brings
             // it down to 0.75.
             EXPECT_NEAR(At(run, 130).turnRate, 0.75f, 1e-4f);
             const int ended =
                 FirstStep(run, [&](const Record& r) { return &r > &At(run, 140) && !r.memory.boostActive; });
             // Returns from the check if no end was found, as step 0 cannot be looked up.
             ASSERT_GT(ended, 0);
             EXPECT_NEAR(At(run, ended).speed, -180.0f + 0.8333333f, 1e-2f);
             EXPECT_NEAR(At(run, ended).turnRate, 0.55f, 3e-3f);
         }},
        {"jump while turning harder than 0.2 above speed 20 starts a drift, and letting go ends it", 60,
         [](int n, VehicleStateDriver&) { return Throttle(-1.0f, n <= 50 ? 1.0f : 0.0f, n > 30 && n <= 40); },
         [](const std::vector<Record>& run)
         {
             // At step 30 the speed is 25 and the steering is full, so only the jump key is
             // wanting; it goes down at step 31.
             EXPECT_FALSE(At(run, 30).memory.driftActive);
             EXPECT_TRUE(At(run, 31).memory.driftActive);
             EXPECT_TRUE(At(run, 31).memory.driftDirection);
             EXPECT_TRUE(At(run, 40).memory.driftActive);
             // The jump key is released at step 41 while the turn is held until 50, so it is the
             // key, not the steering, that ends the drift.
             EXPECT_FALSE(At(run, 41).memory.driftActive);
         }},
        {"no drift at speed 20 or below, nor while turning less than 0.2", 40,
         [](int n, VehicleStateDriver&)
         { return n <= 20 ? Throttle(-1.0f, 1.0f) : Throttle(0.0f, n > 30 ? 0.0f : 1.0f, n > 20); },
         [](const std::vector<Record>& run)
         {
             // Twenty steps of throttle give 16.67 and one step of release leaves 16.33, under the
             // 20 a drift needs. From step 31 the steering is let go as well.
             EXPECT_LT(std::fabs(At(run, 21).speed), 20.0f);
             EXPECT_FALSE(At(run, 25).memory.driftActive);
             EXPECT_FALSE(At(run, 40).memory.driftActive);
         }},
        {"one jump per press, 15 upward until the vehicle leaves the ground", 8,
         [](int n, VehicleStateDriver& driver)
         {
             // Only step 4 is off the ground, which ends the first jump. The key stays down until
             // its single release at step 6.
             driver.supported = n != 4;
             return Throttle(0.0f, 0.0f, n != 6);
         },
         [](const std::vector<Record>& run)
         {
             for (const int n : {1, 2, 3})
                 EXPECT_FLOAT_EQ(At(run, n).velocity.y, 15.0f) << n;
             // Back on the ground at step 5 the held key gives no second jump; after the release
             // at 6, step 7 jumps again.
             EXPECT_FALSE(At(run, 5).memory.jumping);
             EXPECT_FLOAT_EQ(At(run, 5).velocity.y, 0.0f);
             EXPECT_FALSE(At(run, 6).memory.jumping);
             EXPECT_TRUE(At(run, 7).memory.jumping);
             EXPECT_FLOAT_EQ(At(run, 7).velocity.y, 15.0f);
         }},
        {"off the ground for 0.5 s a drift goes on, after 0.6 s it ends", 110,
         [](int n, VehicleStateDriver& driver)
         {
             driver.supported = n <= 40;
             return Throttle(-1.0f, 1.0f, n > 35);
         },
         [](const std::vector<Record>& run)
         {
             EXPECT_TRUE(At(run, 40).memory.driftActive);
             // Step 70 is 30 steps, or 0.5 s, after the support was lost at 41; step 80 is 40
             // steps, or 0.67 s, which is past the grace time.
             EXPECT_TRUE(At(run, 70).memory.driftActive);
             EXPECT_FALSE(At(run, 80).memory.driftActive);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new driver for each case also clears the shared memory, so no boost or drift leaks
        // from one case into the next.
        VehicleStateDriver driver(PeVehicleStateBase::kGround);
        std::vector<Record> run;
        for (int n = 1; n <= c.steps; ++n)
        {
            const Wishes wishes = c.script(n, driver);
            const VehicleStepOutput& out = driver.Step(wishes);
            // The values are in the order of the record's fields, and two neighbouring floats or
            // vectors swapped here would still compile.
            run.push_back({out.m_motion.speed, out.m_motion.turnRate, out.m_forward, out.m_velocity,
                           driver.utility.desired, driver.Memory()});
        }
        c.check(run);
    }
}

// One memory for the process: a boost still running when its vehicle is left drives the next vehicle on,
// while the next vehicle's own support and speed end the grace time and the drift.
TEST(PeVehicleGroundState, EveryVehicleInTheGroundStateSharesOneMemory)
{
    // Both are made before either steps: making a driver starts the memory afresh.
    VehicleStateDriver first(PeVehicleStateBase::kGround);
    VehicleStateDriver second(PeVehicleStateBase::kGround);
    // The jump key goes down at step 36, when speed and steering allow a drift. The boost has run
    // for 41 steps in all once the unsupported step below is done, far short of its 150.
    for (int n = 1; n <= 40; ++n)
        first.Step(Throttle(-1.0f, 1.0f, n > 35, true));
    first.supported = false;
    first.Step(Throttle(-1.0f, 1.0f, true, true));
    ASSERT_TRUE(first.Memory().boostActive);
    ASSERT_TRUE(first.Memory().driftActive);
    ASSERT_GT(first.Memory().groundGraceTimer, 0.0f);
    const float boostTimer = first.Memory().boostTimer;

    // No wish is set, so all that happens to the second vehicle comes from the memory the first
    // one left.
    second.Step(Throttle(0.0f));
    EXPECT_TRUE(second.Memory().boostActive);
    // The second vehicle does not press the key, yet the boost is not made ready while the old one
    // is still running.
    EXPECT_FALSE(second.Memory().boostReady) << "the boost key must be let go before the next boost";
    EXPECT_NEAR(second.Memory().boostTimer, boostTimer + VehicleStateDriver::kDt, 1e-6f);
    EXPECT_NEAR(second.motion.speed, -1.25f, 1e-4f) << "boosted from rest without a throttle";
    EXPECT_FALSE(second.Memory().driftActive) << "standing still ends the drift";
    EXPECT_EQ(second.Memory().groundGraceTimer, 0.0f) << "supported";
}

TEST(PeVehicleAirState, BankTurnsTheHeadingAndDecaysWithoutInput)
{
    VehicleStateDriver driver(PeVehicleStateBase::kAir, VehicleMotionParams::Flying());
    Wishes left;
    left.turn = 1.0f;
    for (int n = 0; n < 30; ++n)
        driver.Step(left);
    // The bank grows by 45 degrees a second, 0.75 a step, so 30 steps give 22.5. After 90 steps it
    // would be 67.5 but is held at 50.
    EXPECT_NEAR(driver.motion.roll, 22.5f * kDegree, 1e-4f);
    for (int n = 0; n < 60; ++n)
        driver.Step(left);
    EXPECT_NEAR(driver.motion.roll, 50.0f * kDegree, 1e-5f);

    const float roll = driver.motion.roll;
    float heading = driver.motion.heading;
    for (int n = 1; n <= 30; ++n)
    {
        driver.Step(Wishes());
        // The heading follows the bank, not the wish, so it goes on turning while the bank levels
        // out.
        EXPECT_GT(driver.motion.heading, heading) << n;
        heading = driver.motion.heading;
    }
    EXPECT_NEAR(driver.motion.roll, roll - 22.5f * kDegree, 1e-4f);
    for (int n = 0; n < 60; ++n)
        driver.Step(Wishes());
    // The remaining 27.5 degrees take 37 steps, and the bank then stops at exactly 0 instead of
    // swinging past it.
    EXPECT_EQ(driver.motion.roll, 0.0f);
    heading = driver.motion.heading;
    driver.Step(Wishes());
    EXPECT_EQ(driver.motion.heading, heading);
}

TEST(PeVehicleAirState, PitchStopsAtFiftyDegreesAndTheDesiredVelocityFollowsTheNose)
{
    for (const float climb : {1.0f, -1.0f})
    {
        SCOPED_TRACE(climb);
        VehicleStateDriver driver(PeVehicleStateBase::kAir, VehicleMotionParams::Flying());
        Wishes wishes;
        wishes.climb = climb;
        for (int n = 0; n < 40; ++n)
            driver.Step(wishes);
        const float pitch = driver.motion.pitch;
        // The pitch changes by 30 degrees a second, 0.5 a step, so 40 steps give 20 and the limit
        // of 50 is reached after 100.
        EXPECT_NEAR(pitch, climb * 20.0f * kDegree, 1e-4f);
        // The step's desired velocity was made from the pitch it ended with.
        EXPECT_NEAR(driver.utility.desired.x, -50.0f * std::fabs(std::cos(pitch)), 1e-3f);
        EXPECT_EQ(driver.utility.desired.y, 0.0f);
        EXPECT_NEAR(driver.utility.desired.z, 50.0f * std::sin(pitch), 1e-3f);
        for (int n = 0; n < 200; ++n)
            driver.Step(wishes);
        EXPECT_NEAR(driver.motion.pitch, climb * 50.0f * kDegree, 1e-5f);
        EXPECT_EQ(driver.up, hkVector4(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(driver.side, hkVector4(1.0f, 0.0f, 0.0f));
        // Approached with gain 0.025 a step: after 240 steps nearly 50 along the nose.
        EXPECT_NEAR(driver.velocity.length3(), 50.0f, 2.0f);
        EXPECT_NEAR(driver.velocity.getNormalized3().dot3(driver.forward), 1.0f, 2e-3f);
    }
}

TEST(PeVehicleStates, RateLimitedAddReturnsToZeroWithoutAnIncrementAndHoldsTheLimit)
{
    struct Case
    {
        float value, increment, rate, limit, expected;
    };
    // Without an increment the value moves toward zero by 6/60 = 0.1 and stops there, so -0.05
    // gives 0, not 0.05. With one, the increment is added whole, 0.2 - 0.5 = -0.3, and the sum is
    // clamped, which also pulls 1.5 back to 1.
    const Case cases[] = {
        {0.5f, 0.0f, 6.0f, 1.0f, 0.4f}, {-0.05f, 0.0f, 6.0f, 1.0f, 0.0f},  {0.9f, 0.2f, 6.0f, 1.0f, 1.0f},
        {1.5f, 0.2f, 6.0f, 1.0f, 1.0f}, {-1.5f, -0.2f, 6.0f, 1.0f, -1.0f}, {0.2f, -0.5f, 6.0f, 1.0f, -0.3f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RateLimitedAdd(c.value, c.increment, c.rate, c.limit, 1.0f / 60.0f), c.expected, 1e-6f)
            << c.value << " " << c.increment;
}
} // namespace
