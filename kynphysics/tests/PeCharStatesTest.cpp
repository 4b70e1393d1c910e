/*
 * Runs the character states on their own, without a world: each test builds an input by hand,
 * steps the context and reads the output. The movement utility is replaced by a recorder, so tests
 * can see what a state asked for and choose the velocity it gets back. Outputs are not fed into
 * the next input, so a test that wants a velocity to carry over has to set it itself. A state
 * entered with Enter asks the utility for nothing in its first step, which is why many tests step
 * twice before they check.
 */
#include "kynphysics/PeCharStateAirMovement.h"
#include "kynphysics/PeCharStateClimbing.h"
#include "kynphysics/PeCharStateDoubleJump.h"
#include "kynphysics/PeCharStateInAir.h"
#include "kynphysics/PeCharStateJetPack.h"
#include "kynphysics/PeCharStateJumping.h"
#include "kynphysics/PeCharStateLaunched.h"
#include "kynphysics/PeCharStateOnGround.h"
#include "platform/physics/hkpCharacterContext.h"
#include "platform/physics/hkpCharacterMovementUtil.h"
#include "platform/physics/hkpCharacterStateManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Remembers what each state asked of it and answers the current velocity, or a set one.
class ScriptedMovementUtil : public hkpCharacterMovementUtil
{
public:
    // Echoes the current velocity unless an answer is set, so by default the utility leaves the
    // motion unchanged and any change comes from the state or the filter.
    void calculateMovement(const hkpMovementUtilInput& input, hkVector4& velocityOut) const override
    {
        asked.push_back(input);
        velocityOut = answer ? *answer : input.m_currentVelocity;
    }
    // Mutable because the overridden method is const but still has to record its calls.
    mutable std::vector<hkpMovementUtilInput> asked;
    // Borrowed, not owned: the vector it points to has to live as long as the steps that use it.
    // Null means echo.
    const hkVector4* answer = nullptr;
};

// One character's nine states over a context as the character builds them (speed 10, jump 8, double jump 4,
// air speed 5, jump air speed 25, ground acceleration 50, grounded 0.6 s at 5, jet pack 5 / 15 / 15), moving
// with the scripted utility.
struct CharacterStates
{
    // Registers each state before the context is made, since the context starts in the ground
    // state.
    CharacterStates()
    {
        manager = new hkpCharacterStateManager();
        onGround = Register(new PeCharStateOnGround(10.0f, 50.0f, 0.6f, 5.0f), PeCharState::kOnGround);
        Register(new PeCharStateInAir(5.0f), PeCharState::kInAir);
        Register(new PeCharStateInAir(5.0f), PeCharState::kInAirAfterAirMovement);
        Register(new PeCharStateJumping(8.0f, 25.0f), PeCharState::kJumping);
        Register(new PeCharStateDoubleJump(4.0f, 25.0f), PeCharState::kDoubleJump);
        Register(new PeCharStateJetPack(5.0f, 15.0f, 15.0f), PeCharState::kJetPack);
        Register(new PeCharStateLaunched(5.0f), PeCharState::kLaunched);
        airMovement = Register(new PeCharStateAirMovement(), PeCharState::kAirMovement);
        Register(new PeCharStateClimbing(), PeCharState::kClimbing);
        context = new hkpCharacterContext(manager, PeCharState::kOnGround);
        // The context keeps the manager from here on. Releasing the context in the destructor is
        // then enough to free the manager and its states.
        manager->removeReference();
        // The last value bounds the change of velocity per second: 925 over a step of 1/60 s
        // allows about 15.42 per step. Both jump states are exempt, because a launch exceeds that
        // in one step.
        context->setFilterParameters(1.0f, 200.0f, 925.0f);
        context->setFilterExempt(PeCharState::kJumping, true);
        context->setFilterExempt(PeCharState::kDoubleJump, true);
    }
    ~CharacterStates() { context->removeReference(); }

    // Drops the creation reference once the manager holds the state; before registering, that
    // would free it. The returned pointer is therefore borrowed and valid as long as the manager
    // lives.
    template <typename State> State* Register(State* state, int32_t id)
    {
        state->SetMovementUtil(&utility);
        manager->registerState(state, id);
        state->removeReference();
        return state;
    }
    // The disabled-movement flag is copied from the input into the output, so a state that clears
    // it can be told from one that leaves it alone.
    PeCharacterOutput Step(const PeCharacterInput& input)
    {
        PeCharacterOutput output(input, input.m_movementDisabled);
        context->update(input, output);
        return output;
    }
    // Switches directly, past the conditions that normally lead to the state. What entering writes
    // to the output is thrown away.
    void Enter(int32_t state, const PeCharacterInput& input)
    {
        PeCharacterOutput output(input, false);
        context->setState(state, input, output);
    }

    // The states hold its address. It outlives them because the destructor body releases the
    // context before the members are destroyed.
    ScriptedMovementUtil utility;
    hkpCharacterStateManager* manager = nullptr;
    hkpCharacterContext* context = nullptr;
    PeCharStateOnGround* onGround = nullptr;
    PeCharStateAirMovement* airMovement = nullptr;
};

// A character on level ground, facing +z, under gravity 50. Support and wishes keep their
// defaults, so each test sets just what it is about.
PeCharacterInput Input(float step = 1.0f / 60.0f)
{
    PeCharacterInput input;
    input.m_stepInfo = hkStepInfo(step, 1.0f / step);
    input.m_up = hkVector4(0, 1, 0);
    input.m_forward = hkVector4(0, 0, 1);
    input.m_worldGravity = hkVector4(0, -50, 0);
    input.m_characterGravity = input.m_worldGravity;
    input.m_surfaceInfo.m_surfaceNormal = hkVector4(0, 1, 0);
    return input;
}

TEST(CharacterStatesTest, AirControlGainFollowsTheStepLength)
{
    // The gain is 1.5 times the step length, capped at 1: 1.5 / 60 = 0.025, 1.5 / 30 = 0.05, 1.5 *
    // 2/3 = 1, and a full second would give 1.5 but is cut to 1.
    const struct
    {
        float step;
        float gain;
    } cases[] = {{1.0f / 60.0f, 0.025f}, {1.0f / 30.0f, 0.05f}, {2.0f / 3.0f, 1.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        CharacterStates states;
        const PeCharacterInput input = Input(c.step);
        states.Enter(PeCharState::kInAir, input);
        states.Step(input);
        states.Step(input);
        // Two steps but one request, since the first step after entering does not move the
        // character. The assertion also guards the access to element 0.
        ASSERT_EQ(states.utility.asked.size(), 1u) << c.step;
        EXPECT_NEAR(states.utility.asked[0].m_gain, c.gain, 1e-6f) << c.step;
        EXPECT_FLOAT_EQ(states.utility.asked[0].m_maxVelocityDelta, 100.0f);
    }
}

TEST(CharacterStatesTest, AJumpLeavesAtTheSpeedOfItsHeightRelativeToTheSupport)
{
    // The launch speed is sqrt(2 * gravity * height) = sqrt(2 * 50 * 8) = 28.28, added to the
    // support's own 2. Ending the jump at launch halves the jump's part to 14.14. A character
    // already rising at 40 is faster than 30.28 and keeps its speed.
    const struct
    {
        const char* name;
        float rising;
        bool endJump;
        float expected;
    } cases[] = {{"full", 0.0f, false, 2.0f + 28.28427f},
                 {"end jump at launch", 0.0f, true, 2.0f + 14.142136f},
                 {"already rising faster", 40.0f, false, 40.0f}};
    for (const auto& c : cases)
    {
        CharacterStates states;
        PeCharacterInput input = Input();
        input.m_surfaceInfo.m_surfaceVelocity = hkVector4(0, 2, 0);
        input.m_velocity = hkVector4(0, c.rising, 0);
        input.m_wantJump = true;
        input.m_supported = true;
        // The wish switches to the jump; the jump's first step launches one step later.
        PeCharacterOutput output = states.Step(input);
        EXPECT_EQ(output.m_newState, PeCharState::kJumping) << c.name;
        // The wish is withdrawn after the switch: the jump under way has to launch without it.
        input.m_wantJump = false;
        input.m_endJump = c.endJump;
        output = states.Step(input);
        EXPECT_NEAR(output.m_velocity.y, c.expected, 1e-4f) << c.name;
    }
}

TEST(CharacterStatesTest, TheFilterSparesJumpsButBoundsWalking)
{
    CharacterStates states;
    PeCharacterInput input = Input();
    input.m_supported = true;
    // Far above the bound, so the filter has to cut it: from rest, one step may reach 925 / 60 =
    // 15.42.
    const hkVector4 fast(0, 0, 100);
    states.utility.answer = &fast;
    PeCharacterOutput output = states.Step(input);
    EXPECT_NEAR(output.m_velocity.z, 925.0f / 60.0f, 1e-3f);
    states.Enter(PeCharState::kJumping, input);
    input.m_supported = false;
    states.Step(input);
    // The second step after entering is the launch. Its 28.28 is well over 15.42, so a filter
    // without the exemption would cut it.
    output = states.Step(input);
    EXPECT_NEAR(output.m_velocity.y, 28.28427f, 1e-4f);
}

TEST(CharacterStatesTest, LettingGoOfTheKeysSlowsAJumpOnceAndEndingItCutsTheRise)
{
    CharacterStates states;
    PeCharacterInput input = Input();
    states.Enter(PeCharState::kJumping, input);
    states.Step(input);
    input.m_velocity = hkVector4(4, 20, 8);
    // Releasing the keys multiplies the horizontal speed by 0.35 in one step: 4 becomes 1.4 and 8
    // becomes 2.8.
    input.m_movementReleased = true;
    PeCharacterOutput output = states.Step(input);
    EXPECT_FLOAT_EQ(output.m_velocity.x, 4 * 0.35f);
    EXPECT_FLOAT_EQ(output.m_velocity.z, 8 * 0.35f);
    // The same input again, still with 4 on x. An unscaled 4 shows that the slowdown is spent and
    // does not repeat while the keys stay released.
    output = states.Step(input);
    EXPECT_FLOAT_EQ(output.m_velocity.x, 4.0f);

    // The end of the jump cuts the rise from step 2 on (the launch is step 0), every step while it rises.
    CharacterStates ending;
    input = Input();
    input.m_endJump = true;
    ending.Enter(PeCharState::kJumping, input);
    ending.Step(input);
    input.m_velocity = hkVector4(0, 20, 0);
    // The launch keeps 20 because it is above the shortened jump's 14.14. Step 1 leaves it alone,
    // then each step takes a quarter. Both cuts give 5, not 5 and 1.25, because the input velocity
    // stays at 20.
    const float steps[] = {20.0f, 20.0f, 20.0f * 0.25f, 20.0f * 0.25f};
    for (float expected : steps)
        EXPECT_FLOAT_EQ(ending.Step(input).m_velocity.y, expected);
    // A character already falling is not touched, otherwise the cut would slow its fall.
    input.m_velocity = hkVector4(0, -3, 0);
    EXPECT_FLOAT_EQ(ending.Step(input).m_velocity.y, -3.0f);
}

TEST(CharacterStatesTest, HoveringAsksTheHoverSpeedClampedWithoutGravity)
{
    CharacterStates states;
    PeCharacterInput input = Input();
    input.m_jetPack = true;
    input.m_hover = true;
    // Negative means forward on this axis: with the facing along +z the result comes out as
    // positive z.
    input.m_inputUD = -1.0f;
    input.m_velocity = hkVector4(0, 3, 0);
    states.Enter(PeCharState::kJetPack, input);
    states.Step(input);
    const PeCharacterOutput output = states.Step(input);
    // 1000 / 60 = 16.67 along the facing, cut to the maximum horizontal speed.
    EXPECT_NEAR(output.m_velocity.z, 15.0f, 1e-4f);
    // The rise of 3 is dropped, and gravity is taken out of the integration too, so a hovering
    // character neither climbs on nor sinks.
    EXPECT_FLOAT_EQ(output.m_velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(output.m_integrationGravity.y, 0.0f);
    EXPECT_FALSE(output.m_fullIntegration);
}

TEST(CharacterStatesTest, StandingStillIsSettledAndWalkingKeepsFullIntegration)
{
    CharacterStates states;
    PeCharacterInput input = Input();
    input.m_supported = true;
    // No key is pressed in either step, so speed alone decides: 0.05 counts as standing and turns
    // full integration off, 3 does not.
    input.m_velocity = hkVector4(0.05f, 0, 0);
    EXPECT_FALSE(states.Step(input).m_fullIntegration);
    input.m_velocity = hkVector4(3, 0, 0);
    EXPECT_TRUE(states.Step(input).m_fullIntegration);
    EXPECT_NEAR(states.utility.asked.back().m_gain, 0.95f, 1e-6f);
    // The ground acceleration of 50 per second, spread over one step, allows a change of 0.833.
    EXPECT_NEAR(states.utility.asked.back().m_maxVelocityDelta, 50.0f / 60.0f, 1e-6f);
}

TEST(CharacterStatesTest, TheStepThatLeavesTheGroundStillWalksOrHoldsTheGround)
{
    // Several wishes are set at once to fix their order: the jet pack wins over the jump, and the
    // jump over the ladder.
    const struct
    {
        const char* name;
        bool jetPack;
        bool jump;
        bool ladder;
        int32_t next;
    } cases[] = {{"jet pack", true, true, true, PeCharState::kJetPack},
                 {"jump", false, true, true, PeCharState::kJumping},
                 {"ladder", false, false, true, PeCharState::kClimbing}};
    const hkVector4 walked(1, 0, 7);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CharacterStates states;
        states.utility.answer = &walked;
        PeCharacterInput input = Input();
        input.m_inputUD = -1.0f;
        input.m_jetPack = c.jetPack;
        input.m_wantJump = c.jump;
        input.m_atLadder = c.ladder;
        input.m_supported = true;
        PeCharacterOutput output = states.Step(input);
        EXPECT_EQ(output.m_newState, c.next);
        // The step that switches still asks the utility for a full walk: the ground speed 10 times
        // the input -1 gives -10. The answer's 7 reaches the output, as it is below the filter's
        // bound.
        ASSERT_EQ(states.utility.asked.size(), 1u);
        EXPECT_FLOAT_EQ(states.utility.asked[0].m_desiredVelocity.x, -10.0f);
        EXPECT_FLOAT_EQ(output.m_velocity.z, 7.0f);

        // Off the ground the switching step pushes down and counts the unsupported time.
        CharacterStates off;
        // The same wishes without support: the upward 2 is replaced by the grounded speed of 5
        // downwards, and one step of unsupported time is counted although the state is being left.
        input.m_supported = false;
        input.m_velocity = hkVector4(0, 2, 0);
        output = off.Step(input);
        EXPECT_EQ(output.m_newState, c.next);
        EXPECT_FLOAT_EQ(output.m_velocity.y, -5.0f);
        EXPECT_FLOAT_EQ(off.onGround->GetUnsupportedTime(), 1.0f / 60.0f);
    }
}

// Steps unsupported on the ground until the state changes; the number of steps it held.
int HeldSteps(CharacterStates& states, PeCharacterInput input, PeCharacterOutput& last)
{
    // The input is a copy, so the caller's own support flag stays as it was.
    input.m_supported = false;
    // Counts from 1, so the step in which the state changes is included. The limit ends the loop
    // for a state that does not change, and the -1 then fails the caller's comparison.
    for (int steps = 1; steps < 1000; ++steps)
    {
        last = states.Step(input);
        if (last.m_stateChanged)
            return steps;
    }
    return -1;
}

TEST(CharacterStatesTest, ALedgeHoldsTheGroundForTheGroundedTimeThenFalls)
{
    CharacterStates states;
    PeCharacterInput input = Input();
    input.m_velocity = hkVector4(0, -2, 0);
    PeCharacterOutput last;
    // The 36th step of 1/60 s takes the float sum past 0.6 s; each is pushed down at the grounded speed.
    EXPECT_EQ(HeldSteps(states, input, last), 36);
    EXPECT_EQ(last.m_newState, PeCharState::kInAir);
    EXPECT_FLOAT_EQ(last.m_velocity.y, -5.0f);
    // Leaving the ground clears the time, so the next walk starts with its full grace.
    EXPECT_FLOAT_EQ(states.onGround->GetUnsupportedTime(), 0.0f);
}

TEST(CharacterStatesTest, BumpsNeverAddUpAndEachCharacterHasItsOwnGrace)
{
    CharacterStates first;
    CharacterStates second;
    PeCharacterInput input = Input();
    // Each bump lasts 30 steps, 0.5 s, which is under the 0.6 s of grace. The supported step after
    // it has to clear the time, as ten bumps would add up to 5 s.
    for (int bump = 0; bump < 10; ++bump)
    {
        input.m_supported = false;
        for (int i = 0; i < 30; ++i)
            EXPECT_FALSE(first.Step(input).m_stateChanged);
        input.m_supported = true;
        first.Step(input);
    }
    // The first character is half-way through its grace while the second walks on.
    input.m_supported = false;
    // Brings the first character to 0.5 s. The second then walks with support, which would clear
    // that time if the states shared it.
    for (int i = 0; i < 30; ++i)
        first.Step(input);
    input.m_supported = true;
    for (int i = 0; i < 10; ++i)
        second.Step(input);
    EXPECT_NEAR(first.onGround->GetUnsupportedTime(), 0.5f, 1e-4f);
    PeCharacterOutput last;
    // The 30 steps already counted plus 6 make the same 36 as an unbroken fall from a ledge.
    EXPECT_EQ(HeldSteps(first, input, last), 6);
}

TEST(CharacterStatesTest, ClimbTypesLimitTheClimbingMovement)
{
    // Type 1 allows movement along the wall, type 2 also sideways, and type 3 neither. Type 7 is
    // expected to behave like type 2. The keys are the same in each case, so the type alone makes
    // the difference, at a speed of 3.25.
    const struct
    {
        int64_t type;
        float along;
        float side;
    } cases[] = {{1, -3.25f, 0.0f}, {2, -3.25f, 3.25f}, {3, 0.0f, 0.0f}, {7, -3.25f, 3.25f}};
    for (const auto& c : cases)
    {
        CharacterStates states;
        PeCharacterInput input = Input();
        input.m_atLadder = true;
        input.m_climbType = c.type;
        // The wall faces back along -z, towards a character that looks along +z.
        input.m_surfaceInfo.m_surfaceNormal = hkVector4(0, 0, -1);
        input.m_inputUD = -1.0f;
        input.m_inputLR = 1.0f;
        states.Enter(PeCharState::kClimbing, input);
        states.Step(input);
        states.Step(input);
        ASSERT_EQ(states.utility.asked.size(), 1u);
        const hkpMovementUtilInput& asked = states.utility.asked.back();
        EXPECT_FLOAT_EQ(asked.m_desiredVelocity.x, c.along) << c.type;
        EXPECT_FLOAT_EQ(asked.m_desiredVelocity.y, c.side) << c.type;
        // Up is the wall's normal here, so the small negative z points into the wall. It is
        // present for each type, even when no movement is allowed.
        EXPECT_FLOAT_EQ(asked.m_desiredVelocity.z, -0.1f) << c.type;
        // Up the wall, with the wall's normal as up.
        EXPECT_NEAR(asked.m_forward.y, 1.0f, 1e-6f);
        EXPECT_FLOAT_EQ(asked.m_up.z, -1.0f);
    }
}

TEST(CharacterStatesTest, AJumpOffAWallPushesAwayAndUp)
{
    CharacterStates states;
    PeCharacterInput input = Input();
    input.m_atLadder = true;
    input.m_surfaceInfo.m_surfaceNormal = hkVector4(0, 0, -1);
    states.Enter(PeCharState::kClimbing, input);
    input.m_wantJump = true;
    // One step is enough: the switch to the jump already carries the push of 25 along the wall's
    // normal and 15 upwards.
    const PeCharacterOutput output = states.Step(input);
    EXPECT_EQ(output.m_newState, PeCharState::kJumping);
    EXPECT_FLOAT_EQ(output.m_velocity.z, -25.0f);
    EXPECT_FLOAT_EQ(output.m_velocity.y, 15.0f);
    // The jump wish is still set, but with no ladder the character falls instead of jumping, so
    // losing the wall takes precedence over the wish.
    input.m_atLadder = false;
    states.Enter(PeCharState::kClimbing, input);
    EXPECT_EQ(states.Step(input).m_newState, PeCharState::kInAir);
}

TEST(CharacterStatesTest, ALaunchedLandingSticksWhenAskedAndClearsTheDisabledMovement)
{
    for (bool stick : {false, true})
    {
        CharacterStates states;
        PeCharacterInput input = Input();
        input.m_stickLanding = stick;
        input.m_movementDisabled = true;
        states.Enter(PeCharState::kLaunched, input);
        // Three steps without support come first, so the landing is met by a state that has been
        // in flight.
        for (int i = 0; i < 3; ++i)
            states.Step(input);
        input.m_supported = true;
        const PeCharacterOutput output = states.Step(input);
        EXPECT_EQ(output.m_newState, PeCharState::kOnGround);
        EXPECT_EQ(output.m_zeroVelocity, stick);
        // The output started with the flag copied from the input as true, so false here is the
        // landing's own doing. It is cleared whether or not the landing sticks.
        EXPECT_FALSE(output.m_movementDisabled);
    }
}

TEST(CharacterStatesTest, AirMovementScalesTheIntegrationGravityUntilItLeaves)
{
    CharacterStates states;
    PeCharacterInput input = Input();
    states.Enter(PeCharState::kAirMovement, input);
    // Set after entering, for this stay in the state: gravity -50 times 0.5 gives the -25 checked
    // below.
    states.airMovement->SetGravityScale(0.5f);
    states.Step(input);
    EXPECT_FLOAT_EQ(states.Step(input).m_integrationGravity.y, -25.0f);
    // Leaving and coming back has to restore the scale to 1, so the second stay integrates the
    // full -50 although nobody reset it.
    states.Enter(PeCharState::kInAirAfterAirMovement, input);
    states.Enter(PeCharState::kAirMovement, input);
    states.Step(input);
    EXPECT_FLOAT_EQ(states.Step(input).m_integrationGravity.y, -50.0f);
}
} // namespace
